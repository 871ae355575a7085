// The layer's globals live between InitializeUnits and FinalizeUnits, so nothing outlives main.
#include "platform/Units.h"

#include "platform/Application.h"
#include "platform/FontEngine.h"
#include "platform/Screen.h"

TScreen* Screen = nullptr;

void InitializeUnits()
{
    Screen = new TScreen();
    Application = new TApplication();
}

int FinalizeUnits()
{
    int Code = Application ? Application->ExitCode() : 0;
    delete Application;
    Application = nullptr;
    TFontEngine::Shutdown();
    delete Screen;
    Screen = nullptr;
    return Code;
}
