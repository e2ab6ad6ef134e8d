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
LD_LIBRARY_PATH="$libs" "$libs/ardour-vst3-scanner" -f "$home/.vst3/$(basename "$bundle")"

LD_LIBRARY_PATH="$libs" timeout 120 ardour7-lua "$script"
