// A font file as FreeType reads it: by pread, into FreeType's own buffers. FreeType's own way maps
// the whole file, and every glyph it reads then brings a block of the file's pages around it into
// the program's memory, where copies of the few bytes it needs are all the program keeps.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

// As FT_New_Face, whose faces and errors it gives.
FT_Error OpenFontFile(FT_Library Library, const char* File, FT_Long Index, FT_Face* Face);
