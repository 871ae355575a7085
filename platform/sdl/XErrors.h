// How the program meets X errors: the harmless ones of SDL's own making pass, a lost display is said plainly.
#pragma once

void InstallXErrorHandlers();
