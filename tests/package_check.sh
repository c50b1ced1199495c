#!/usr/bin/env bash
# Makes the Debian packages from the build folder as ./package does and checks them as a
# distribution would: lintian reports no error and no warning on either (its infos are shown),
# every program is hardened (PIE, RELRO, immediate binding, stack protector) and has no RUNPATH,
# in the package and in the build tree, and the -dbgsym package holds the symbols of all four.
set -euo pipefail
build=$1  # then the programs
shift
programs=("$@")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
report=$(cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" 2>&1) || { echo "$report"; exit 1; }
deb=$(echo "$out"/hesap-araclari_*.deb)
ddeb=$(echo "$out"/hesap-araclari-dbgsym_*.ddeb)
test -f "$deb" && test -f "$ddeb" || { echo "cpack made no package and debug symbols package"; exit 1; }

lint=0
report=$(lintian --fail-on error,warning --display-info "$deb" "$ddeb" 2>&1) || lint=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$lint" -eq 0 ] || { echo "lintian reports errors or warnings (above)"; exit 1; }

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
    done
done
symbols=$(dpkg-deb -c "$ddeb" | grep -c '/usr/lib/debug/\.build-id/.*\.debug$') || true
[ "$symbols" -eq ${#programs[@]} ] || { echo "the -dbgsym package holds $symbols symbol files, not ${#programs[@]}"; status=1; }
[ "$status" -eq 0 ] && echo "package is lintian-clean, hardened, with debug symbols for ${#programs[@]} programs"
exit "$status"
