#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
# SPDX-License-Identifier: MIT
# tools/version on a small repository of its own, through a release's life: no tag, the tag, a
# commit after it, a change not committed, a commit of debian/ alone, project() raised. Each
# version must sort after the one before and before the next release, the same from a clone and
# from a git archive tarball; and tools/orig-tarball names a tarball the release's only from the
# tag's tree.
set -euo pipefail
top=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
repo=$scratch/repo/src
mkdir -p "$repo/tools" "$repo/debian"
cp "$top/tools/version" "$top/tools/tree-stamp" "$top/tools/orig-tarball" "$repo/tools/"
cp "$top/.gitattributes" "$repo/"
cd "$repo"
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.org GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.org
git init -q
project() { echo "project(suite VERSION $1 LANGUAGES CXX)" >CMakeLists.txt; }
commit() { git add -A && git commit -qm "$1"; }
printf 'hesap-araclari (1.1-1) unstable; urgency=medium\n\n  * Release.\n\n -- T <t@example.org>  Tue, 05 Jan 2027 00:00:00 +0000\n' \
    >debian/changelog
project 1.1
echo a >file
commit first
status=0
fail() { echo "FAIL: $*"; status=1; }
# check <case> <version wanted, as a pattern>: the clone's and the tarball's version.
previous=1.0
check() {
    local got archived
    got=$(tools/version)
    [[ "$got" == $2 ]] || fail "$1: version $got, not $2"
    rm -rf "$scratch/archive" && mkdir "$scratch/archive"
    git archive HEAD | tar -x -C "$scratch/archive"
    archived=$(cd "$scratch/archive" && bash tools/version)
    if [ -z "$(git status --porcelain --untracked-files=no)" ] && [ "$archived" != "$got" ]; then
        fail "$1: the tarball's version $archived is not the clone's $got"
    fi
    dpkg --compare-versions "$got" gt "$previous" || fail "$1: $got does not sort after $previous"
    dpkg --compare-versions "$got" lt 1.3 || fail "$1: $got does not sort before the release 1.3"
    echo "$1: $got"
    previous=$got
}
check "no tag yet" '1.1~g[0-9a-f]*'
git tag -a v1.1 -m 1.1
check "the tag" 1.1
[ "$(tools/orig-tarball 2>/dev/null)" = ../hesap-araclari_1.1.orig.tar.gz ] || fail "the tag's tarball is not 1.1's"
echo b >file
# Counted from a commit made of the change (HEAD and the index its parents): after 1.1, and
# another version for each change.
check "a change not committed" '1.1+2.g[0-9a-f]*'
dirty=$previous
echo b2 >file
[ "$(tools/version)" != "$dirty" ] || fail "two changes not committed share the version $dirty"
[ "$(tools/version --upstream)" = 1.1 ] || fail "the upstream tarball's version took in an uncommitted change"
git checkout -q file
previous=1.1
echo 'more' >>debian/changelog
commit "debian alone"
check "a commit of debian/ alone" '1.1+1.g[0-9a-f]*'
[ "$(tools/version --upstream)" = 1.1 ] || fail "a commit of debian/ alone changed the upstream version"
echo c >file
commit after
check "a commit after the tag" '1.1+2.g[0-9a-f]*'
# The release's name for the tarball of another tree: neither made nor overwritten.
made=$(tools/orig-tarball 2>/dev/null)
[ "$made" != ../hesap-araclari_1.1.orig.tar.gz ] || fail "a tree after the tag made 1.1's tarball"
project 1.2
commit "towards 1.2"
check "project() raised" '1.2~3.g[0-9a-f]*'
git tag -a v1.2 -m 1.2
check "the next tag" 1.2
echo other >../hesap-araclari_1.2.orig.tar.gz
if tools/orig-tarball >/dev/null 2>&1; then fail "a tarball of 1.2 of another tree was there, and orig-tarball went on"; fi
[ "$(cat ../hesap-araclari_1.2.orig.tar.gz)" = other ] || fail "a tarball of 1.2 already there was replaced"
exit "$status"
