#!/usr/bin/env bash
# Installs everything the build, the program and the tests need on Debian 12.
# Safe to run again: each step checks before it changes anything.
set -euo pipefail

need_root() { if [ "$(id -u)" -ne 0 ]; then echo "sudo"; fi; }
SUDO=$(need_root)

packages=(
  cmake ninja-build make pkg-config git
  g++ clang lld llvm libclang-rt-14-dev
  mingw-w64 g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  liblzma-dev lzma-dev xz-utils
  xvfb xdotool x11-utils imagemagick zip unzip
  locales fonts-wqy-microhei fonts-arphic-uming fonts-arphic-ukai fonts-wine
  python3 attr iproute2 util-linux ca-certificates
  wine wine64 wine32:i386
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ -n "${need_update:-}" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi

# Wine only reports code page 936 when the zh_CN.UTF-8 locale really exists.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  $SUDO sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
# The program we ship is 32-bit; where this kernel runs no 32-bit code the
# end-to-end tests run it under the user-mode emulator (scripts/emulation.sh).
source "$(dirname "$0")/emulation.sh"
if ! pelk_can_run_32bit && ! pelk_fetch_qemu; then
  echo "setup: qemu-i386 10 could not be fetched; end-to-end tests will run the 64-bit build under 64-bit Wine" >&2
fi
echo "setup: packages and locale ready"
