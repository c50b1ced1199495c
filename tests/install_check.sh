#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# Installs the built programs into a scratch folder, as a package would lay them out, and checks
# that each has its program, a valid menu entry in English with Turkish beside it, its icon at
# every size, manual pages in English and Turkish that man reads without a warning and a
# software-centre entry, named by the developer id, that appstreamcli finds valid; and that
# nothing else is installed (a distribution adds its own copyright and changelog).
set -euo pipefail
build=$1  # then the programs
shift
programs=("$@")
developer_id=$(sed -n 's/^DEVELOPER_ID:STRING=//p' "$build/CMakeCache.txt")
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
    for key in Name GenericName Comment; do
        grep -q "^$key=" "$entry" || { echo "$entry: no $key"; exit 1; }
    done
    for key in GenericName Comment Keywords; do
        grep -q "^$key\[tr\]=" "$entry" || { echo "$entry: no Turkish $key"; exit 1; }
    done
    for size in 16 32 48 64 128; do
        icon="$dest/usr/share/icons/hicolor/${size}x${size}/apps/$program.png"
        test -s "$icon" || { echo "missing $icon"; exit 1; }
    done

    # The manual pages, read as lintian reads them: any message from man or groff is a fault.
    for page in "$dest/usr/share/man/man1/$program.1" "$dest/usr/share/man/tr/man1/$program.1"; do
        test -s "$page" || { echo "missing $page"; exit 1; }
        report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$report" ] || { echo "$page:"; echo "$report"; exit 1; }
        whatis=$(lexgrog "$page") || { echo "$page: no name section"; exit 1; }
        grep -q ": \"$program - " <<<"$whatis" || { echo "$page: $whatis"; exit 1; }
    done
    grep -q '^\.SH NAME$' "$dest/usr/share/man/man1/$program.1" || { echo "$program.1 is not in English"; exit 1; }

    # The software-centre entry: valid (no error, no warning), its id the developer's, an English
    # summary with a Turkish one, and it names this program's desktop entry and binary.
    metainfo="$dest/usr/share/metainfo/$developer_id.${program,,}.metainfo.xml"
    test -s "$metainfo" || { echo "missing $metainfo"; exit 1; }
    report=$(appstreamcli validate --pedantic --no-net --explain "$metainfo" 2>&1) || { echo "$report"; exit 1; }
    grep -q "<id>$developer_id.${program,,}</id>" "$metainfo" || { echo "$metainfo: id is not $developer_id.${program,,}"; exit 1; }
    grep -q '<summary xml:lang="tr">' "$metainfo" || { echo "$metainfo: no Turkish summary"; exit 1; }
    grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$metainfo" ||
        { echo "$metainfo: launchable is not $program.desktop"; exit 1; }
    grep -q "<binary>$program</binary>" "$metainfo" || { echo "$metainfo: binary is not $program"; exit 1; }
done
unexpected=$(cd "$dest/usr" && find . -mindepth 2 -maxdepth 2 -type d | grep -vxE './share/(applications|icons|man|metainfo)') || true
[ -z "$unexpected" ] || { echo "installed beyond the programs and their files: $unexpected"; exit 1; }
echo "installed layout of ${#programs[@]} programs is complete"
