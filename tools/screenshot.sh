#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window under Xvfb, showing the preview of a sample folder in
# which one pair would be skipped (a name listed twice), marked, with the status line under it.
#
#     tools/screenshot.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program="$build/app/vuvavir"
[ -x "$program" ] || { echo "build the program first: $program is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/Holiday 2026"
for n in 1 2 3 4 5 6 7 8 9 10 11 12; do : > "$work/Holiday 2026/IMG_$n.jpg"; done
printf '%s\n' "Arrival.jpg" "Harbour at dawn.jpg" "Old town.jpg" "Market.jpg" "Lighthouse.jpg" \
  "Cliff walk.jpg" "Beach.jpg" "Sunset.jpg" "Dinner.jpg" "Night boats.jpg" "Beach.jpg" \
  "Home again.jpg" > "$work/names.txt"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1000x700x24 -nolisten tcp &
xvfb=$!
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" open "$work/Holiday 2026" "$work/names.txt" &
app=$!
sleep 3
mkdir -p docs
DISPLAY=$display import -window root "$work/screen.png"
# The window sits at the top left of the otherwise empty screen.
convert "$work/screen.png" -crop 780x560+0+0 +repage docs/screenshot.png
echo "wrote docs/screenshot.png"
