#!/usr/bin/env bash
# Checks that every product source includes only from the folders its layer
# may reach, so the layers stay a stack and no folder reaches up. Prints each
# include that breaks the rule and fails when there is one.
# Usage: tools/check-layering.sh [source root]
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
cd "$root"

# Layers, lowest first. A nested layer is listed before its parent folder so
# that the longest prefix names a file's layer.
layers=(engine platform resources core presets midi/ui midi scope editor/widgets processor browser editor standalone)

declare -A allowed=(
    [engine]=""
    [platform]=""
    [resources]=""
    [core]="engine platform"
    [presets]="core platform"
    [midi]="core platform"
    [scope]="core engine"
    [editor/widgets]="core resources platform"
    [midi/ui]="midi core platform editor/widgets"
    [processor]="core engine platform presets midi"
    [browser]="core platform presets processor editor/widgets"
    [editor]="engine platform resources core presets midi midi/ui scope editor/widgets processor browser"
    [standalone]="core platform"
)

# The processor's createEditor builds the editor; nothing else reaches up to it.
exception_file="processor/PluginProcessor.cpp"
exception_include="editor/PluginEditor.h"

layer_of() {
    local path="$1" layer
    for layer in "${layers[@]}"; do
        if [[ "$path" == "$layer/"* ]]; then
            printf '%s' "$layer"
            return
        fi
    done
}

folders=()
for layer in "${layers[@]}"; do
    [[ "$layer" != */* && -d "$layer" ]] && folders+=("$layer")
done

checked=0
broken=0
while IFS= read -r file; do
    checked=$((checked + 1))
    from="$(layer_of "$file")"
    lineno=0
    while IFS= read -r line; do
        lineno=$((lineno + 1))
        [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
        target="${BASH_REMATCH[1]}"
        to="$(layer_of "$target")"
        [ -n "$to" ] || continue   # a system, JUCE or generated header
        [ "$to" != "$from" ] || continue
        [[ " ${allowed[$from]} " == *" $to "* ]] && continue
        if [ "$file" = "$exception_file" ] && [ "$target" = "$exception_include" ]; then
            continue
        fi
        echo "$file:$lineno: includes \"$target\": $from/ may include only: ${allowed[$from]:-nothing of ours}"
        broken=$((broken + 1))
    done < "$file"
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)

if [ "$checked" -eq 0 ]; then
    echo "no product sources found under $(pwd)" >&2
    exit 2
fi

if [ "$broken" -gt 0 ]; then
    echo "$broken include(s) break the layering ($checked files checked)"
    exit 1
fi

echo "layering holds ($checked files checked)"
