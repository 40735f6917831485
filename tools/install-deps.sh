#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and packaging need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-translations-l10n
  qt6-svg-dev libgl-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcsv-dev
  iso-codes locales-all xvfb xauth imagemagick time python3
  lintian appstream desktop-file-utils mandoc bash-completion clang clang-format clang-tidy
  btrfs-progs exfat-fuse exfatprogs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
