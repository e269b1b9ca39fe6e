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
cmake --build "$build"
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
-rw-r--r-- root/root ./usr/share/doc/korvelin/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/korvelin/copyright
-rw-r--r-- root/root ./usr/share/man/man1/korvelin.1.gz
-rw-r--r-- root/root ./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/korvelin/korvelin-pdf.so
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

# Linked as Debian programs are: against the shared libraries, hardened
# (position-independent, relocations read-only and bound at start, stack
# protector, checked C library calls), every library found.
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
for library in libc.so.6 libstdc++.so.6 libtinfo.so.6; do
  grep -q -F "$library" <<<"$needed" || fail "the program does not load $library: $needed"
done
readelf -h "$program" | grep -q 'Type:.*DYN' || fail "the program is not position-independent"
readelf -l -W "$program" | grep -q GNU_RELRO || fail "the program has no read-only relocations"
readelf -d "$program" | grep -q 'FLAGS.*NOW' || fail "the program's symbols are not bound at start"
symbols=$(readelf --dyn-syms -W "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
grep -q -E '__[a-z_]+_chk@' <<<"$symbols" || fail "the program calls no checked C library function"
if ldd "$program" | grep -q 'not found'; then
  fail "a library of the program is missing: $(ldd "$program")"
fi

# Control fields: Depends from dpkg-shlibdeps for those libraries and the PDF
# module's, and the PDF copy's font; lp recommended; the version the program reports; the
# project as maintainer, as in the changelog.
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(sed -e 's/ *([^)]*)//g' -e 's/, */\n/g' <<<"$depends")
for package in libc6 libstdc++6 libtinfo6 libcairo2 libfontconfig1 fonts-dejavu-core; do
  grep -q -x -F "$package" <<<"$depended" || fail "Depends names no $package: '$depends'"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "cups-client, cups-ipp-utils" ] ||
  fail "Recommends is not cups-client, cups-ipp-utils: $(dpkg-deb -f "$deb" Recommends)"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$program" --version)" = "korvelin $version" ] || fail "--version does not say $version"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
grep -q '^The Korvelin developers <' <<<"$maintainer" || fail "Maintainer is not the project: $maintainer"
grep -q -i -E '@(.*\.)?example\.(com|org|net)>' <<<"$maintainer" &&
  fail "Maintainer has a placeholder address: $maintainer"

# The changelog of a native package, compressed without a time stamp, its
# latest entry the package's version, every entry signed by the maintainer.
doc="$root/usr/share/doc/korvelin"
changelog=$(mktemp)
gzip -d -c "$doc/changelog.gz" >"$changelog" || fail "changelog.gz is not gzip"
[ "$(od -A n -t u4 -j 4 -N 4 "$doc/changelog.gz" | tr -d ' ')" = 0 ] ||
  fail "changelog.gz carries a time stamp"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] ||
  fail "the changelog's latest entry is not $version"
[ "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" = "$maintainer" ] ||
  fail "the changelog's latest entry is not signed by $maintainer"
entries=$(grep -c '^korvelin (' "$changelog")
[ "$entries" -ge 2 ] || fail "the changelog has $entries entries"
signers=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$changelog" | sort -u)
[ "$signers" = "$maintainer" ] || fail "changelog entries signed by: $signers"
rm -f "$changelog"

# The copyright file: machine-readable, and its licence the one in LICENSE.
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  "$doc/copyright" || fail "the copyright file is not machine-readable"
grep -q '^Copyright: .*The Korvelin developers$' "$doc/copyright" ||
  fail "the copyright file names no copyright holder"
licence_in_copyright=$(awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" }
  END { printf "%s", text }' "$doc/copyright" | sed -e 's/^ //' -e 's/^\.$//' | tr -s ' \n' ' ')
licence_file=$(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" | tr -s ' \n' ' ')
[ "$licence_in_copyright" = "$licence_file" ] ||
  fail "the copyright file's licence differs from LICENSE"
grep -q '^Copyright (c) [0-9]* The Korvelin developers$' "$source_dir/LICENSE" ||
  fail "LICENSE names no copyright holder"

# No error and no warning from lintian, with no overrides to lean on.
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $lint"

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
