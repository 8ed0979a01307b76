#!/usr/bin/env bash
# Sets up a Debian 12 machine for Vellumet, builds it, then either starts the
# program ("run") or runs the whole test suite ("test").
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
action=${1:-run}

packages=(
    g++ cmake ninja-build pkg-config git
    qt6-base-dev qt6-multimedia-dev qt6-httpserver-dev qt6-websockets-dev libgl-dev libzip-dev libpoppler-qt6-dev
    ghostscript openjdk-17-jdk-headless
    aapt zipalign apksigner adb libsmali-java android-framework-res dexdump
    protobuf-compiler libprotobuf-dev
    chromium fonts-dejavu-core zip unzip openssl xvfb xauth
)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The reader's PDF renderer and the browser test driver come from npm.
if [[ -f "$root/package-lock.json" ]]; then
    (cd "$root" && npm ci --no-audit --no-fund)
fi

cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" -j"$(nproc)"

case "$action" in
run)
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
        echo "No display found: starting on Qt's offscreen platform (nothing will be visible)."
        export QT_QPA_PLATFORM=offscreen
    fi
    exec "$build/bin/vellumet"
    ;;
test)
    cd "$build"
    exec ctest --output-on-failure -j2
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
