#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the package, the benchmarks and the fuzz
# targets need, and Liquibase (the reader of the changelogs, from the npm registry, run by the
# tests on Debian's Java runtime); skips what is already present.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-translations-l10n
  libpugixml-dev libcurl4-openssl-dev libsqlite3-dev libgit2-dev libssh2-1-dev git
  libgtest-dev libgmock-dev
  libxml2-dev libxml2-utils sqlite3
  libpq-dev postgresql
  apache2 libapache2-mod-svn subversion openssh-server
  xvfb xauth
  openssl
  dpkg-dev file lintian desktop-file-utils appstream man-db bash-completion
  default-jre-headless
  clang libclang-rt-14-dev clang-format
  hyperfine
)
# npm comes with Node.js where that is installed from elsewhere; Debian's own otherwise.
command -v npm >/dev/null || packages+=(npm)
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Liquibase 3.10, the newest 3.x the npm registry carries (nearest the 3.1 schema we write), with the
# Java archives it needs; the tests find it under npm's global folder.
liquibase_version=3.10.6
if ! grep -qs "\"version\": \"$liquibase_version\"" "$(npm root -g)/liquibase/package.json"; then
  echo "Installing: liquibase@$liquibase_version (npm)"
  $SUDO npm install -g --no-audit --no-fund --loglevel=error "liquibase@$liquibase_version"
fi
