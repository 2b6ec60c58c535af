#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the package, the benchmarks and the fuzz
# targets need; skips those already present.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-translations-l10n
  libpugixml-dev libcurl4-openssl-dev libsqlite3-dev
  libgtest-dev libgmock-dev
  libxml2-utils sqlite3
  libpq-dev postgresql
  apache2 libapache2-mod-svn subversion
  xvfb xauth
  openssl
  dpkg-dev file lintian desktop-file-utils appstream man-db bash-completion
  clang libclang-rt-14-dev clang-format
  hyperfine
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
