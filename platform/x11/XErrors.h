// How the program meets X errors: the harmless ones pass, a lost display is said plainly.
#pragma once

void InstallXErrorHandlers();
