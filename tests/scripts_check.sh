#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# The set-up scripts touch only what they own and say what they need: tools/in-debian leaves a
# tree folder it did not make as it is, and the package installer, without root and without
# sudo, says so in one line naming the missing packages. Run as root (as ./test is); as another
# user only the installer's case can be tried.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

if [ "$(id -u)" -eq 0 ]; then
    # A folder where the Debian 13 tree would go, holding someone's file.
    mkdir -p "$scratch/trees/trixie"
    echo keep >"$scratch/trees/trixie/notes.txt"
    status=0
    said=$(DEBIAN_TREES="$scratch/trees" "$top/tools/in-debian" 13 true 2>&1) || status=$?
    [ "$status" -ne 0 ] || fail "in-debian went on in a folder it did not make"
    grep -q "did not put there" <<<"$said" || fail "in-debian did not say why it stopped: $said"
    [ "$(cat "$scratch/trees/trixie/notes.txt" 2>/dev/null)" = keep ] || fail "in-debian removed a file not its own"
    [ "$(ls -A "$scratch/trees/trixie")" = notes.txt ] || fail "in-debian wrote into a folder not its own"
fi

# The installer as a user who is neither root nor has sudo (PATH without it), asked for a
# package that is installed and two that are not. That user runs a copy of it: the clone may be
# in a home folder no one else may enter (root's /root is mode 700).
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
mkdir -p "$scratch/bin"
for tool in bash dpkg-query grep id mktemp rm cat; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done
cp "$top/tools/ensure-packages" "$scratch/ensure-packages"
chmod -R a+rx "$scratch"
status=0
said=$(cd / && "${as_user[@]}" env -i PATH="$scratch/bin" "$scratch/bin/bash" "$scratch/ensure-packages" \
    dpkg hesap-araclari-no-such-package-a hesap-araclari-no-such-package-b 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "the installer reported success without installing"
[ "$(wc -l <<<"$said")" -eq 1 ] || fail "the installer said more than one line: $said"
grep -q "needs root or sudo" <<<"$said" || fail "the installer did not say it needs root or sudo: $said"
grep -q "hesap-araclari-no-such-package-a hesap-araclari-no-such-package-b$" <<<"$said" ||
    fail "the installer did not name the missing packages (and only them): $said"
exit "$failed"
