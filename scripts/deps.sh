#!/usr/bin/env bash
# Installs the Debian 12 packages that a group of tasks needs, and only those that are missing.
#   scripts/deps.sh build    compiler, CMake, Qt 6 Widgets, the fonts the atlas draws with
#   scripts/deps.sh test     build, plus GoogleTest, Xvfb/openbox/xdotool, xrdb, imagemagick, rapidcheck,
#                            and a headless Wayland compositor with Qt's Wayland plugin
#   scripts/deps.sh windows  the mingw-w64 cross compilers (i686 and x86-64), wine (32- and 64-bit),
#                            pefile and icoutils
#   scripts/deps.sh fuzz     clang with its libFuzzer runtime
set -euo pipefail

build=(cmake g++ make pkg-config qt6-base-dev libgl-dev libglx-dev
       fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra fontconfig)
test=(libgtest-dev libgmock-dev googletest libbenchmark-dev librapidcheck-dev
      xvfb xauth openbox xdotool wmctrl x11-utils x11-apps x11-xserver-utils imagemagick
      desktop-file-utils weston qt6-wayland)
windows=(g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
         g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
         python3-pefile icoutils wine wine32:i386 wine64)
fuzz=(clang libclang-rt-14-dev)

want=()
for group in "${@:-build}"; do
  case "$group" in
    build) want+=("${build[@]}") ;;
    test) want+=("${build[@]}" "${test[@]}" "${windows[@]}" "${fuzz[@]}") ;;
    windows) want+=("${build[@]}" "${windows[@]}") ;;
    fuzz) want+=("${fuzz[@]}") ;;
    *) echo "deps.sh: unknown group '$group' (build, test, windows, fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
for p in "${missing[@]}"; do
  if [[ "$p" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
done
echo "deps.sh: installing ${missing[*]}" >&2
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
