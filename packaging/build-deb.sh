#!/usr/bin/env bash
# Builds the Debian package from the release build (build-release/) and checks it: the programs,
# the module and the desktop entry are in it, and its Depends line holds the Qt libraries the
# programs link and the report's font. Prints the package's path last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build=$root/build-release
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DR207_BENCH=OFF > /dev/null
cmake --build "$build" --target r207host orvexdb soapcontracts -j "$(nproc)"
(cd "$build" && cpack -G DEB > /dev/null)
package=$(ls -t "$build"/r207_*.deb | head -1)

fail() { echo "FAIL: $package: $*" >&2; exit 1; }
files=$(dpkg-deb -c "$package")
for file in ./usr/bin/r207host ./usr/bin/orvexdb ./usr/bin/soapcontracts ./usr/lib/r207/libR207.so \
            ./usr/share/applications/r207host.desktop; do
    grep -q " $file\$" <<< "$files" || fail "lacks $file"
done
depends=$(dpkg-deb -f "$package" Depends)
for dependency in fonts-liberation qt6-translations-l10n libqt6widgets6 libqt6printsupport6 libsqlite3-0; do
    grep -q "\b$dependency\b" <<< "$depends" || fail "Depends lacks $dependency: $depends"
done
echo "$package"
