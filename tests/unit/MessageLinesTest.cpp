// The lines of an error box's message, worked out by hand.
#include <gtest/gtest.h>

#include "platform/MessageLines.h"

namespace {

struct TLinesCase {
    const char* Text;
    std::size_t MaxLines;
    std::vector<std::string> Want;
};

TEST(MessageLinesTest, SplitsAtBreaksDropsControlsAndStopsAtTheLimit)
{
    const TLinesCase Cases[] = {
        {"", 40, {""}},
        {"Invalid class typecast", 40, {"Invalid class typecast"}},
        {"one\ntwo\n", 40, {"one", "two", ""}},
        {"a\r\n\tb\x7f\xC0", 40, {"a", "b\x7f\xC0"}},  // DEL and letters past 127 stay
        {"1\n2\n3\n4", 3, {"1", "2", "3"}},
        {"1\n2\n3", 3, {"1", "2", "3"}},
    };
    for (const TLinesCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(MessageLines(C.Text, C.MaxLines), C.Want);
    }
}

}  // namespace
