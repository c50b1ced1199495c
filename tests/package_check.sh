#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# Builds the Debian packages as ./package does, from the source folder's files, and checks them
# as a distribution would: lintian (--pedantic) reports no error and no warning on the .changes,
# every program is hardened (PIE, RELRO, immediate binding, stack protector, control flow
# protection) and has no RUNPATH, in the package and in the build tree, the -dbgsym package holds
# the symbols of all four, the menu entries and software-centre entries are valid, the manual
# pages read without a warning, and no program carries a copy of Qt's translation.
set -euo pipefail
source=$1 build=$2  # then the programs
shift 2
programs=("$@")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The folder holds someone's files, named as ./package's own might be: it leaves them as they are.
mkdir "$out/hesap-araclari-1.0"
echo notes >"$out/hesap-araclari-1.0/notes.txt"
echo tarball >"$out/hesap-araclari_1.0.orig.tar.gz"
echo other >"$out/hesap-araclari_0.9-1_amd64.deb"
theirs() { cat "$out/hesap-araclari-1.0/notes.txt" "$out/hesap-araclari_1.0.orig.tar.gz" "$out/hesap-araclari_0.9-1_amd64.deb"; }
# A file of a name ./package writes, not made by it: it stops, says so, and leaves it.
echo log >"$out/build.log"
# The tests that the package's build would run are this suite's own: they run once, here.
export DEB_BUILD_OPTIONS=nocheck
status=0
said=$("$source/package" "$out" 2>&1) || status=$?
[ "$status" -ne 0 ] || { echo "./package went on over a build.log not its own"; exit 1; }
grep -q "build.log, not made by ./package" <<<"$said" || { echo "./package did not name what is in the way: $said"; exit 1; }
[ "$(cat "$out/build.log")" = log ] || { echo "./package replaced a build.log not its own"; exit 1; }
rm "$out/build.log"
report=$("$source/package" "$out" 2>&1) || { echo "$report"; exit 1; }
echo "$report"
[ "$(theirs)" = "$(printf 'notes\ntarball\nother')" ] || { echo "./package changed or removed files not its own"; exit 1; }
rm "$out/hesap-araclari_0.9-1_amd64.deb"
deb=$(echo "$out"/hesap-araclari_*.deb)
dbgsym=$(echo "$out"/hesap-araclari-dbgsym_*.deb)
test -f "$deb" && test -f "$dbgsym" || { echo "no package and debug symbols package"; exit 1; }

dpkg-deb -x "$deb" "$out/root"
# Fortify: C++ code may make no libc call of a size known when compiling. Control flow
# protection: the C library's start files on Debian 12 and 13 carry no IBT/SHSTK note, so no
# program linked with them is marked (Debian's own /usr/bin/ls is not), and hardening-check
# cannot see it; that our code is built with it shows in its endbr64 instructions, checked
# below. Branch protection is for arm64: devscripts 2.25 asks for it on every processor.
skip=(--nofortify --nocfprotection)
grep -q nobranchprotection "$(command -v hardening-check)" && skip+=(--nobranchprotection)
status=0
for program in "${programs[@]}"; do
    for binary in "$out/root/usr/bin/$program" "$build/bin/$program"; do
        hardening-check --quiet "${skip[@]}" "$binary" || status=1
        if [ "$(uname -m)" = x86_64 ] && [ "$(objdump -d --no-show-raw-insn "$binary" | grep -c endbr64)" -eq 0 ]; then
            echo "$binary is built without control flow protection (no endbr64)"
            status=1
        fi
        if readelf -d "$binary" | grep -E 'R(UN)?PATH'; then echo "$binary has a RUNPATH"; status=1; fi
        # A translation file (.qm) begins with these bytes wherever it is stored.
        if LC_ALL=C grep -qaP '\x3c\xb8\x64\x18\xca\xef\x9c\x95' "$binary"; then
            echo "$binary carries a copy of a Qt translation"
            status=1
        fi
    done
    report=$(desktop-file-validate "$out/root/usr/share/applications/$program.desktop" 2>&1) ||
        { echo "$report"; status=1; }
    for page in "$out/root/usr/share/man/man1/$program.1.gz" "$out/root/usr/share/man/tr/man1/$program.1.gz"; do
        report=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
            report+=" (man failed)"
        [ -z "$report" ] || { echo "$page: $report"; status=1; }
    done
done
for metainfo in "$out"/root/usr/share/metainfo/*.metainfo.xml; do
    report=$(appstreamcli validate --pedantic --no-net --explain "$metainfo" 2>&1) || { echo "$report"; status=1; }
done
symbols=$(dpkg-deb -c "$dbgsym" | grep -c '/usr/lib/debug/\.build-id/.*\.debug$') || true
[ "$symbols" -eq ${#programs[@]} ] || { echo "the -dbgsym package holds $symbols symbol files, not ${#programs[@]}"; status=1; }
[ "$status" -eq 0 ] && echo "package is lintian-clean, hardened, with debug symbols for ${#programs[@]} programs"
exit "$status"
