#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, only those missing.
set -euo pipefail

packages=(
  cmake make g++ clang clang-format clang-tidy pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core libx11-dev libxext-dev
  # the Wayland host: the client library, the protocols it generates code from, the keymap reader
  libwayland-dev wayland-protocols libxkbcommon-dev
  libgtest-dev libbenchmark-dev
  # end-to-end tests and the benchmark harness: a private X server and X clients
  xvfb x11-utils xdotool imagemagick libx11-dev libxtst-dev libxft-dev libxdamage-dev tk openbox
  # end-to-end tests on Wayland: a compositor to run inside that X server, and one without input
  weston
  # reliability tests: libFuzzer and the sanitizers' run-time for clang (the name that follows the
  # default clang, as the clang package does), memcheck for the lifecycle
  libclang-rt-dev valgrind
  # installing as a desktop application and the Debian package: validators, dpkg-shlibdeps, icon tools
  desktop-file-utils appstream dpkg-dev python3
)
# The program alone, as scripts/run.sh builds it: no tests, no benchmarks.
[ "${1:-}" = --run-only ] && packages=(cmake make g++ pkg-config libx11-dev libxext-dev libfontconfig-dev libfreetype-dev
                                       fonts-dejavu-core libwayland-dev wayland-protocols libxkbcommon-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
