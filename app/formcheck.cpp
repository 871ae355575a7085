// Run by the build: the program's own stored description must read into its form, or the build fails.
#include <cstdio>

#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/Resources.h"
#include "platform/Units.h"

int main()
{
    InitializeUnits();
    int Code = 0;
    try {
        Application->Create<TForm1>()->ReadStream(FindResource("TFORM1"), "TFORM1");
    } catch (const std::exception& E) {
        std::fprintf(stderr, "resources/Unit1.dfm: %s\n", E.what());
        Code = 1;
    }
    FinalizeUnits();
    return Code;
}
