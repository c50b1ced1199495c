# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# Sourced by the root scripts (run, test, bench, package, screenshots, tools/stress), from the
# repository's top folder: the list of programs, the Debian packages, and the one way to build.
source tools/packages.sh
mapfile -t programs <tools/programs

# The program of that name, in the case its file has: canonical_program vedovez -> Vedovez.
canonical_program() {
    local program
    for program in "${programs[@]}"; do
        [ "${program,,}" = "${1,,}" ] && { echo "$program"; return 0; }
    done
    return 1
}

# Installs the packages of the named lists (build, test, package_build, package_check) and any
# packages given by name after "--".
need_packages() {
    local wanted=() list
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        list="${1}_packages[@]"
        wanted+=("${!list}")
        shift
    done
    [ "${1:-}" = "--" ] && shift
    tools/ensure-packages "${wanted[@]}" "$@"
}

# Installs the packages debian/control's Build-Depends names that are missing (dpkg-dev's
# dpkg-checkbuilddeps tells which), through tools/ensure-packages: the first of alternatives,
# without their versions.
need_build_dependencies() {
    local unmet
    unmet=$(dpkg-checkbuilddeps 2>&1 | sed -n 's/^.*[Uu]nmet build dependencies: //p') || true
    [ -n "$unmet" ] || return 0
    unmet=$(sed -E 's/ *\([^)]*\)//g; s/ *\[[^]]*\]//g; s/ *<[^>]*>//g; s/ *\| *[^ ]+//g; s/:[a-z0-9]+//g' <<<"$unmet")
    # shellcheck disable=SC2086  # one package a word
    tools/ensure-packages $unmet
}

# build_tree <folder> [<target>...] [-- <cmake configure options>...]
# Configures the folder (RelWithDebInfo unless the options say otherwise) and builds the targets
# given, or everything, with every core. Compiler messages go to standard error; how far the
# build is, one line (tools/progress).
build_tree() {
    local folder=$1 targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=(--target "$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    # Qt's build tools (moc, rcc) warn in four lines each where the session's character type
    # is not UTF-8 (LANG unset, say): they run in one that is.
    local utf8=()
    [[ "$(locale charmap 2>/dev/null)" == UTF-8 ]] || utf8=(env LC_ALL=C.UTF-8)
    "${utf8[@]}" cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    "${utf8[@]}" cmake --build "$folder" --parallel "$(nproc)" "${targets[@]}" | tools/progress "Building in $folder/"
}

# changelog_on_top <version> <distribution> <line> <changelog> [<built on>]
# Writes to standard output the changelog with an entry of that version on top, its one item
# the text given (folded to the changelog's width), dated one second after the entry below it: the packages' build time
# (SOURCE_DATE_EPOCH) is then the source's own, whatever day they are built.
changelog_on_top() {
    local time
    time=$(($(dpkg-parsechangelog -l "$4" -STimestamp) + 1))
    echo "$(dpkg-parsechangelog -l "$4" -SSource) ($1) $2; urgency=medium"
    echo
    fold -s -w 74 <<<"$3" | sed 's/ *$//; 1s/^/  * /; 2,$s/^/    /'
    echo
    echo " -- $(dpkg-parsechangelog -l "$4" -SMaintainer)  $(LC_ALL=C date -u -R -d "@$time")"
    echo
    cat "$4"
}
