// Whole-file reads and writes for the build tools; errno tells why one failed.
#pragma once

#include <string>

// Appends the file's bytes to Contents.
bool ReadFile(const std::string& Path, std::string& Contents);
// A half-written output must never look like a finished one to the build, so it is renamed into place.
bool WriteFileAtomically(const std::string& Path, const std::string& Contents);
