// Initialisation and finalisation of the layer's global objects, in that order and its reverse.
#pragma once

// Makes Screen and Application.
void InitializeUnits();
// Destroys the application with its forms and their components, then the shared font engine;
// returns the exit code the application ended with.
int FinalizeUnits();
