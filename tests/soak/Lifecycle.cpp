// The whole headless life of the program in one run, for memcheck: create, drag, scroll, resize, close.
#include <cstdio>

#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/Units.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// A failed check is counted and the run goes on, so the later stages still execute.
int Failures = 0;

void Check(bool Ok, const char* What)
{
    if (Ok) return;
    std::fprintf(stderr, "lifecycle: %s\n", What);
    ++Failures;
}

}  // namespace

int main()
{
    InitializeUnits();
    Application->Initialize();
    Application->CreateForm(Form1);
    Check(Form1 && Form1->ControlCount() == 15, "the form has fifteen tiles");
    // Unlike other failures this one stops the run, since everything below dereferences Form1.
    if (!Form1) return 1;
    Form1->Show();
    auto* Host = static_cast<THeadlessHost*>(Application->Host());
    TWindow* Window = Host->Window();
    auto Mouse = [&](TMouseAction A, TMouseButton B, TShiftState S, int X, int Y, int Wheel = 0) {
        Host->Push({THostEventKind::Mouse, Window, {A, B, S, X, Y, Wheel}, {}});
    };
    Application->ProcessMessages();

    TControl* Tile = Form1->Control(0);
    Mouse(maDown, mbLeft, {ssLeft}, 15, 10);
    // X goes 15, 55, ... 1015 in 26 moves; the last has Y = 10 + 507 = 517, the very point of the
    // release that follows.
    for (int X = 15; X <= 1015; X += 40) Mouse(maMove, mbLeft, {ssLeft}, X, 10 + X / 2);
    Mouse(maUp, mbLeft, {}, 1015, 517);
    Application->ProcessMessages();
    Check(Tile->Left() > 800, "the drag moved the first tile");
    Check(Form1->HorzScrollBar().Visible() && Form1->VertScrollBar().Visible(), "both bars show");

    Mouse(maWheel, mbLeft, {}, 200, 200, -3);
    // Both wheel messages are pushed before messages are processed, and the check after them looks
    // at the horizontal position alone.
    Mouse(maWheel, mbLeft, {ssShift}, 200, 200, -50);
    Application->ProcessMessages();
    Check(Form1->HorzScrollBar().Position() > 0, "the wheel scrolled");

    Host->Push({THostEventKind::Resized, Window, {}, {0, 0, 1200, 1000}});
    Host->Push({THostEventKind::Exposed, Window, {}, {0, 0, 1200, 1000}});
    Application->ProcessMessages();
    Check(!Form1->HorzScrollBar().Visible(), "a window big enough needs no bar");
    // This resize has no check of its own; the form is closed while the first tile lies far
    // outside the 200 by 150 window.
    Host->Push({THostEventKind::Resized, Window, {}, {0, 0, 200, 150}});
    Application->ProcessMessages();

    Host->Push({THostEventKind::CloseRequested, Window, {}, {}});
    Application->ProcessMessages();
    Check(Application->Terminated(), "closing the form ends the application");
    Check(Host->Errors.empty(), "no error was shown");
    // A failed check makes the exit code 1; otherwise the result of FinalizeUnits is passed on.
    int Code = FinalizeUnits();
    Check(Form1 == nullptr, "Form1 is forgotten with the form");
    return Failures ? 1 : Code;
}
