// Exceptions out of the form's own code: from FormCreate part-way, and from a mouse handler.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"
#include "platform/headless/HeadlessHost.h"

namespace {

// Shared by the hook below across a whole form creation. The hook never resets it, so a test must
// zero it before installing the hook.
int LabelsMade = 0;

void ThrowOnSixthLabel(TComponent* C)
{
    // The type check comes first, so other components leave the count alone. The equality makes
    // the throw happen once: five labels get through, the sixth fails, and a seventh would pass.
    if (dynamic_cast<TLabel*>(C) && ++LabelsMade == 6) throw std::runtime_error("injected: no sixth tile");
}

void PlatformFailsOnFirstLabel(TComponent* C)
{
    // The exception type is what separates this from the hook above: here the test expects a fatal
    // error and termination, there a form that still opens.
    if (dynamic_cast<TLabel*>(C)) throw EPlatformError("injected: no window for the tiles");
}

struct TThrower : TObject {
    int Calls = 0;
    void Move(TObject*, TShiftState, int, int)
    {
        // Counted before the throw, so a call that fails still shows in Calls.
        ++Calls;
        throw std::runtime_error("injected: the move handler failed");
    }
};

class HandlerFaults : public ::testing::Test {
protected:
    // DownX and DownY outlive the fixture, so they are cleared on both sides of a test to keep one
    // drag's start out of the next.
    void SetUp() override { DownX = DownY = 0; }
    void TearDown() override
    {
        // Also reached when an assertion leaves a test early, so the hook cannot fire in a later
        // test.
        TComponent::AfterCreateHook = nullptr;
        FinalizeUnits();
        DownX = DownY = 0;
    }
    // A creation hook has to be installed before this call, because CreateForm is where the labels
    // are made. A failed assertion here leaves only Start, with Host still null.
    void Start()
    {
        InitializeUnits();
        Application->Initialize();
        Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        Form1->Show();
        Host = static_cast<THeadlessHost*>(Application->Host());
    }
    void Push(TMouseAction A, TMouseButton B, TShiftState S, int X, int Y)
    {
        Host->Push({THostEventKind::Mouse, Host->Window(), {A, B, S, X, Y, 0}, {}});
    }

    THeadlessHost* Host = nullptr;
};

TEST_F(HandlerFaults, FormCreateFailingPartWayOpensWithTheTilesMade)
{
    LabelsMade = 0;
    TComponent::AfterCreateHook = ThrowOnSixthLabel;
    testing::internal::CaptureStderr();
    Start();
    std::string Err = testing::internal::GetCapturedStderr();
    TComponent::AfterCreateHook = nullptr;
    EXPECT_NE(Err.find("injected: no sixth tile"), std::string::npos) << Err;
    EXPECT_FALSE(Application->Terminated());
    ASSERT_EQ(Form1->ControlCount(), 5);
    Application->ProcessMessages();
    THeadlessWindow* W = Host->Window();
    ASSERT_TRUE(W->Shown());
    ASSERT_GT(W->PresentCount(), 0);
    // This point must lie clear of the tiles, since Inked counts every pixel that differs from it.
    const std::uint32_t Background = W->Pixel(300, 300);
    auto Inked = [&](const TRect& R) {
        int N = 0;
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            for (int X = R.Left; X < R.Right; ++X) N += W->Pixel(X, Y) != Background;
        return N;
    };
    for (int I = 0; I < 5; ++I) EXPECT_GT(Inked(Form1->Control(I)->BoundsRect()), 10) << "tile " << I + 1;
    EXPECT_EQ(Inked({0, Form1->Control(4)->BoundsRect().Bottom, 200, 480}), 0)
        << "nothing is painted where the missing tiles would be";
}

// A program with no console says why it cannot start in the host's box, as well as on stderr.
TEST_F(HandlerFaults, APlatformFailureAtStartGoesToTheHostsFatalBoxAndEndsWithOne)
{
    TComponent::AfterCreateHook = PlatformFailsOnFirstLabel;
    testing::internal::CaptureStderr();
    Start();
    std::string Err = testing::internal::GetCapturedStderr();
    TComponent::AfterCreateHook = nullptr;
    EXPECT_NE(Err.find("injected: no window for the tiles"), std::string::npos) << Err;
    ASSERT_EQ(Host->FatalErrors.size(), 1u);
    EXPECT_NE(Host->FatalErrors[0].find("injected: no window for the tiles"), std::string::npos);
    EXPECT_TRUE(Host->Errors.empty());
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Application->ExitCode(), 1);
}

TEST_F(HandlerFaults, AThrowingMouseHandlerIsReportedAndTheNextEventHandled)
{
    Start();
    TThrower Thrower;
    TControl* First = Form1->Control(0);
    TControl* Second = Form1->Control(1);
    First->OnMouseMove = TMouseMoveEvent::Of<&TThrower::Move>(&Thrower);
    testing::internal::CaptureStderr();
    // The first drag hits the throwing handler, so its tile stays at 10. The second moves the
    // pointer by (200, 100), from (15, 40) to (215, 140), taking its tile from (10, 35) to (210,
    // 135).
    Push(maDown, mbLeft, {ssLeft}, 15, 10);
    Push(maMove, mbLeft, {ssLeft}, 60, 10);
    Push(maUp, mbLeft, {}, 60, 10);
    Push(maDown, mbLeft, {ssLeft}, 15, 40);
    Push(maMove, mbLeft, {ssLeft}, 215, 140);
    Push(maUp, mbLeft, {}, 215, 140);
    Application->ProcessMessages();
    std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Thrower.Calls, 1);
    EXPECT_NE(Err.find("injected: the move handler failed"), std::string::npos) << Err;
    ASSERT_EQ(Host->Errors.size(), 1u);
    EXPECT_NE(Host->Errors[0].find("injected: the move handler failed"), std::string::npos);
    EXPECT_TRUE(Host->FatalErrors.empty());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(First->Left(), 10);
    EXPECT_EQ(Second->Left(), 210);
    EXPECT_EQ(Second->Top(), 135);
    // Neither drag may leave the mouse captured, including the one whose move threw.
    EXPECT_EQ(Form1->CaptureControl(), nullptr);
}

}  // namespace
