# Sourced by the build scripts: makes sure the Debian packages they need are
# installed, installing them when run as root, else naming what is missing.
# Usage: ensure_packages pkg...
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "Installing: ${missing[*]}" >&2
    if ! { apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
           { apt-get update >/dev/null 2>&1 &&
             DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }; }; then
      echo "Could not install: ${missing[*]}" >&2
      return 1
    fi
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# What building and testing the program needs. The PDF module is built
# against cairo, fontconfig and FreeType, found through pkg-config.
BUILD_PACKAGES=(cmake ninja-build g++ libncurses-dev)
BUILD_PACKAGES+=(pkg-config libcairo2-dev libfontconfig-dev libfreetype-dev)
# What the built program needs at run time beyond its libraries: the PDF
# copy's font.
RUN_PACKAGES=(fonts-dejavu-core)
# locales: the locale sources from which the tests build ISO-8859-1 and
# ISO-8859-15 locales with localedef.
TEST_PACKAGES=(libgtest-dev libgmock-dev tmux strace locales)
# The format check of the code.
TEST_PACKAGES+=(clang-format)
# The installed-program tests: the manual page linters, man itself, and what
# builds, lints and unpacks the Debian package (dpkg-shlibdeps is in dpkg-dev).
TEST_PACKAGES+=(mandoc groff-base man-db dpkg-dev binutils lintian)
# The private-spooler test (tests/cups/print_through_cups.sh), which installs
# these itself so that the system's own cupsd is not started: the spooler
# and its clients, cups-filters' Generic PDF Printer driver, ipptool (which
# the program asks a queue's formats with), Ghostscript to make a PDF and
# poppler's pdftotext to read the printed one.
SPOOLER_TEST_PACKAGES=(cups cups-client cups-filters cups-ipp-utils ghostscript poppler-utils)
# The PDF tests: its font, and qpdf and poppler's tools to read it back.
TEST_PACKAGES+=(fonts-dejavu-core qpdf poppler-utils)

# What the fuzz targets need besides the build packages: clang and its
# libFuzzer runtime (libclang-rt-dev pulls in the one of Debian's clang).
FUZZ_PACKAGES=(clang libclang-rt-dev)

# Whether clang++ can build and link a libFuzzer target with the sanitizers.
fuzzer_links() {
  command -v clang++ >/dev/null || return 1
  local dir status=0
  dir=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    > "$dir/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 ||
    status=$?
  rm -rf "$dir"
  return $status
}

# Makes sure clang++ can link libFuzzer targets: installs clang and the
# runtime when run as root, else names the packages. A clang++ of another
# version than Debian's default needs the runtime of its own version.
ensure_fuzzer_toolchain() {
  fuzzer_links && return 0
  ensure_packages "${FUZZ_PACKAGES[@]}" || return 1
  fuzzer_links && return 0
  local version
  version=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  ensure_packages "libclang-rt-${version:-14}-dev" || return 1
  if ! fuzzer_links; then
    echo "clang++ cannot link -fsanitize=fuzzer,address,undefined even with" \
      "libclang-rt-${version:-14}-dev installed" >&2
    return 1
  fi
}
