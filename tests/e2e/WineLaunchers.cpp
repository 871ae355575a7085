// The Windows program under Wine, on X.
#include "Launchers.h"

#include "WineBoard.h"

namespace e2e {

std::vector<Launch> Launchers() { return {OnX("Wine", WineOnX(WineProgramPath(), "ru_RU.UTF-8"))}; }

std::vector<Launch> Screens() { return Launchers(); }

}  // namespace e2e
