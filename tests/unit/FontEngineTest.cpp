// The font engine held to SDL2_ttf 2.20, which drew the layer's text before: the same faces give the
// same extents and, pixel for pixel, the same masks.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/FontEngine.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace {

class FontEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite()
    {
        TFontEngine::Shutdown();
        TTF_Quit();
    }

    static TFont MakeFont(const std::string& Name, int Height, TFontStyles Style = {})
    {
        TFont Font;
        Font.SetName(Name);
        Font.SetHeight(Height);
        Font.SetStyle(Style);
        return Font;
    }
};

int TtfStyleOf(TFontStyles Style)
{
    int S = TTF_STYLE_NORMAL;
    if (Style.Contains(fsBold)) S |= TTF_STYLE_BOLD;
    if (Style.Contains(fsUnderline)) S |= TTF_STYLE_UNDERLINE;
    if (Style.Contains(fsStrikeOut)) S |= TTF_STYLE_STRIKETHROUGH;
    return S;
}

// Each row's span starts and ends on ink and leaves none outside.
void ExpectInkSpansBoundTheInk(const TGlyphMask& Mask)
{
    ASSERT_EQ(Mask.InkSpans.size(), static_cast<std::size_t>(Mask.Height));
    for (int Y = 0; Y < Mask.Height; ++Y) {
        auto [First, Last] = Mask.InkSpans[static_cast<std::size_t>(Y)];
        const std::uint8_t* Row = Mask.Coverage.data() + static_cast<std::size_t>(Y) * Mask.Width;
        ASSERT_LE(0, First);
        ASSERT_LE(First, Last);
        ASSERT_LE(Last, Mask.Width);
        for (int X = 0; X < Mask.Width; ++X) {
            if (X < First || X >= Last) {
                ASSERT_EQ(Row[X], 0) << "ink outside the span at " << X << "," << Y;
            }
        }
        if (First < Last) {
            EXPECT_TRUE(Row[First] != 0 && Row[Last - 1] != 0) << "span not tight on row " << Y;
        }
    }
}

// The extent is the sum of SDL_ttf's glyph advances by its font height, and the mask the alpha of
// its blended rendering in white.
void ExpectMatchesSdlTtf(const TFont& Font, int Pixels, const std::vector<std::string>& Texts)
{
    TFontEngine& Engine = TFontEngine::Instance();
    for (const std::string& Ansi : Texts) {
        std::u32string Text = AnsiToCodePoints(Ansi);
        std::string Utf8 = CodePointsToUtf8(Text);
        SCOPED_TRACE("text '" + Utf8 + "' (" + std::to_string(Ansi.size()) + " bytes)");
        std::string File = Engine.FontFile(Font, Ansi);
        TTF_Font* Ref = TTF_OpenFont(File.c_str(), Pixels);
        ASSERT_NE(Ref, nullptr) << TTF_GetError();
        TTF_SetFontStyle(Ref, TtfStyleOf(Font.Style()));

        TTextExtent Expected{0, TTF_FontHeight(Ref)};
        for (char32_t C : Text) {
            int MinX, MaxX, MinY, MaxY, Advance;
            if (TTF_GlyphMetrics32(Ref, C, &MinX, &MaxX, &MinY, &MaxY, &Advance) == 0) Expected.Width += Advance;
        }
        EXPECT_EQ(Engine.TextExtent(Font, Ansi), Expected);

        const TGlyphMask& Mask = Engine.Mask(Font, Ansi);
        int SizeW = 0, SizeH = 0;
        ASSERT_EQ(TTF_SizeUTF8(Ref, Utf8.c_str(), &SizeW, &SizeH), 0);
        SDL_Surface* Rendered = TTF_RenderUTF8_Blended(Ref, Utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!Rendered) {
            // SDL_ttf refuses a text that takes no room; the engine gives an empty mask of a cell's height.
            EXPECT_EQ(SizeW, 0) << TTF_GetError();
            EXPECT_EQ(Mask.Width, 0);
            EXPECT_EQ(Mask.Height, Expected.Height);
            EXPECT_TRUE(Mask.Coverage.empty() && Mask.InkSpans.empty());
            TTF_CloseFont(Ref);
            continue;
        }
        SDL_Surface* Argb = SDL_ConvertSurfaceFormat(Rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_NE(Argb, nullptr);
        EXPECT_EQ(Argb->w, SizeW);
        EXPECT_EQ(Argb->h, SizeH);
        EXPECT_EQ(Mask.Width, Argb->w);
        EXPECT_EQ(Mask.Height, Argb->h);
        if (Mask.Width == Argb->w && Mask.Height == Argb->h) {
            int Wrong = 0;
            for (int Y = 0; Y < Argb->h; ++Y) {
                auto* Row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Argb->pixels) +
                                                                   static_cast<long>(Y) * Argb->pitch);
                for (int X = 0; X < Argb->w; ++X) {
                    int Alpha = static_cast<int>(Row[X] >> 24);
                    int Ours = Mask.Coverage[static_cast<std::size_t>(Y) * Mask.Width + X];
                    if (Alpha != Ours && ++Wrong <= 3)
                        ADD_FAILURE() << "at " << X << "," << Y << ": SDL_ttf " << Alpha << ", engine " << Ours;
                }
            }
            EXPECT_EQ(Wrong, 0);
        }
        ExpectInkSpansBoundTheInk(Mask);
        SDL_FreeSurface(Argb);
        SDL_FreeSurface(Rendered);
        TTF_CloseFont(Ref);
    }
}

std::vector<std::string> CapitalsAndEdges()
{
    std::vector<std::string> Texts;
    for (int Code = 0xC0; Code <= 0xDF; ++Code) Texts.emplace_back(1, static_cast<char>(Code));  // А..Я
    Texts.insert(Texts.end(), {
                                  "A", "W", "g",
                                  "J",                           // ink left of the pen: the mask grows and shifts
                                  "_", "|",                      // ink below the cell at some sizes: the mask grows
                                  " ",                           // no ink, only an advance
                                  "\xC0\xC6", "AV",              // two glyphs, unkerned
                                  "KJ",                          // two glyphs whose boxes overlap
                                  "\xC0\xAD\xC1",                // a soft hyphen takes no room
                                  "\xAD",                        // nor does it alone
                                  std::string("\xC0\0\xC1", 3),  // drawing stops at a NUL; the extent does not
                              });
    return Texts;
}

}  // namespace

// 32 pixels is the tiles' 24 points at 96 dpi; 37, 40, 48 and 50 the same at 110, 120, 144 and
// 150 dpi; 11 the form's own font.
TEST_F(FontEngineTest, MatchesSdlTtfPixelForPixel)
{
    struct Case {
        int Pixels;
        TFontStyles Style;
    };
    const Case Cases[] = {
        {32, {}},
        {37, {}},
        {40, {}},
        {48, {}},
        {50, {}},
        {11, {}},
        {32, {fsBold}},    // fontconfig gives DejaVu Sans Bold, which is not emboldened again
        {32, {fsItalic}},  // the oblique face, where one is installed
        {32, {fsUnderline}},
        {32, {fsStrikeOut}},
        {32, {fsUnderline, fsStrikeOut}},
        {11, {fsUnderline, fsStrikeOut}},  // lines thinner than a pixel are drawn one pixel thick
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Pixels) + " px, styles " + std::to_string(C.Style.Bits()));
        TFont Font = MakeFont("MS Sans Serif", -C.Pixels, C.Style);
        if (C.Style.Contains(fsBold)) {
            ASSERT_NE(TFontEngine::Instance().FontFile(Font, "A").find("Bold"), std::string::npos);
        }
        ExpectMatchesSdlTtf(Font, C.Pixels, CapitalsAndEdges());
    }
}

// A family with no bold face of its own is emboldened by the engine, as SDL_ttf did.
TEST_F(FontEngineTest, SyntheticBoldMatchesSdlTtf)
{
    TFont Font = MakeFont("Noto Mono", -32, {fsBold});
    std::string File = TFontEngine::Instance().FontFile(Font, "A");
    TTF_Font* Probe = TTF_OpenFont(File.c_str(), 32);
    ASSERT_NE(Probe, nullptr);
    std::string FaceStyle = TTF_FontFaceStyleName(Probe);
    TTF_CloseFont(Probe);
    if (FaceStyle.find("Bold") != std::string::npos) GTEST_SKIP() << "no installed family lacks a bold face";
    ExpectMatchesSdlTtf(Font, 32, CapitalsAndEdges());
    ExpectMatchesSdlTtf(MakeFont("Noto Mono", -32, {fsBold, fsUnderline}), 32, {"\xC0", "\xC0\xC6"});
}

// A positive height is the whole cell: DejaVu Sans fills 38 pixels at a 32-pixel em.
TEST_F(FontEngineTest, PositiveHeightIsTheCellTheEmFills)
{
    TFontEngine& Engine = TFontEngine::Instance();
    TFont Cell = MakeFont("MS Sans Serif", 38), Em = MakeFont("MS Sans Serif", -32);
    EXPECT_EQ(Engine.TextExtent(Cell, "\xC6"), Engine.TextExtent(Em, "\xC6"));
    EXPECT_EQ(Engine.TextExtent(Cell, "\xC6").Height, 38);
    EXPECT_EQ(&Engine.Mask(Cell, "\xC6"), &Engine.Mask(Em, "\xC6"));
}

// Each text is rendered once per face and size, and a mask stays where it is while others are made.
TEST_F(FontEngineTest, MasksAreMadeOnceAndStayPut)
{
    TFontEngine& Engine = TFontEngine::Instance();
    TFont Font = MakeFont("MS Sans Serif", -32);
    const TGlyphMask& First = Engine.Mask(Font, "\xC0");
    std::vector<std::uint8_t> Coverage = First.Coverage;
    for (int Code = 0xC1; Code <= 0xFF; ++Code) Engine.Mask(Font, std::string(1, static_cast<char>(Code)));
    TFont Same = MakeFont("MS Sans Serif", -32);
    Same.SetColor(0x0000FF);  // colour is no part of the shape
    EXPECT_EQ(&Engine.Mask(Same, "\xC0"), &First);
    EXPECT_EQ(First.Coverage, Coverage);
    EXPECT_NE(&Engine.Mask(MakeFont("MS Sans Serif", -33), "\xC0"), &First);
    EXPECT_NE(&Engine.Mask(MakeFont("MS Sans Serif", -32, {fsUnderline}), "\xC0"), &First);

    const TGlyphMask& Empty = Engine.Mask(Font, "");
    EXPECT_EQ(Empty.Width, 0);
    EXPECT_EQ(Empty.Height, 38);
    EXPECT_EQ(Engine.TextExtent(Font, ""), (TTextExtent{0, 38}));
}

// A face is read from its file, never mapped: mapped, every glyph read brings a block of the file's
// pages around it into the program's memory.
TEST_F(FontEngineTest, FontFilesAreReadNotMapped)
{
    TFontEngine& Engine = TFontEngine::Instance();
    TFont Font = MakeFont("MS Sans Serif", -32);
    const std::string File = std::filesystem::canonical(Engine.FontFile(Font, "A")).string();
    EXPECT_GT(Engine.Mask(Font, "A\xC6\xDF").Width, 0);
    std::ifstream Maps("/proc/self/maps");
    ASSERT_TRUE(Maps);
    for (std::string Line; std::getline(Maps, Line);) EXPECT_EQ(Line.find(File), std::string::npos) << Line;
}

// A face fontconfig lists but FreeType cannot read, and a size no face can take, fail with the file
// and FreeType's reason.
TEST_F(FontEngineTest, FontsThatCannotOpenSayWhichAndWhy)
{
    TFont Huge = MakeFont("MS Sans Serif", -70000);
    try {
        TFontEngine::Instance().TextExtent(Huge, "A");
        ADD_FAILURE() << "a 70000-pixel font opened";
    } catch (const EPlatformError& E) {
        EXPECT_NE(E.Message().find("DejaVuSans.ttf at 70000 pixels: invalid pixel size"), std::string::npos)
            << E.Message();
    }

    // A font directory of its own with one face, spoilt once fontconfig has listed it.
    namespace fs = std::filesystem;
    std::string Dir = (fs::temp_directory_path() / "fontengine-XXXXXX").string();
    ASSERT_NE(mkdtemp(Dir.data()), nullptr);
    fs::copy_file(TFontEngine::Instance().FontFile(MakeFont("MS Sans Serif", -32), "A"), Dir + "/Spoilt.ttf");
    std::ofstream(Dir + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << Dir << "</dir><cachedir>"
                                       << Dir << "/cache</cachedir></fontconfig>\n";
    TFontEngine::Shutdown();
    setenv("FONTCONFIG_FILE", (Dir + "/fonts.conf").c_str(), 1);
    struct TRestore {
        std::string Dir;
        ~TRestore()
        {
            TFontEngine::Shutdown();
            unsetenv("FONTCONFIG_FILE");
            fs::remove_all(Dir);
        }
    } Restore{Dir};

    TFont Font = MakeFont("MS Sans Serif", -32);
    ASSERT_EQ(TFontEngine::Instance().FontFile(Font, "A"), Dir + "/Spoilt.ttf");
    std::ofstream(Dir + "/Spoilt.ttf", std::ios::trunc) << "not a font\n";
    try {
        TFontEngine::Instance().TextExtent(Font, "A");
        ADD_FAILURE() << "a spoilt font opened";
    } catch (const EPlatformError& E) {
        EXPECT_EQ(E.Message(), "cannot open font " + Dir + "/Spoilt.ttf: unknown file format");
    }
}
