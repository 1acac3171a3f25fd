#!/usr/bin/env bash
# Installs every Debian package the build needs, and the packages named as
# arguments (a script's own extras). Idempotent, no prompts.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config ccache mold
  libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libssl-dev
  libqrencode-dev libzbar-dev libcairo2-dev libjpeg-dev libpng-dev
  libgtest-dev libgmock-dev libboost-dev
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup.sh: installing ${missing[*]} …"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
