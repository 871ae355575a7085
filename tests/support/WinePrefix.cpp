/*
 * Gives one test a throwaway Wine prefix and takes it down again. The constructor copies the
 * registry files of the prefix in WINEPREFIX and links the drives; the destructor stops the
 * wineserver before it removes the folder. SetUserValue edits user.reg as text in between.
 */
#include "WinePrefix.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "Process.h"
#include "WineBoard.h"

namespace e2e {

PrefixCopy::PrefixCopy()
{
    namespace fs = std::filesystem;
    const char* Run = std::getenv("WINEPREFIX");
    if (!Run || !*Run) throw std::runtime_error("WINEPREFIX is not set: run these tests through ctest");
    std::string Template = (fs::temp_directory_path() / "letterboard-prefix-XXXXXX").string();
    // mkdtemp replaces the X's in place, so Template holds the real path afterwards.
    if (!mkdtemp(Template.data())) throw std::runtime_error("cannot make a folder for a prefix");
    FPath = Template;
    fs::path From = Run, To = FPath;
    // The registry and the stamp that keeps Wine from updating the prefix are the copy's own.
    for (const char* File : {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"})
        fs::copy_file(From / File, To / File);
    // The link needs an absolute target: a relative one would be resolved from the new folder.
    fs::create_directory_symlink(fs::absolute(From / "drive_c"), To / "drive_c");
    fs::create_directory(To / "dosdevices");
    fs::create_directory_symlink("../drive_c", To / "dosdevices" / "c:");
    fs::create_directory_symlink("/", To / "dosdevices" / "z:");
}

PrefixCopy::~PrefixCopy()
{
    // Only this prefix's wineserver: WINEPREFIX names it.
    std::string Server = WineCommand() + "server";
    pid_t Pid =
        Spawn({Server, "-k"}, EnvironmentWithout({"WINEPREFIX"}, {"WINEPREFIX=" + FPath}), "/dev/null", "/dev/null");
    // The wait keeps the files in place until the kill command has finished, or for 10 s at most.
    WaitForExit(Pid, std::chrono::milliseconds(10000));
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);  // the links go, not what they point to
}

void PrefixCopy::SetUserValue(const std::string& Key, const std::string& Name, const std::string& Value)
{
    // user.reg is text: a "[Key] stamp" line heads each key, "\"Name\"=\"Value\"" lines follow it.
    std::string File = FPath + "/user.reg", Text = ReadFile(File), Escaped;
    // The file doubles backslashes in key names: Software\Wine is looked up as Software\\Wine. The
    // closing bracket in the search keeps a subkey from matching.
    for (char C : Key) Escaped += C == '\\' ? std::string("\\\\") : std::string(1, C);
    std::size_t Head = Text.find("\n[" + Escaped + "] ");
    if (Head == std::string::npos) throw std::runtime_error("user.reg has no key " + Key);
    std::size_t Body = Text.find('\n', Head + 1) + 1, End = Text.find("\n[", Body);
    std::string Line = "\"" + Name + "\"=\"" + Value + "\"\n";
    // Starting at Body - 1, the newline that ends the heading, lets the key's first value match
    // too. A hit past End belongs to a later key; for the last key End is npos, above any hit.
    std::size_t Old = Text.find("\n\"" + Name + "\"=", Body - 1);
    if (Old != std::string::npos && Old < End) {
        std::size_t OldEnd = Text.find('\n', Old + 1);
        // Old is the newline before the line, so OldEnd - Old characters from Old + 1 take in its
        // own newline, which Line brings back.
        Text.replace(Old + 1, OldEnd - Old, Line);
    } else {
        Text.insert(Body, Line);
    }
    std::FILE* Out = std::fopen(File.c_str(), "wb");
    if (!Out || std::fwrite(Text.data(), 1, Text.size(), Out) != Text.size() || std::fclose(Out) != 0)
        throw std::runtime_error("cannot write " + File);
}

}  // namespace e2e
