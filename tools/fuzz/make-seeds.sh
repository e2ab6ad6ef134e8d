#!/usr/bin/env bash
# Writes a small seed corpus per fuzz harness: tools/fuzz/make-seeds.sh <folder>
# gives <folder>/state, preset, mapping and settings.
set -euo pipefail
out="${1:?usage: make-seeds.sh <folder>}"
mkdir -p "$out"/{state,preset,mapping,settings}
export LC_ALL=C

# The framework's binary XML block: "VC2!", little-endian text length, text, a zero byte.
frame() {
    local text="$1" n=${#1}
    printf 'VC2!'
    printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $(((n >> 8) & 255)))\\x$(printf %02x $(((n >> 16) & 255)))\\x$(printf %02x $(((n >> 24) & 255)))"
    printf '%s' "$text"
    printf '\0'
}

decl='<?xml version="1.0" encoding="UTF-8"?>'
frame "$decl <K36 isol=\"0\" uiWidth=\"1200\" k36_loadedname=\"Warm\" k36_loadedpath=\"Sub/Warm.K36Preset\" k36_loadedmtime=\"0\" k36fmt=\"1\"><PARAM id=\"vl_k36_bass_s\" value=\"0.25\"/><PARAM id=\"treble\" value=\"-0.5\"/><PARAM id=\"vl_k36_load_s\" value=\"3.0\"/><scopeUI open=\"1\" x=\"10\" y=\"20\" w=\"700\" h=\"400\" pin=\"1\" zoom=\"12.0\" ghost=\"0\" meterIn=\"1\"/></K36>" > "$out/state/full"
frame "$decl <K36/>" > "$out/state/empty"
frame "$decl <K36 fmt=\"1\"><PARAM id=\"vl_k36_bass_s\" value=\"2.5\"/><PARAM id=\"vl_k36_chanmode_s\" value=\"3.0\"/><EXTRA id=\"k36_presetname\" value=\"Warm\"/><EXTRA id=\"k36_presetnote\" value=\"Saved in L mode. n&#233;te\"/><EXTRA id=\"k36_presettags\" value=\"a, b\"/><EXTRA id=\"k36_presetisol\" value=\"1\"/><EXTRA id=\"uiWidth\" value=\"1200\"/></K36>" > "$out/preset/full"
frame "$decl <k36><PARAM id=\"bass\" value=\"1e-3\"/></k36>" > "$out/preset/short"
printf '%s\r\n\r\n<K36MIDIMAP>\r\n  <map cc="3" param="vl_k36_bass_s"/>\r\n  <map cc="127" param="vl_k36_version_s"/>\r\n</K36MIDIMAP>\r\n' "$decl" > "$out/mapping/full"
printf '\xef\xbb\xbf<k36midimap/>' > "$out/mapping/bom"
printf '%s\r\n\r\n<PROPERTIES>\r\n  <VALUE name="tooltip_on" val="1"/>\r\n  <VALUE name="favourites" val="A.K36Preset&#10;Sub/B.K36Preset"/>\r\n</PROPERTIES>\r\n' "$decl" > "$out/settings/full"
echo "seeds written to $out"
