#!/usr/bin/env bash
# Builds the plug-in and renders the demo signal through it into a WAV file.
set -euo pipefail

cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS=time_macros
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target k36_render K36Orlecant_VST3 K36Orlecant_Standalone
./build/tools/render/k36_render "${1:-k36-demo.wav}"
