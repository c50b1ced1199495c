#!/usr/bin/env bash
# Makes the Debian packages from the build folder as ./package does and checks them as a
# distribution would: lintian reports no error and no warning on either (its infos are shown),
# every program is hardened (PIE, RELRO, immediate binding, stack protector) and has no RUNPATH,
# in the package and in the build tree, and the -dbgsym package holds the symbols of all four.
set -euo pipefail
build=$1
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
status=0
for program in rotovane headloss Vedovez fourops; do
    for binary in "$out/root/usr/bin/$program" "$build/bin/$program"; do
        # Fortify: C++ code may make no libc call of a size known when compiling; control
        # flow protection is not among Debian 12's flags.
        hardening-check --quiet --nocfprotection --nofortify "$binary" || status=1
        if readelf -d "$binary" | grep -E 'R(UN)?PATH'; then echo "$binary has a RUNPATH"; status=1; fi
    done
done
symbols=$(dpkg-deb -c "$ddeb" | grep -c '/usr/lib/debug/\.build-id/.*\.debug$') || true
[ "$symbols" -eq 4 ] || { echo "the -dbgsym package holds $symbols symbol files, not 4"; status=1; }
[ "$status" -eq 0 ] && echo "package is lintian-clean, hardened, with debug symbols for 4 programs"
exit "$status"
