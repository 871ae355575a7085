// A Wine prefix of a test's own, copied from the test run's: a program started in it has a
// wineserver of its own.
#pragma once

#include <string>

namespace e2e {

// A copy of the run's prefix (WINEPREFIX) whose registry a test may change; it shares the run's
// drive C. Its wineserver is ended, and the copy removed, when it goes.
//
// A wineserver holds one desktop for every program it serves, whatever X server each shows on:
// one state of the keys and buttons, one pointer, one foreground window, one capture. Two tests
// whose programs share a wineserver reach each other's programs through it (another program's
// keymap notice clears a key this test holds, a move lands at another test's pointer), so each
// test's program runs in a copy of its own.
class PrefixCopy {
public:
    // Throws std::runtime_error when WINEPREFIX names no prefix or the copy cannot be made.
    PrefixCopy();
    ~PrefixCopy();
    PrefixCopy(const PrefixCopy&) = delete;
    PrefixCopy& operator=(const PrefixCopy&) = delete;

    const std::string& Path() const { return FPath; }
    // Sets a string value of the user's registry, before any program of this prefix has started.
    void SetUserValue(const std::string& Key, const std::string& Name, const std::string& Value);

private:
    std::string FPath;
};

}  // namespace e2e
