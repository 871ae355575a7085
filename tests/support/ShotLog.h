// Waiting on a window's screenshots, and keeping the telling ones to save when a test fails.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Screenshot.h"

namespace e2e {

class ShotLog {
public:
    explicit ShotLog(std::function<Image()> Grab) : FGrab(std::move(Grab)) {}

    // Grabs until Want holds on three equal grabs in a row, so a frame half presented is not taken,
    // or until the timeout, when Met is false and the last grab is kept as "timeout". Returns the last grab.
    Image WaitFor(const std::function<bool(const Image&)>& Want, bool& Met, std::chrono::milliseconds Timeout);
    // A later image of the same name replaces the earlier one.
    void Keep(const std::string& Name, const Image& Img);
    // Writes each kept image that holds pixels to Base.NAME.ppm.
    void Save(const std::string& Base) const;

private:
    std::function<Image()> FGrab;
    std::vector<std::pair<std::string, Image>> FKept;
};

}  // namespace e2e
