// Tests of embedres: a table it generated is linked in here and checked against the files it was made from.
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with it fails rather than
// throws.
std::string ReadFile(const std::filesystem::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

// The length comes from Size, so zero bytes inside a resource are compared too.
std::string Contents(const TResourceEntry& Entry)
{
    return std::string(reinterpret_cast<const char*>(Entry.Data), Entry.Size);
}

TEST(EmbeddedTable, HoldsEachFileUnderItsUpperCaseName)
{
    // A fatal check, since the lines below index the table up to 2.
    ASSERT_EQ(ResourceCount, 3u);
    EXPECT_STREQ(ResourceTable[0].Name, "FORM_TEXT");
    EXPECT_EQ(Contents(ResourceTable[0]), ReadFile(EMBED_TEXT_FILE));
    EXPECT_STREQ(ResourceTable[1].Name, "ICON2");
    EXPECT_EQ(Contents(ResourceTable[1]), ReadFile(EMBED_ICON_FILE));
    EXPECT_STREQ(ResourceTable[2].Name, "EMPTY");
    EXPECT_EQ(ResourceTable[2].Size, 0u);
    // Each entry's data must start on a 4-byte boundary, the empty one's included.
    for (std::size_t I = 0; I < ResourceCount; ++I)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ResourceTable[I].Data) % 4, 0u) << ResourceTable[I].Name;
}

// Runs the embedres program itself in a scratch folder that holds a three-byte input, a.bin. Each
// test gets a fresh folder, and the paths in its arguments are relative to it.
class EmbedRes : public ::testing::Test {
protected:
    std::filesystem::path FDir;

    void SetUp() override
    {
        // The PID and the test's name keep tests that run at the same time apart; a folder left by
        // an earlier process with the same PID is cleared first.
        FDir =
            std::filesystem::temp_directory_path() / ("embedres_test_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
        std::ofstream(FDir / "a.bin", std::ios::binary) << "abc";
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }

    int Run(const std::string& Arguments)
    {
        // Arguments go to the shell unquoted, so it splits them into words. The redirection
        // empties stderr.txt on each run, so Stderr() tells of the last run only.
        std::string Command =
            std::string("cd '") + FDir.string() + "' && '" + EMBEDRES_PATH + "' " + Arguments + " 2>stderr.txt";
        int Status = std::system(Command.c_str());
        // An end by a signal gives -1, which matches neither the 0 nor the 1 the tests expect.
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    std::string Stderr() { return ReadFile(FDir / "stderr.txt"); }
};

TEST_F(EmbedRes, LeavesAnUnchangedTableUntouched)
{
    ASSERT_EQ(Run("out.cpp A=a.bin"), 0) << Stderr();
    std::string First = ReadFile(FDir / "out.cpp");
    EXPECT_NE(First.find("const std::size_t ResourceCount = 1;"), std::string::npos) << First;
    // Set back an hour, the time shows any rewrite, even one within the file system's time
    // resolution of the first run.
    auto Old = std::filesystem::last_write_time(FDir / "out.cpp") - std::chrono::hours(1);
    std::filesystem::last_write_time(FDir / "out.cpp", Old);

    ASSERT_EQ(Run("out.cpp A=a.bin"), 0) << Stderr();
    EXPECT_EQ(std::filesystem::last_write_time(FDir / "out.cpp"), Old);

    // The new content has the same length, so a check of sizes alone would miss the change.
    std::ofstream(FDir / "a.bin", std::ios::binary) << "abd";
    ASSERT_EQ(Run("out.cpp A=a.bin"), 0) << Stderr();
    EXPECT_NE(ReadFile(FDir / "out.cpp"), First);
}

TEST_F(EmbedRes, RejectsBadArguments)
{
    struct TCase {
        const char* Arguments;
        const char* Fragment;
    };
    // A and a clash in the sixth case because names are put in upper case.
    const TCase Cases[] = {
        {"out.cpp", "usage"},
        {"out.cpp a.bin", "expected NAME=FILE"},
        {"out.cpp =a.bin", "expected NAME=FILE"},
        {"out.cpp A=", "expected NAME=FILE"},
        {"out.cpp A-B=a.bin", "may hold only letters, digits and '_'"},
        {"out.cpp A=a.bin a=a.bin", "given twice"},
        {"out.cpp A=missing.bin", "cannot read 'missing.bin'"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Arguments);
        EXPECT_EQ(Run(Case.Arguments), 1);
        EXPECT_NE(Stderr().find(Case.Fragment), std::string::npos) << Stderr();
        // A refused run must leave no table behind, even when the arguments are well formed and
        // only the input is missing. The cases share one folder, so a file left by one would fail
        // those after it as well.
        EXPECT_FALSE(std::filesystem::exists(FDir / "out.cpp"));
    }
}

}  // namespace
