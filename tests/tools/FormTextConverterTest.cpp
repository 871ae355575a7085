// Tests of the text-to-binary form converter and of the dfm2bin tool built on it.
#include "tools/FormTextConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes plain ints so that bytes such as 0x80 or 255 can be listed without a cast each. The bytes
// are appended one at a time, so a 0 in the list becomes part of the string and counts in its
// size, where a literal would end at it.
std::string Bytes(std::initializer_list<int> Values)
{
    std::string Result;
    for (int Value : Values) Result += static_cast<char>(Value);
    return Result;
}

// Puts a one-byte length before the text, as names, identifiers and strings of up to 255 bytes are
// expected in the stream. The length isn't checked here, so longer texts need another form: 300
// would be cut down to a count of 44.
std::string Short(std::string_view Text) { return static_cast<char>(Text.size()) + std::string(Text); }

// The stream of "object X: TX" holding the given property bytes and child bytes.
std::string Stream(const std::string& Properties, const std::string& Children = "")
{
    // The class comes before the object's name, the reverse of the text. The first zero ends the
    // property list and the last one ends the child list, so an object with neither still takes
    // two zeros after its name.
    return "TPF0" + Short("TX") + Short("X") + Properties + Bytes({0}) + Children + Bytes({0});
}

// The header uses the same X and TX as Stream, so a case has to spell out only its property bytes.
std::string InObject(const std::string& Body) { return "object X: TX\n" + Body + "\nend\n"; }

// Binary mode keeps CR, LF and zero bytes as they are on disk. A file that can't be opened gives
// an empty string, not an error, so a caller that must tell the two apart has to check.
std::string ReadFile(const std::filesystem::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

struct TGoodCase {
    const char* Label;
    std::string Text;
    // A std::string, because nearly every stream holds zero bytes, which a C string could not
    // carry past the first.
    std::string Expected;
};

// The byte after a property's name gives the form of its value: 2, 3, 4 and 19 for integers of 1,
// 2, 4 and 8 bytes, 6 for a string with a one-byte length, 12 for one with a four-byte length, 7
// for an identifier, 8 and 9 for false and true, 11 for a set. Integers are little-endian and take
// the narrowest form that holds them: -129 doesn't fit one byte, so it is 3 followed by 7F FF.
std::vector<TGoodCase> GoodCases()
{
    const std::string P = Short("P");
    // 300 is 0x012C, hence the length bytes 2C 01 00 00. One case writes it as a single literal
    // and another as 200 + 100 joined by '+'. Both must give the long form, which shows that the
    // form is picked by the length after joining, not by that of the pieces.
    const std::string Long300(300, 'x');
    // A set has no count: its elements follow one another and a zero, read as an empty name, ends
    // it. In the "children" case, A closes with two zeros (properties, children), B with one
    // before its child C and one after C's own two, and Stream adds the last for X.
    return {
        {"zero", InObject("P = 0"), Stream(P + Bytes({2, 0}))},
        {"int8 low", InObject("P = -128"), Stream(P + Bytes({2, 0x80}))},
        {"int8 high", InObject("P = 127"), Stream(P + Bytes({2, 0x7F}))},
        {"int16 below int8", InObject("P = -129"), Stream(P + Bytes({3, 0x7F, 0xFF}))},
        {"int16 above int8", InObject("P = 128"), Stream(P + Bytes({3, 0x80, 0x00}))},
        {"int16 high", InObject("P = 32767"), Stream(P + Bytes({3, 0xFF, 0x7F}))},
        {"int16 low", InObject("P = -32768"), Stream(P + Bytes({3, 0x00, 0x80}))},
        {"int32 above int16", InObject("P = 32768"), Stream(P + Bytes({4, 0x00, 0x80, 0x00, 0x00}))},
        {"int32 below int16", InObject("P = -32769"), Stream(P + Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF}))},
        {"int32 high", InObject("P = 2147483647"), Stream(P + Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F}))},
        {"int32 low", InObject("P = -2147483648"), Stream(P + Bytes({4, 0x00, 0x00, 0x00, 0x80}))},
        {"int64 above int32", InObject("P = 2147483648"), Stream(P + Bytes({19, 0, 0, 0, 0x80, 0, 0, 0, 0}))},
        {"int64 below int32", InObject("P = -2147483649"),
         Stream(P + Bytes({19, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}))},
        {"int64 high", InObject("P = 9223372036854775807"),
         Stream(P + Bytes({19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}))},
        {"int64 low", InObject("P = -9223372036854775808"), Stream(P + Bytes({19, 0, 0, 0, 0, 0, 0, 0, 0x80}))},
        {"doubled quote", InObject("P = 'it''s'"), Stream(P + Bytes({6, 4}) + "it's")},
        {"only a quote", InObject("P = ''''"), Stream(P + Bytes({6, 1}) + "'")},
        {"empty string", InObject("P = ''"), Stream(P + Bytes({6, 0}))},
        {"character codes", InObject("P = 'ab'#13#10'cd'"), Stream(P + Bytes({6, 6}) + "ab\r\ncd")},
        {"codes alone", InObject("P = #0#255"), Stream(P + Bytes({6, 2, 0, 255}))},
        {"joined lines", InObject("P = 'abc' +\n    'def'"), Stream(P + Bytes({6, 6}) + "abcdef")},
        {"joined three", InObject("P = 'a'+ #66 +\n'c'"), Stream(P + Bytes({6, 3}) + "aBc")},
        {"high bytes", InObject("P = '\xC0\xFF'"), Stream(P + Bytes({6, 2, 0xC0, 0xFF}))},
        {"string of 255", InObject("P = '" + std::string(255, 'y') + "'"),
         Stream(P + Bytes({6, 255}) + std::string(255, 'y'))},
        {"long string", InObject("P = '" + Long300 + "'"), Stream(P + Bytes({12, 0x2C, 0x01, 0, 0}) + Long300)},
        {"long once joined", InObject("P = '" + std::string(200, 'x') + "' +\n '" + std::string(100, 'x') + "'"),
         Stream(P + Bytes({12, 0x2C, 0x01, 0, 0}) + Long300)},
        {"empty set", InObject("P = []"), Stream(P + Bytes({11, 0}))},
        {"set", InObject("P = [fsBold, fsItalic]"),
         Stream(P + Bytes({11}) + Short("fsBold") + Short("fsItalic") + Bytes({0}))},
        {"set over lines", InObject("P = [\n  a,\n  b\n]"),
         Stream(P + Bytes({11}) + Short("a") + Short("b") + Bytes({0}))},
        {"booleans", InObject("A = True\nB = false\nC = TRUE"),
         Stream(Short("A") + Bytes({9}) + Short("B") + Bytes({8}) + Short("C") + Bytes({9}))},
        {"identifier", InObject("Color = clBtnFace"), Stream(Short("Color") + Bytes({7}) + Short("clBtnFace"))},
        {"identifier near a keyword", InObject("P = Trueish"), Stream(P + Bytes({7}) + Short("Trueish"))},
        {"dotted name", InObject("Font.Height = -11"), Stream(Short("Font.Height") + Bytes({2, 0xF5}))},
        {"property order kept", InObject("B = 1\nA = 2"),
         Stream(Short("B") + Bytes({2, 1}) + Short("A") + Bytes({2, 2}))},
        {"free layout", "\n\n\tobject X: TX\r\n\r\n      P=1\r\n\tend\r\n\n", Stream(P + Bytes({2, 1}))},
        {"children",
         "object X: TX\n  P = 1\n  OBJECT A: TA\n    Q = 'q'\n  END\n  object B: TB\n    object C: TC\n    End\n  "
         "end\nend",
         Stream(P + Bytes({2, 1}), Short("TA") + Short("A") + Short("Q") + Bytes({6, 1}) + "q" + Bytes({0, 0}) +
                                       Short("TB") + Short("B") + Bytes({0}) + Short("TC") + Short("C") +
                                       Bytes({0, 0}) + Bytes({0}))},
        {"keyword names", "object end: object\nend", "TPF0" + Short("object") + Short("end") + Bytes({0, 0})},
    };
}

TEST(FormTextConverter, ConvertsToTheExactStream)
{
    for (const TGoodCase& Case : GoodCases()) {
        SCOPED_TRACE(Case.Label);
        // The exception is caught inside the loop so that one rejected text is reported with its
        // message under its label and the cases after it still run.
        try {
            EXPECT_EQ(ConvertFormText(Case.Text, "case.dfm"), Case.Expected);
        } catch (const EConvertError& Error) {
            ADD_FAILURE() << Error.what();
        }
    }
}

std::string Nested(int Depth)
{
    std::string Text;
    for (int I = 0; I < Depth; ++I) Text += "object O" + std::to_string(I) + ": T\n";
    for (int I = 0; I < Depth; ++I) Text += "end\n";
    return Text;
}

// The accepting side of the depth limit; the "too deep" case below holds the rejecting side, one
// level further.
TEST(FormTextConverter, AcceptsThirtyTwoLevelsOfObjects)
{
    std::string Expected = "TPF0";
    // Each object's empty property list is closed at once, but its child list stays open, since
    // the next object is its child.
    for (int I = 0; I < 32; ++I)
        Expected += Short("T") + Short(std::string("O").append(std::to_string(I))) + Bytes({0});
    // One zero for each of the 32 child lists still open, innermost first. Built by count because
    // a literal would stop at its first zero.
    Expected += std::string(32, '\0');
    EXPECT_EQ(ConvertFormText(Nested(32), "deep.dfm"), Expected);
}

struct TBadCase {
    const char* Label;
    std::string Text;
    // Counted from 1.
    int Line;
    // Only a part of the message, so the wording around it may change without touching the table.
    const char* Fragment;
};

TEST(FormTextConverter, RejectsBadTextWithTheLine)
{
    const std::vector<TBadCase> Cases = {
        {"empty input", "", 1, "empty"},
        {"only blanks", "\n  \n\t\n", 1, "empty"},
        {"no object", "Left = 1\n", 1, "expected 'object'"},
        {"no name", "object : TA\nend", 1, "expected an object name"},
        {"no colon", "object A TA\nend", 1, "expected ':' after object name 'A'"},
        {"no class", "object A: = 1\nend", 1, "expected a class name"},
        {"missing =", "object A: TA\n  Left 192\nend", 2, "expected '=' after property name 'Left'"},
        {"missing = dotted", "object A: TA\n\n  Font.Name 'x'\nend", 3, "expected '=' after property name 'Font.Name'"},
        {"dangling dot", "object A: TA\n  Font. = 1\nend", 2, "expected a name after 'Font.'"},
        {"missing value", "object A: TA\n  Left =\n  Top = 1\nend", 2, "expected a value after '='"},
        {"value is a symbol", "object A: TA\n  Left = ]\nend", 2, "expected a value for property 'Left'"},
        {"dot in value", "object A: TA\n  Color = cl.Red\nend", 2, "'.' is not allowed"},
        {"unterminated string", "object A: TA\n  Caption = 'abc\nend", 2, "unterminated string"},
        {"unterminated at eof", "object A: TA\n  Caption = 'abc", 2, "unterminated string"},
        {"# without digits", "object A: TA\n  Caption = 'ab'#x\nend", 2, "character code after '#'"},
        {"# out of range", "object A: TA\n\n  Caption = #256\nend", 3, "out of the range 0..255"},
        {"# huge", "object A: TA\n  Caption = #99999999999999999999\nend", 2, "out of the range 0..255"},
        {"+ without string", "object A: TA\n  Caption = 'a' +\nend", 2, "expected a string after '+'"},
        {"+ before a number", "object A: TA\n  Caption = 'a' + 1\nend", 2, "expected a string after '+'"},
        {"int64 overflow", "object A: TA\n  P = 9223372036854775808\nend", 2, "out of the 64-bit range"},
        {"int64 underflow", "object A: TA\n  P = -9223372036854775809\nend", 2, "out of the 64-bit range"},
        {"very long number", "object A: TA\n  P = " + std::string(500, '9') + "\nend", 2, "out of the 64-bit range"},
        {"lone minus", "object A: TA\n  P = -\nend", 2, "expected digits after '-'"},
        {"float", "object A: TA\n  P = 1.5\nend", 2, "malformed number"},
        {"digits then letters", "object A: TA\n  P = 12ab\nend", 2, "malformed number"},
        {"set trailing comma", "object A: TA\n  S = [a,]\nend", 2, "expected an identifier in the set"},
        {"set missing comma", "object A: TA\n  S = [a b]\nend", 2, "expected ',' or ']'"},
        {"set unclosed", "object A: TA\n  S = [a,\n", 2, "expected an identifier in the set"},
        {"set of numbers", "object A: TA\n  S = [1]\nend", 2, "expected an identifier in the set"},
        {"missing end", "object A: TA\n  Left = 1\n\n\n", 2, "missing 'end' of object 'A'"},
        {"missing inner end", "object A: TA\n  object B: TB\nend", 3, "missing 'end' of object 'A'"},
        {"property after child", "object A: TA\n  object B: TB\n  end\n  Left = 1\nend", 4,
         "must come before the child objects"},
        {"stray symbol in body", "object A: TA\n  = 1\nend", 2, "expected a property name, 'object' or 'end'"},
        {"text after end", "object A: TA\nend\nobject B: TB\nend\n", 3, "after the final 'end'"},
        {"word after end", "object A: TA\nend\n\n  x", 4, "after the final 'end'"},
        {"comment", "object A: TA\n  // note\nend", 2, "unexpected character '/'"},
        {"control byte", std::string("object A: TA\n  \x01\nend"), 2, "unexpected character #1"},
        {"nul byte", std::string("object A: TA\n", 13) + std::string(1, '\0') + "\nend", 2, "unexpected character #0"},
        {"high byte outside string", "object A: TA\n  \xE9 = 1\nend", 2, "unexpected character #233"},
        {"object name too long", "object " + std::string(256, 'n') + ": TA\nend", 1, "object name"},
        {"class name too long", "object A: " + std::string(256, 'c') + "\nend", 1, "class name"},
        {"header over two lines", "object A:\n  TA\nend", 1, "expected a class name"},
        {"property name too long",
         "object A: TA\n  " + std::string(128, 'p') + "." + std::string(127, 'q') + " = 1\nend", 2, "property name"},
        {"identifier too long", "object A: TA\n  P = " + std::string(256, 'i') + "\nend", 2, "longer than 255 bytes"},
        {"set element too long", "object A: TA\n  P = [" + std::string(256, 'e') + "]\nend", 2,
         "longer than 255 bytes"},
        {"too deep", Nested(33), 33, "nested deeper than 32"},
    };
    for (const TBadCase& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        try {
            ConvertFormText(Case.Text, "bad.dfm");
            // Not FAIL, which would return from the test and skip the remaining cases.
            ADD_FAILURE() << "converted without an error";
        } catch (const EConvertError& Error) {
            EXPECT_EQ(Error.Line, Case.Line) << Error.what();
            std::string Message = Error.what();
            // With a start position of 0, rfind can match only at the very beginning, so 0 means
            // that the message starts with the prefix, such as "bad.dfm:2: ", and anything else
            // gives npos.
            EXPECT_EQ(Message.rfind("bad.dfm:" + std::to_string(Case.Line) + ": ", 0), 0u) << Message;
            EXPECT_NE(Message.find(Case.Fragment), std::string::npos) << Message;
        }
    }
}

TEST(FormTextConverter, ErrorMessageNamesFileAndLine)
{
    try {
        ConvertFormText("object Form1: TForm1\n  Left 192\nend\n", "Unit1.dfm");
        FAIL() << "converted without an error";
    } catch (const EConvertError& Error) {
        // The full text is compared here, where the table above checks only the prefix and a
        // fragment.
        EXPECT_STREQ(Error.what(), "Unit1.dfm:2: expected '=' after property name 'Left'");
        EXPECT_EQ(Error.Line, 2);
    }
}

// The main form's stream, written out from its property list.
std::string ExpectedMainForm()
{
    auto Ident = [](std::string_view Name) { return Bytes({7}) + Short(Name); };
    auto Str = [](std::string_view Text) { return Bytes({6}) + Short(Text); };
    // Left is 192, above 127, so it needs two bytes, while Top at 114 fits in one. FF 01 is 511,
    // FD 01 is 509 and F5 is -11. The closing pair of zeros ends the properties and an empty child
    // list, so a control placed on the form would change the end of this stream.
    return "TPF0" + Short("TForm1") + Short("Form1") + Short("Left") + Bytes({3, 192, 0}) + Short("Top") +
           Bytes({2, 114}) + Short("Width") + Bytes({3, 0xFF, 0x01}) + Short("Height") + Bytes({3, 0xFD, 0x01}) +
           Short("Caption") + Str("Form1") + Short("Color") + Ident("clBtnFace") + Short("Font.Charset") +
           Ident("DEFAULT_CHARSET") + Short("Font.Color") + Ident("clWindowText") + Short("Font.Height") +
           Bytes({2, 0xF5}) + Short("Font.Name") + Str("MS Sans Serif") + Short("Font.Style") + Bytes({11, 0}) +
           Short("OldCreateOrder") + Bytes({8}) + Short("OnCreate") + Ident("FormCreate") + Short("PixelsPerInch") +
           Bytes({2, 96}) + Short("TextHeight") + Bytes({2, 13}) + Bytes({0, 0});
}

TEST(MainForm, TextConvertsToTheExpectedStream)
{
    std::string Text = ReadFile(LETTERBOARD_UNIT1_DFM);
    // ReadFile gives an empty string for a missing file. Stopping here names the path, instead of
    // leaving a conversion error about empty input.
    ASSERT_FALSE(Text.empty()) << "cannot read " << LETTERBOARD_UNIT1_DFM;
    EXPECT_EQ(ConvertFormText(Text, "Unit1.dfm"), ExpectedMainForm());
}

#ifdef LETTERBOARD_FORM_STREAM_FILE
// Needs no check for an empty read: the expected stream is never empty, so a missing file fails
// the comparison.
TEST(MainForm, BuildWroteTheExpectedStream) { EXPECT_EQ(ReadFile(LETTERBOARD_FORM_STREAM_FILE), ExpectedMainForm()); }
#endif

// Runs the built tool as a separate process on files in a directory of the test's own, and judges
// it by exit code, error text and what it leaves on disk.
class Dfm2Bin : public ::testing::Test {
protected:
    std::filesystem::path FDir;

    void SetUp() override
    {
        // The process id and the test's name together keep tests that run at the same time out of
        // each other's files.
        FDir =
            std::filesystem::temp_directory_path() / ("dfm2bin_test_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut short may have left a directory of this
        // name. Removing one that doesn't exist is not an error.
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    void Write(const std::string& Name, const std::string& Contents)
    {
        // The stream is a temporary, closed at the end of this statement, so the contents are on
        // file before Run starts the tool.
        std::ofstream(FDir / Name, std::ios::binary) << Contents;
    }

    int Run(const std::string& In, const std::string& Out)
    {
        // The quotes keep a path with spaces as one argument. Error output goes to a file that
        // each run overwrites, so Stderr gives the text of the latest run only.
        std::string Command = std::string("'") + DFM2BIN_PATH + "' '" + (FDir / In).string() + "' '" +
                              (FDir / Out).string() + "' 2>'" + (FDir / "stderr.txt").string() + "'";
        int Status = std::system(Command.c_str());
        // system returns a wait status, not the exit code, so it has to be unpacked. A run ended
        // by a signal gives -1, which matches neither the 0 nor the 1 that the tests expect.
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    std::string Stderr() { return ReadFile(FDir / "stderr.txt"); }
};

TEST_F(Dfm2Bin, WritesTheStream)
{
    Write("in.dfm", "object X: TX\n  P = 1\nend\n");
    ASSERT_EQ(Run("in.dfm", "out.bin"), 0) << Stderr();
    EXPECT_EQ(ReadFile(FDir / "out.bin"), Stream(Short("P") + Bytes({2, 1})));
    // No temporary file may stay beside the output after a successful run.
    EXPECT_FALSE(std::filesystem::exists(FDir / "out.bin.tmp"));
}

TEST_F(Dfm2Bin, BadTextLeavesTheOldOutput)
{
    Write("in.dfm", "object X: TX\n  P 1\nend\n");
    // Output from an earlier run, which a failed conversion must neither empty nor replace.
    Write("out.bin", "previous");
    EXPECT_EQ(Run("in.dfm", "out.bin"), 1);
    // Searched for rather than compared whole, since the tool is given the full path and the
    // directory may stand before the name.
    EXPECT_NE(Stderr().find("in.dfm:2: expected '=' after property name 'P'"), std::string::npos) << Stderr();
    EXPECT_EQ(ReadFile(FDir / "out.bin"), "previous");
}

TEST_F(Dfm2Bin, UnreadableInputIsReported)
{
    // "." resolves to the test directory itself: it exists, unlike the missing file, but can't be
    // read as one. Both must be reported the same way and leave no output behind.
    for (const char* In : {"missing.dfm", "."}) {
        SCOPED_TRACE(In);
        EXPECT_EQ(Run(In, "out.bin"), 1);
        EXPECT_NE(Stderr().find("cannot read"), std::string::npos) << Stderr();
        EXPECT_FALSE(std::filesystem::exists(FDir / "out.bin"));
    }
}

}  // namespace
