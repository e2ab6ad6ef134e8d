#!/usr/bin/env bash
# Runs ardour-session.lua in a headless Ardour 7 against the given .vst3 bundle,
# with HOME in a temporary folder (Ardour's cache and config land there).
set -euo pipefail

bundle="$(cd "$1" && pwd)"
script="$(cd "$(dirname "$0")" && pwd)/ardour-session.lua"
libs=/usr/lib/ardour7

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
cd "$home"

# Ardour's Lua reads only its plug-in cache: scan the bundle into it first.
mkdir -p "$home/.vst3"
ln -s "$bundle" "$home/.vst3/$(basename "$bundle")"
# On a busy machine the scanner can die before it writes the cache; without
# that file the session cannot find the plug-in, so scan until it is there.
for attempt in 1 2 3; do
    LD_LIBRARY_PATH="$libs" "$libs/ardour-vst3-scanner" -f "$home/.vst3/$(basename "$bundle")" \
        && compgen -G "$home/.cache/ardour7/vst/*.v3i" > /dev/null && break
    echo "scan attempt $attempt wrote no plug-in cache"
    [ "$attempt" -lt 3 ] || exit 1
done

LD_LIBRARY_PATH="$libs" timeout 120 ardour7-lua "$script"
