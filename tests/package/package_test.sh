#!/usr/bin/env bash
# Builds the Debian package as a user would (a Release build of its own),
# checks its file list and control fields, unpacks it under a temporary root
# and runs what it installed: the program in tmux from an empty folder
# (korvelin_installed_tests) and the manual page through man.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR INSTALLED_TESTS
set -euo pipefail
source_dir=$1
build=$2
installed_tests=$3

fail() {
  echo "package_test: $*" >&2
  exit 1
}

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKORVELIN_TESTS=OFF -DKORVELIN_SANITIZE=OFF >/dev/null
cmake --build "$build" --target korvelin korvelin_man_page
rm -f "$build"/korvelin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/korvelin_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# The files and where they go, owned by root, the program executable.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ {print $1, $2, $6}' <<<"$listing" | sort)
expected="-rw-r--r-- root/root ./usr/share/doc/korvelin/README.md
-rw-r--r-- root/root ./usr/share/doc/korvelin/RELIABILITY.md
-rw-r--r-- root/root ./usr/share/man/man1/korvelin.1.gz
-rw-r--r-- root/root ./usr/lib/korvelin/korvelin-pdf.so
-rwxr-xr-x root/root ./usr/bin/korvelin"
for rev in "$source_dir"/data/*.REV; do
  expected+=$'\n'"-rw-r--r-- root/root ./usr/share/korvelin/$(basename "$rev")"
done
expected=$(sort <<<"$expected")
if [ "$files" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$files") >&2 || true
  fail "the package's files differ from the install layout (- expected, + found)"
fi
[ "$(grep -c '\.REV$' <<<"$files")" -eq 16 ] || fail "not sixteen description files"

root=$(mktemp -d /tmp/korvelin-package.XXXXXX)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
program="$root/usr/bin/korvelin"

# Control fields: an honest Depends line (the PDF module's libraries and the
# C library, whatever the program's own link), lp and the PDF's font
# recommended, the version the program reports.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libcairo2 libfontconfig1 fonts-dejavu-core; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: '$depends'"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "cups-client, cups-ipp-utils" ] ||
  fail "Recommends is not cups-client, cups-ipp-utils: $(dpkg-deb -f "$deb" Recommends)"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$program" --version)" = "korvelin $version" ] || fail "--version does not say $version"

# Installed stripped: no symbol table, no debugging sections.
if readelf -S -W "$program" | grep -q -E ' \.(symtab|debug_[a-z]+) '; then
  fail "the installed program is not stripped"
fi
echo "installed program: $(stat -c %s "$program") bytes"

# The manual page, found by name under the unpacked root.
page=$(MANPATH="$root/usr/share/man" MANWIDTH=80 man -P cat korvelin 2>&1) ||
  fail "man korvelin failed: $page"
grep -q '^KORVELIN(1)' <<<"$page" || fail "man korvelin shows no KORVELIN(1) page"
grep -q '^EXIT STATUS' <<<"$page" || fail "the manual page has no EXIT STATUS"

KORVELIN_INSTALLED_ROOT="$root" "$installed_tests"
