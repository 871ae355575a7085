// The program's entry: bring up the layer, create the main form, run until it closes, end.
#include "forms/Unit1.h"
#include "platform/Application.h"
#include "platform/Units.h"

int main()
{
    InitializeUnits();
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return FinalizeUnits();
}
