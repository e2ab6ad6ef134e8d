#!/usr/bin/env bash
# Runs the layering check on one-file trees, so a check that stops seeing
# includes (and so passes everything) fails here.
# Usage: check-layering-cases.sh <path to check-layering.sh>
set -uo pipefail

checker="$1"
failures=0

# file in the tree | include it makes | expected: ok or broken
cases=(
    "presets/A.cpp|core/ParamIDs.h|ok"
    "presets/A.cpp|processor/PluginProcessor.h|broken"
    "platform/A.cpp|core/ParamIDs.h|broken"
    "midi/A.h|midi/ui/MidiMapManagePanel.h|broken"
    "midi/ui/A.cpp|midi/MidiMap.h|ok"
    "editor/widgets/A.cpp|editor/PluginEditor.h|broken"
    "editor/A.cpp|editor/widgets/UiPalette.h|ok"
    "browser/A.cpp|editor/PluginEditor.h|broken"
    "processor/PluginProcessor.cpp|editor/PluginEditor.h|ok"
    "processor/ProcessorState.cpp|editor/PluginEditor.h|broken"
    "processor/PluginProcessor.cpp|editor/EditorTexts.h|broken"
    "scope/A.cpp|engine/K36Engine.h|ok"
    "engine/A.cpp|juce_core/juce_core.h|ok"
)

for c in "${cases[@]}"; do
    IFS='|' read -r file include expected <<< "$c"
    tree="$(mktemp -d)"
    mkdir -p "$tree/$(dirname "$file")"
    printf '#pragma once\n\n#include "%s"\n' "$include" > "$tree/$file"

    output="$(bash "$checker" "$tree")"
    rc=$?
    rm -rf "$tree"

    if [ "$expected" = ok ] && [ "$rc" -ne 0 ]; then
        echo "FAIL: $file including $include was refused: $output"
        failures=$((failures + 1))
    elif [ "$expected" = broken ] && { [ "$rc" -ne 1 ] || [[ "$output" != *"$file:3: includes \"$include\""* ]]; }; then
        echo "FAIL: $file including $include was not reported (exit $rc): $output"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] && echo "all ${#cases[@]} cases behave"
exit $(( failures > 0 ))
