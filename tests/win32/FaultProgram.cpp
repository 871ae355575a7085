// The board as the program makes it, on the Windows host, with one fault planted, for the tests
// that watch what a user sees under Wine: with no argument the first press on a tile throws, once;
// "start" fails the platform as the first tile is made; "recolour" makes the first press on a tile
// change the system's button face to navy, as a change of scheme while the board runs would.
#include <cstring>
#include <stdexcept>

#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/StdCtrls.h"
#include "platform/SysUtils.h"
#include "platform/Units.h"

// FaultColours.cpp: <windows.h> and the layer's headers do not go in one file.
void SetButtonFaceNavy();

namespace {

struct TFaults : TObject {
    bool Recolour = false;
    bool Done = false;
    void Down(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
    {
        if (!Done) {
            Done = true;
            if (!Recolour) throw std::runtime_error("injected: the press handler failed");
            SetButtonFaceNavy();
        }
        Form1->LabMouseDown(Sender, Button, Shift, X, Y);
    }
};

void FailOnFirstLabel(TComponent* C)
{
    if (dynamic_cast<TLabel*>(C)) throw EPlatformError("injected: no window for the tiles");
}

}  // namespace

int main(int Argc, char** Argv)
{
    const bool Start = Argc > 1 && std::strcmp(Argv[1], "start") == 0;
    TFaults Faults;
    Faults.Recolour = Argc > 1 && std::strcmp(Argv[1], "recolour") == 0;
    InitializeUnits();
    if (Start) TComponent::AfterCreateHook = FailOnFirstLabel;
    Application->Initialize();
    Application->CreateForm(Form1);
    TComponent::AfterCreateHook = nullptr;
    if (Form1 && !Start)
        for (int I = 0; I < Form1->ControlCount(); ++I)
            if (auto* Tile = dynamic_cast<TLabel*>(Form1->Control(I)))
                Tile->OnMouseDown = TMouseEvent::Of<&TFaults::Down>(&Faults);
    Application->Run();
    return FinalizeUnits();
}
