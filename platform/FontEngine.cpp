// The one engine of the process, made by whichever font library the build links in.
#include "platform/FontEngine.h"

namespace {
TFontEngine* TheEngine = nullptr;
}

TFontEngine& TFontEngine::Instance()
{
    if (!TheEngine) TheEngine = CreateFontEngine().release();
    return *TheEngine;
}

void TFontEngine::Shutdown()
{
    delete TheEngine;
    TheEngine = nullptr;
}
