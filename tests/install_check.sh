#!/usr/bin/env bash
# Installs the built programs into a scratch folder, as a package would lay them out, and checks
# that each has its program, a valid menu entry and its icon at every size.
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
for program in rotovane headloss Vedovez fourops; do
    test -x "$dest/usr/bin/$program" || { echo "missing program $program"; exit 1; }
    entry="$dest/usr/share/applications/$program.desktop"
    report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
    if grep -q 'error' <<<"$report"; then echo "$report"; exit 1; fi
    grep -qx "Exec=$program" "$entry" || { echo "$entry: Exec is not $program"; exit 1; }
    grep -qx "Icon=$program" "$entry" || { echo "$entry: Icon is not $program"; exit 1; }
    for size in 16 32 48 64 128; do
        icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$program.png"
        test -s "$icon" || { echo "missing $icon"; exit 1; }
    done
done
echo "installed layout of 4 programs is complete"
