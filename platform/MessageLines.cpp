// The lines an error box shows of its message.
#include "platform/MessageLines.h"

std::vector<std::string> MessageLines(std::string_view Text, std::size_t MaxLines)
{
    std::vector<std::string> Lines(1);
    for (char C : Text) {
        if (C == '\n') {
            if (Lines.size() == MaxLines) break;
            Lines.emplace_back();
        } else if (static_cast<unsigned char>(C) >= ' ') {
            Lines.back() += C;
        }
    }
    return Lines;
}
