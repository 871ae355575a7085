#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, only those missing.
set -euo pipefail

packages=(
  cmake make g++ lld clang clang-format clang-tidy pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core libx11-dev x11proto-dev
  # the Wayland host: the client library, the protocols it generates code from, the keymap reader
  libwayland-dev wayland-protocols libxkbcommon-dev
  libgtest-dev libbenchmark-dev
  # end-to-end tests and the benchmark harness: a private X server and X clients
  xvfb x11-utils xdotool imagemagick libx11-dev libxtst-dev libxft-dev libxdamage-dev tk openbox
  # window managers that tell their frame in different ways, and xrdb to change the resolution
  fluxbox i3-wm kwin-x11 kwin-style-breeze x11-xserver-utils
  # end-to-end tests on Wayland: a compositor to run inside that X server, and one without input
  weston
  # accessibility tests: a session bus, the accessibility bus launcher and registry, a screen reader's
  # library for Python
  dbus at-spi2-core python3-pyatspi
  # reliability tests: libFuzzer and the sanitizers' run-time for clang (the name that follows the
  # default clang, as the clang package does), memcheck for the lifecycle
  libclang-rt-dev valgrind
  # installing as a desktop application and the Debian package: validators, lintian, dpkg-shlibdeps,
  # icon tools, and git, whose last commit dates the package
  desktop-file-utils appstream dpkg-dev python3 lintian git
  # the Windows build: the cross compiler, GoogleTest's sources to build with it, Wine to run its tests,
  # NSIS for its installer, and locales, which give Wine its two ANSI code pages
  g++-mingw-w64-x86-64-posix googletest wine wine64 nsis locales
)
# The program alone, as scripts/run.sh builds it: no tests, no benchmarks.
[ "${1:-}" = --run-only ] && packages=(cmake make g++ lld pkg-config libx11-dev x11proto-dev libfontconfig-dev libfreetype-dev
                                       fonts-dejavu-core libwayland-dev wayland-protocols libxkbcommon-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# Wine's ANSI code page follows the locale: ru_RU.UTF-8 gives 1251, en_US.UTF-8 1252.
[ "${1:-}" = --run-only ] && exit 0
for locale in en_US ru_RU; do
  locale -a | grep -qx "$locale.utf8" && continue
  echo "Generating the locale $locale.UTF-8" >&2
  grep -q "^# *$locale.UTF-8 UTF-8" /etc/locale.gen && $sudo sed -i "s/^# *\($locale.UTF-8 UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$locale.UTF-8 UTF-8" /etc/locale.gen || echo "$locale.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >&2
done
