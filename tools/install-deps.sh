#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
set -euo pipefail

packages=(
    # toolchain
    g++ cmake make pkg-config ccache
    # applies the VST3 wrapper patch at configure time
    patch
    # JUCE 7.0.5 with its bundled VST3 SDK headers
    juce-modules-source juce-tools
    # what JUCE's modules compile and link against
    libfreetype-dev libasound2-dev libx11-dev libxext-dev libxrandr-dev
    libxinerama-dev libxcursor-dev libxrender-dev libpng-dev libjpeg-dev zlib1g-dev
    # tests and benchmarks
    libgtest-dev libbenchmark-dev
    # text in rendered images, and a display for GUI tests
    fonts-dejavu-core fontconfig-config xvfb xauth openbox
    # a real DAW for the host tests (headless Ardour 7 with VST3)
    ardour
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
