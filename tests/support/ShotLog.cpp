/*
 * Polls the grab function until the picture settles and meets a condition, and gathers named
 * images in FKept. A wait that times out adds its last grab there itself. Save writes the gathered
 * images only when it is called.
 */
#include "ShotLog.h"

#include <thread>

namespace e2e {

Image ShotLog::WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, std::chrono::milliseconds Timeout)
{
    auto Deadline = std::chrono::steady_clock::now() + Timeout;
    Image Last = FGrab();
    int Same = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        Image Now = FGrab();
        Same = Now == Last ? Same + 1 : 0;
        // Same counts repeats, so 2 means three equal grabs, and a differing frame sets it back to
        // 0. Want must cope with an empty image if FGrab can return one.
        if (Same >= 2 && Want(Now)) {
            Met = true;
            return Now;
        }
        Last = std::move(Now);
        if (std::chrono::steady_clock::now() >= Deadline) {
            Met = false;
            Keep("timeout", Last);
            return Last;
        }
    }
}

void ShotLog::Keep(const std::string& Name, const Image& Img)
{
    for (auto& [N, I] : FKept)
        if (N == Name) {
            I = Img;
            return;
        }
    FKept.emplace_back(Name, Img);
}

void ShotLog::Save(const std::string& Base) const
{
    for (const auto& [Name, Img] : FKept)
        if (!Img.Pixels.empty()) SavePpm(Img, Base + "." + Name + ".ppm");
}

}  // namespace e2e
