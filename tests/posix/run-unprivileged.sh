#!/usr/bin/env bash
# Runs the POSIX layer's tests as the unprivileged user nobody, from a copy of the test
# program in a folder that user can reach. Exits 77 (skipped) when not run as root, since
# then the plain run already is unprivileged.   run-unprivileged.sh TEST_PROGRAM
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "not root: the plain run covers an unprivileged user"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$1" "$work/tests"
chmod 755 "$work/tests"
cd "$work"
# TMPDIR for the test's own folders; a sanitized build finds its options in the environment
# (no leak suppressions: these tests load no library that needs them).
exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
  env TMPDIR=/tmp HOME="$work" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$work/tests"
