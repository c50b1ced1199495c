#!/usr/bin/env bash
# Installs the built programs into a scratch folder, as a package would lay them out, and checks
# that each has its program, a valid menu entry, its icon at every size, a manual page that man
# reads without a warning and a software-centre entry that appstreamcli finds valid; and that
# the package's copyright and changelog are there.
set -euo pipefail
build=$1  # then the programs
shift
programs=("$@")
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
for program in "${programs[@]}"; do
    test -x "$dest/usr/bin/$program" || { echo "missing program $program"; exit 1; }
    entry="$dest/usr/share/applications/$program.desktop"
    report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report"; exit 1; }
    if grep -q 'error' <<<"$report"; then echo "$report"; exit 1; fi
    grep -qx "Exec=$program" "$entry" || { echo "$entry: Exec is not $program"; exit 1; }
    grep -qx "Icon=$program" "$entry" || { echo "$entry: Icon is not $program"; exit 1; }
    grep -qx "StartupWMClass=$program" "$entry" || { echo "$entry: StartupWMClass is not $program"; exit 1; }
    grep -qx "StartupNotify=true" "$entry" || { echo "$entry: no StartupNotify=true"; exit 1; }
    for size in 16 32 48 64 128; do
        icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$program.png"
        test -s "$icon" || { echo "missing $icon"; exit 1; }
    done

    # The manual page, read as lintian reads it: any message from man or groff is a fault.
    page="$dest/usr/share/man/man1/$program.1.gz"
    test -s "$page" || { echo "missing $page"; exit 1; }
    report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$report" ] || { echo "$page:"; echo "$report"; exit 1; }
    whatis=$(lexgrog "$page") || { echo "$page: no name section"; exit 1; }
    grep -q ": \"$program - " <<<"$whatis" || { echo "$page: $whatis"; exit 1; }

    # The software-centre entry: valid (no error, no warning), and it names this program's
    # desktop entry and binary.
    metainfo="$dest/usr/share/metainfo/org.example.${program,,}.metainfo.xml"
    test -s "$metainfo" || { echo "missing $metainfo"; exit 1; }
    report=$(appstreamcli validate --no-net --explain "$metainfo" 2>&1) || { echo "$report"; exit 1; }
    grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$metainfo" ||
        { echo "$metainfo: launchable is not $program.desktop"; exit 1; }
    grep -q "<binary>$program</binary>" "$metainfo" || { echo "$metainfo: binary is not $program"; exit 1; }
done
doc="$dest/usr/share/doc/hesap-araclari"
test -s "$doc/copyright" || { echo "missing $doc/copyright"; exit 1; }
gzip -t "$doc/changelog.Debian.gz" || { echo "missing or broken $doc/changelog.Debian.gz"; exit 1; }
echo "installed layout of ${#programs[@]} programs is complete"
