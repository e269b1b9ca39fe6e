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

# What building and testing the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ libncurses-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev tmux strace)
