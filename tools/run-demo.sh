#!/usr/bin/env bash
# Builds the plug-in and a small VST3 host, loads the VST3 bundle in that host
# and renders the demo signal through it into a WAV file (default
# k36-demo.wav in the current folder). Further arguments set parameters by
# name, as a host would type them: Bass=0.5 Treble=-0.2 Load=2.5 Circuit=1957
set -euo pipefail

output="${1:-k36-demo.wav}"
case "$output" in
    /*) ;;
    *) output="$(pwd)/$output" ;;
esac
shift || true
if [ "$#" -eq 0 ]; then
    set -- Bass=0.4 Treble=0.25 Shelf=0.3 Load=2.5 Circuit=1957
fi

cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS=time_macros
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target k36_vst3host K36Orlecant_VST3 K36Orlecant_Standalone

./build/tools/vst3host/k36_vst3host_artefacts/Release/k36_vst3host render \
    "build/K36Orlecant_artefacts/Release/VST3/K36 Orlecant.vst3" "$output" "$@"
