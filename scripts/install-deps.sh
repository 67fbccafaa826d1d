#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Korvath.
# Runs apt-get only for packages that are missing, so repeated runs are quick.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-httpserver-dev qt6-websockets-dev libqt6opengl6-dev qt6-webengine-dev qt6-translations-l10n
  libpugixml-dev libogg-dev libvorbis-dev portaudio19-dev libasound2-dev libjack-jackd2-dev libstorm-dev
  vorbis-tools sox espeak-ng
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev zlib1g-dev libxml2-utils curl nginx
  ntfs-3g exfat-fuse exfatprogs
  libx11-dev libxcb1-dev libxtst-dev xvfb
  weston xwayland qt6-wayland
  fonts-wqy-microhei
  clang libclang-rt-14-dev lld
)

# One question to dpkg for every package; a package it does not know is
# missing too.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
