#!/usr/bin/env bash
# Runs a command with HOME in a fresh temporary folder, so that a hosted
# plug-in (or a DAW) reads and writes no real user's files.
set -euo pipefail

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
"$@"
