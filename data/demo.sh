#!/usr/bin/env bash
# demo.sh <build>/ZOTA5: makes a demo drawing directory in <build>/demo and opens the editor
# on it in a window. Without a display it plays a short tour headless instead and prints the
# pictures it took.
set -euo pipefail
product=$(cd "${1:?usage: demo.sh <build>/ZOTA5}" && pwd)
build=$(dirname "$product")
source_dir=$(cd "$(dirname "$0")" && pwd)/demo
demo=$build/demo

rm -rf "$demo"
mkdir -p "$demo"
"$build/demo-tools/make_demo" "$demo"
cp "$source_dir/FORM.DBD" "$demo/FORM.DBD"
cd "$demo"
echo "demo.sh: demo drawing directory $demo"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "demo.sh: opening the editor; right-click a menu entry to choose it, Ctrl+End saves and leaves"
    exec "$product/zota"
fi

echo "demo.sh: no display; playing the tour headless"
ZOTA_SCREEN=headless "$product/zota" --script "$source_dir/tour.txt"
for shot in "$demo"/[0-9]*.png; do
    echo "$shot"
done
