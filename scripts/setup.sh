#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the main job need. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config python3 dpkg-dev lld
    clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsqlite3-dev libssl-dev libxlsxwriter-dev
    postgresql-15 postgresql-client-15 libpq-dev openssl
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation fonts-dejavu-core poppler-utils libpoppler-cpp-dev qt6-translations-l10n
    xvfb xauth
    cups-daemon cups-client libcups2-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
