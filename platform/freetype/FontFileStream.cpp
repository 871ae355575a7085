#include "platform/freetype/FontFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

unsigned long ReadAt(FT_Stream Stream, unsigned long Offset, unsigned char* Buffer, unsigned long Count)
{
    // A count of 0 is a seek, which fails (non-zero) only past the end.
    if (Count == 0) return Offset > Stream->size ? 1 : 0;
    const int Fd = static_cast<int>(Stream->descriptor.value);
    unsigned long Done = 0;
    while (Done < Count) {
        ssize_t Got = pread(Fd, Buffer + Done, Count - Done, static_cast<off_t>(Offset + Done));
        if (Got < 0 && errno == EINTR) continue;
        if (Got <= 0) break;  // FreeType takes a short read as the error it is
        Done += static_cast<unsigned long>(Got);
    }
    return Done;
}

// FreeType calls it when the face is done with, and when a face could not be opened from it.
void CloseStream(FT_Stream Stream)
{
    close(static_cast<int>(Stream->descriptor.value));
    delete Stream;
}

}  // namespace

FT_Error OpenFontFile(FT_Library Library, const char* File, FT_Long Index, FT_Face* Face)
{
    const int Fd = open(File, O_RDONLY | O_CLOEXEC);
    struct stat Status {};
    if (Fd >= 0 && fstat(Fd, &Status) == 0) {
        auto* Stream = new FT_StreamRec{};
        Stream->descriptor.value = Fd;
        Stream->size = static_cast<unsigned long>(Status.st_size);
        Stream->read = ReadAt;
        Stream->close = CloseStream;
        FT_Open_Args Args{};
        Args.flags = FT_OPEN_STREAM;
        Args.stream = Stream;
        if (FT_Open_Face(Library, &Args, Index, Face) == 0) return 0;
    } else if (Fd >= 0) {
        close(Fd);
    }
    // What a stream cannot open, FreeType's opening by name decides, with its own error: it also
    // looks for the face in a Mac resource fork beside the file, which only the name leads to.
    return FT_New_Face(Library, File, Index, Face);
}
