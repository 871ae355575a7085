// The stored description: the program's own stream, and the errors a broken stream gives.
#include <functional>

#include "BoardFixture.h"
#include "platform/FormStream.h"
#include "platform/FormStreamFormat.h"
#include "platform/IconImage.h"
#include "platform/Resources.h"
#include "platform/SysUtils.h"
#include "tools/FormTextConverter.h"

namespace {

using TBytes = std::string;

// One length byte, then the characters: Short("Left") is 04 followed by the four letters. The
// length has only that byte, so a text may hold at most 255 characters.
TBytes Short(const std::string& S) { return static_cast<char>(S.size()) + S; }
// The value is a signed byte: -5 goes in as FB, and WellFormedVariantsRead expects -5 back.
TBytes Int8(int V) { return TBytes{'\x02', static_cast<char>(V)}; }
// Low byte first: 192 becomes 03 C0 00. It needs this width, since C0 alone in an Int8 would be
// read as a negative number.
TBytes Int16(int V) { return TBytes{'\x03', static_cast<char>(V & 0xFF), static_cast<char>((V >> 8) & 0xFF)}; }
// Takes an unsigned value so that colours such as 0xFF0000FF fit, and so that the last shift
// leaves just the top byte and needs no mask.
TBytes Int32(std::uint32_t V)
{
    return TBytes{'\x04', static_cast<char>(V & 0xFF), static_cast<char>((V >> 8) & 0xFF),
                  static_cast<char>((V >> 16) & 0xFF), static_cast<char>(V >> 24)};
}
TBytes Int64(long long V)
{
    TBytes B{'\x13'};
    // Low byte first again. For the 1LL << 40 used below, only the sixth of the eight bytes is
    // set, a value that no 32-bit property can hold.
    for (int I = 0; I < 8; ++I) B += static_cast<char>((V >> (8 * I)) & 0xFF);
    return B;
}
TBytes Str(const std::string& S) { return '\x06' + Short(S); }
// Laid out exactly as Str is; only the tag tells the two apart, which is what the case of a
// handler named by a string depends on.
TBytes Ident(const std::string& S) { return '\x07' + Short(S); }
// The name carries no tag of its own, while the value must come with one, so Value has to be the
// result of one of the builders above or bytes written out with their tag.
TBytes Prop(const std::string& Name, const TBytes& Value) { return Short(Name) + Value; }

// One object with the given properties and children, after the signature.
TBytes Stream(const std::string& Class, const TBytes& Props, const TBytes& Children = {})
{
    // The first zero is an empty property name and ends the properties; the second is an empty
    // class name and ends the children. Each child in Children must bring the same two zeros for
    // itself. The object is named Form1 whatever its class, so the errors expected below begin
    // with Form1 even for a TForm2.
    return "TPF0" + Short(Class) + Short("Form1") + Props + '\0' + Children + '\0';
}

// The span only points into B. A temporary may be passed when the reading call is in the same
// expression, but a span kept longer needs a named string behind it.
std::span<const unsigned char> Bytes(const TBytes& B)
{
    return {reinterpret_cast<const unsigned char*>(B.data()), B.size()};
}

// A copy that the tests can cut and lengthen. The size is passed explicitly because the stream
// contains zero bytes, at which a plain C string would end.
TBytes OwnStream()
{
    auto R = FindResource("TFORM1");
    return TBytes(reinterpret_cast<const char*>(R.data()), R.size());
}

}  // namespace

TEST(OwnFormStreamTest, HoldsTheFormsPropertiesInOrder)
{
    // Reads into the plain object tree, with no form made, so a failure here lies in the stream or
    // its reader and not in how a form applies the values.
    TStreamObject Form = ReadFormStream(FindResource("TFORM1"), "TFORM1");
    EXPECT_EQ(Form.ClassName, "TForm1");
    EXPECT_EQ(Form.Name, "Form1");
    EXPECT_TRUE(Form.Children.empty());
    struct Want {
        const char* Name;
        TValue::TType Type;
        long long Int;
        const char* Str;
    };
    // Dotted names such as Font.Height are stored flat, as properties of the form itself. Each row
    // also states the field its type does not use, 0 or an empty string, so a value left over from
    // another property would show.
    const Want Table[] = {
        {"Left", TValue::vaInt, 192, ""},
        {"Top", TValue::vaInt, 114, ""},
        {"Width", TValue::vaInt, 511, ""},
        {"Height", TValue::vaInt, 509, ""},
        {"Caption", TValue::vaString, 0, "Form1"},
        {"Color", TValue::vaIdent, 0, "clBtnFace"},
        {"Font.Charset", TValue::vaIdent, 0, "DEFAULT_CHARSET"},
        {"Font.Color", TValue::vaIdent, 0, "clWindowText"},
        {"Font.Height", TValue::vaInt, -11, ""},
        {"Font.Name", TValue::vaString, 0, "MS Sans Serif"},
        {"Font.Style", TValue::vaSet, 0, ""},
        {"OldCreateOrder", TValue::vaFalse, 0, ""},
        {"OnCreate", TValue::vaIdent, 0, "FormCreate"},
        {"PixelsPerInch", TValue::vaInt, 96, ""},
        {"TextHeight", TValue::vaInt, 13, ""},
    };
    // Stops the test on a difference in length, because the loop indexes both lists with the same
    // I.
    ASSERT_EQ(Form.Properties.size(), std::size(Table));
    for (std::size_t I = 0; I < std::size(Table); ++I) {
        SCOPED_TRACE(Table[I].Name);
        const TStreamProperty& P = Form.Properties[I];
        EXPECT_EQ(P.Name, Table[I].Name);
        EXPECT_EQ(P.Value.Type, Table[I].Type);
        EXPECT_EQ(P.Value.Int, Table[I].Int);
        EXPECT_EQ(P.Value.Str, Table[I].Str);
        // Holds for Font.Style as well, since the stored set is empty.
        EXPECT_TRUE(P.Value.Members.empty());
    }
}

// The same values once more, now after the form has applied them and passed bounds, caption and
// icon on to its window.
TEST_F(BoardTest, TheLoadedFormHasTheStoredProperties)
{
    EXPECT_EQ(Form1->Name(), "Form1");
    EXPECT_EQ(Form1->BoundsRect(), Bounds(192, 114, 511, 509));
    EXPECT_EQ(Form1->Caption(), "Form1");
    EXPECT_EQ(Form1->Color(), clBtnFace);
    EXPECT_EQ(Form1->Font()->Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(Form1->Font()->Color(), clWindowText);
    EXPECT_EQ(Form1->Font()->Height(), -11);
    // Not stored but worked out from the height: 11 * 72 / 96 is 8.25, rounded to 8.
    EXPECT_EQ(Form1->Font()->Size(), 8);
    EXPECT_EQ(Form1->Font()->Name(), "MS Sans Serif");
    EXPECT_TRUE(Form1->Font()->Style().Empty());
    EXPECT_FALSE(Form1->OldCreateOrder());
    EXPECT_EQ(Form1->OnCreate, TNotifyEvent::Of<&TForm1::FormCreate>(Form1));
    EXPECT_EQ(Form1->PixelsPerInch(), 96);
    EXPECT_EQ(Form1->TextHeight(), 13);
    EXPECT_EQ(Window().Outer(), Bounds(192, 114, 511, 509));
    EXPECT_EQ(Window().Caption(), "Form1");
    ASSERT_EQ(Window().Icons().size(), 1u);  // the icon file holds one image, decoded by the layer
    EXPECT_EQ(Window().Icons()[0].Pixels, DecodeIcons(FindResource("MAINICON"))[0].Pixels);
    EXPECT_TRUE(Window().Shown());
}

// The form keeps its caption in the ANSI code page; the window system is told it in UTF-8, once.
TEST_F(BoardTest, TheHostIsGivenTheCaptionInUtf8)
{
    // The space also ends the last escape; a digit or a letter from A to F straight after E0 would
    // be taken as part of it.
    Form1->SetCaption("\xC4\xEE\xF1\xEA\xE0 1");  // Windows-1251 for the Cyrillic word for board
    EXPECT_EQ(Form1->Caption(), "\xC4\xEE\xF1\xEA\xE0 1");
    EXPECT_EQ(Window().Caption(), "\u0414\u043E\u0441\u043A\u0430 1");
    // The caption is put before the message, so this shows that error texts are converted to UTF-8
    // too, not just the window's title.
    Application->HandleException(Exception("it broke"));
    ASSERT_EQ(Host().Errors.size(), 1u);
    EXPECT_EQ(Host().Errors[0], "\u0414\u043E\u0441\u043A\u0430 1: it broke");
}

TEST_F(BoardTest, BrokenStreamsSayWhereTheyBreak)
{
    const TBytes Own = OwnStream();
    const TBytes Left = Prop("Left", Int16(192));
    struct Case {
        const char* What;
        TBytes Data;
        const char* Message;
    };
    // Until the object's own name has been read, an error is headed by the resource name; after
    // that by the path to the object or property. The cuts are placed to hit both. Seven bytes are
    // the signature, the length byte and two letters of the class, so the name is still unknown.
    // Searching for Form1 from byte 20 passes over the class name at 5 and the object name at 12
    // and finds the caption, of which two letters are kept.
    const Case Cases[] = {
        {"bad signature", "TPF1" + Own.substr(4), "TFORM1: not a form stream (the signature TPF0 is missing)"},
        {"empty", "", "TFORM1: not a form stream (the signature TPF0 is missing)"},
        {"wrong class", Stream("TForm2", Left), "Form1: class TForm2 found where TForm1 is expected"},
        {"unknown property", Stream("TForm1", Prop("Colour", Ident("clBtnFace"))), "Form1.Colour: no such property"},
        {"unknown handler", Stream("TForm1", Prop("OnCreate", Ident("FormCreat"))),
         "Form1.OnCreate: no published method 'FormCreat'"},
        {"handler of another shape", Stream("TForm1", Prop("OnCreate", Ident("LabMouseDown"))),
         "Form1.OnCreate: method 'LabMouseDown' has the wrong parameters for this event"},
        {"string for an integer", Stream("TForm1", Prop("Left", Str("192"))),
         "Form1.Left: string value where an integer is expected"},
        {"integer for a string", Stream("TForm1", Prop("Caption", Int8(1))),
         "Form1.Caption: integer value where a string is expected"},
        {"handler named by a string", Stream("TForm1", Prop("OnCreate", Str("FormCreate"))),
         "Form1.OnCreate: string value where a method name is expected"},
        {"set for a boolean", Stream("TForm1", Prop("OldCreateOrder", TBytes{'\x0B', '\0'})),
         "Form1.OldCreateOrder: set value where a boolean is expected"},
        {"unknown colour", Stream("TForm1", Prop("Color", Ident("clFoo"))), "Form1.Color: unknown colour 'clFoo'"},
        {"colour of no kind the layer knows", Stream("TForm1", Prop("Color", Int32(0x01000005))),
         "Form1.Color: 0x01000005 is not a colour the layer can show"},
        {"system colour the layer has not", Stream("TForm1", Prop("Font.Color", Int32(0xFF0000FF))),
         "Form1.Font.Color: 0xFF0000FF is not a colour the layer can show"},
        {"unknown style", Stream("TForm1", Prop("Font.Style", TBytes{'\x0B'} + Short("fsWide") + '\0')),
         "Form1.Font.Style: unknown font style 'fsWide'"},
        {"integer too wide", Stream("TForm1", Prop("Width", Int64(1LL << 40))),
         "Form1.Width: 1099511627776 is out of range"},
        {"unknown tag", Stream("TForm1", Prop("Left", TBytes{'\x2A', '\0'})), "Form1.Left: unknown value tag 42"},
        {"stored child", Stream("TForm1", Left, Short("TLabel") + Short("Label1") + '\0' + '\0'),
         "Form1.Label1: a form of class TForm1 holds no stored TLabel"},
        {"trailing bytes", Own + "xy", "Form1: 2 unexpected bytes after the end of the object"},
        {"cut in the signature", Own.substr(0, 3), "TFORM1: not a form stream (the signature TPF0 is missing)"},
        {"cut in the class name", Own.substr(0, 7), "TFORM1: the stream ends too early"},
        {"cut in a value", Own.substr(0, Own.find("Form1", 20) + 2), "Form1.Caption: the stream ends too early"},
        {"cut before the children", Own.substr(0, Own.size() - 1), "Form1: the stream ends too early"},
        {"cut in a property name", Own.substr(0, Own.find("TextHeight") + 3), "Form1: the stream ends too early"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // A new form for each case, so nothing that a failed read may have set carries over into
        // the next.
        TForm1* Fresh = Application->Create<TForm1>();
        try {
            Fresh->ReadStream(Bytes(C.Data), "TFORM1");
            ADD_FAILURE() << "read without an error";
        } catch (const EReadError& E) {
            // The whole text is compared, so rewording a message or changing its path means
            // changing the table.
            EXPECT_STREQ(E.what(), C.Message);
        }
    }
}

TEST_F(BoardTest, WellFormedVariantsRead)
{
    TForm1* Fresh = Application->Create<TForm1>();
    // Encodings that the program's own stream does not use: a string with a four-byte length (3,
    // 0, 0, 0 before abc), a set with members, numbers in place of colour and charset names, a
    // true boolean, and ClientWidth.
    TBytes Props =
        Prop("Left", Int8(-5)) + Prop("Caption", TBytes{'\x0C', 3, 0, 0, 0, 'a', 'b', 'c'}) +
        Prop("Color", Int8(0x7F)) + Prop("Font.Style", TBytes{'\x0B'} + Short("fsBold") + Short("fsItalic") + '\0') +
        Prop("Font.Charset", Int8(0)) + Prop("OldCreateOrder", TBytes{'\x09'}) + Prop("ClientWidth", Int16(400));
    Fresh->ReadStream(Bytes(Stream("TForm1", Props)), "TFORM1");
    EXPECT_EQ(Fresh->Left(), -5);
    EXPECT_EQ(Fresh->Caption(), "abc");
    EXPECT_EQ(Fresh->Color(), 0x7F);
    EXPECT_EQ(Fresh->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(Fresh->Font()->Charset(), ANSI_CHARSET);
    EXPECT_TRUE(Fresh->OldCreateOrder());
    EXPECT_EQ(Fresh->ClientWidth(), 400);
}

// The reader takes every depth the converter writes, and refuses one level more with the path to it.
TEST(FormStreamDepthTest, TheReaderTakesTheDeepestObjectsTheConverterWrites)
{
    using FormStreamFormat::MaxObjectDepth;
    // Text describes MaxObjectDepth nested objects for the converter. Stream is built by hand one
    // level deeper, as the converter is not relied on to write that.
    std::string Text, Stream = "TPF0";
    for (int I = 0; I < MaxObjectDepth + 1; ++I) {
        Text += I < MaxObjectDepth ? "object O" + std::to_string(I) + ": T\n" : "";
        // The zero ends this object's empty property list, so the next round's object becomes its
        // first child.
        Stream += Short("T") + Short(std::string("O").append(std::to_string(I))) + '\0';
    }
    for (int I = 0; I < MaxObjectDepth; ++I) Text += "end\n";
    // One zero for each open object, innermost first, to end its list of children.
    Stream += std::string(MaxObjectDepth + 1, '\0');

    const std::string Deepest = ConvertFormText(Text, "deep.dfm");
    TStreamObject Root = ReadFormStream(Bytes(Deepest), "DEEP");
    int Levels = 1;
    // Starts at one for the root, which is a level itself; each object has at most one child, so
    // following the first visits them all.
    for (const TStreamObject* O = &Root; !O->Children.empty(); O = &O->Children[0]) ++Levels;
    EXPECT_EQ(Levels, MaxObjectDepth);

    // The path ends at the last object allowed, O0.O1 if the limit were 2. The object that goes
    // too deep, O2 there, is not named; the error is reported against its parent.
    std::string Path = "O0";
    for (int I = 1; I < MaxObjectDepth; ++I) Path += ".O" + std::to_string(I);
    try {
        ReadFormStream(Bytes(Stream), "DEEPER");
        ADD_FAILURE() << "read without an error";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.what(), Path + ": objects nested deeper than " + std::to_string(MaxObjectDepth) + " levels");
    }
}
