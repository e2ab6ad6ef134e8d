#!/usr/bin/env bash
# Writes a small seed corpus per fuzz harness: tools/fuzz/make-seeds.sh <folder>
# gives <folder>/state, preset, mapping, settings, vst3state, bank and default.
set -euo pipefail
out="${1:?usage: make-seeds.sh <folder>}"
mkdir -p "$out"/{state,preset,mapping,settings,vst3state,bank,default}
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

# Little-endian 64-bit number (bash arithmetic wraps like the 64-bit field).
le64() {
    local n=$1 i
    for i in 0 1 2 3 4 5 6 7; do printf "\\x$(printf %02x $(((n >> (8 * i)) & 255)))"; done
}

# The VST3 wrapper's trailer behind the plug-in's state: 8 zero bytes, the private
# value tree, its size (or the given one), "JUCEPrivateData".
trailer() {
    local tree_file="$1" size="${2:-}"
    le64 0
    cat "$tree_file"
    le64 "${size:-$(stat -c %s "$tree_file")}"
    printf 'JUCEPrivateData'
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf 'JUCEPrivateData\0\x01\x01Bypass\0\x01\x01\x03\x00' > "$tmp/bypass"
printf 'JUCEPrivateData\0\x01\x01Bypass\0\x01\x06\x07\x04\x00\xc2\xeb\x0b' > "$tmp/array200M"
printf 'JUCEPrivateData\0\x00\x04\x00\xc2\xeb\x0b' > "$tmp/children200M"
# An int property whose four bytes a walk that skips by the stated size would take as the child count.
printf 'JUCEPrivateData\0\x01\x01Bypass\0\x01\x01\x01\x00\x00\x00\x00\x04\x00\xc2\xeb\x0b' > "$tmp/intHidesCount"
: > "$tmp/deep"
for i in $(seq 1 700); do printf 'a\0\x00\x01\x01' >> "$tmp/deep"; done
printf 'a\0\x00\x00' >> "$tmp/deep"

cp "$out/state/full" "$out/vst3state/plain"
{ cat "$out/state/full"; trailer "$tmp/bypass"; } > "$out/vst3state/trailer"
{ cat "$out/state/full"; trailer "$tmp/bypass" $((0x7fffffffffff)); } > "$out/vst3state/size-7fffffffffff"
{ cat "$out/state/full"; trailer "$tmp/bypass" $(((1 << 32) + 5)); } > "$out/vst3state/size-2p32+5"
{ cat "$out/state/full"; trailer "$tmp/bypass" -64; } > "$out/vst3state/size-2p64-64"
{ cat "$out/state/full"; trailer "$tmp/array200M"; } > "$out/vst3state/array-200M"
{ cat "$out/state/full"; trailer "$tmp/children200M"; } > "$out/vst3state/children-200M"
{ cat "$out/state/full"; trailer "$tmp/deep"; } > "$out/vst3state/deep"
{ cat "$out/state/full"; trailer "$tmp/intHidesCount"; } > "$out/vst3state/int-hides-count"
# A string value ending in an incomplete character (the framework's text reading runs past it).
printf 'JUCEPrivateData\0\x01\x01Bypass\0\x01\x07\x05\xeb\x06\xc2\xfc\x00\x21\x00' > "$tmp/brokenText"
{ cat "$out/state/full"; trailer "$tmp/brokenText"; } > "$out/vst3state/broken-text"
# A name given twice, both times an empty binary value (the framework compares the two).
printf 'JUCEPrivateData\0\x01\x02Bypass\0\x01\x01\x08Bypass\0\x01\x01\x08\x00' > "$tmp/repeatedName"
{ cat "$out/state/full"; trailer "$tmp/repeatedName"; } > "$out/vst3state/repeated-name"

# The bank harness cuts its input at a backslash followed by another character.
{ cat "$out/preset/full"; printf '\\ '; cat "$out/preset/short"; printf '\\ '; cat "$out/preset/full"; } > "$out/bank/three"
cp "$out/preset/full" "$out/bank/one"
cp "$out/preset/full" "$out/default/full"
cp "$out/preset/short" "$out/default/short"
frame "$decl <K36 fmt=\"1\"><EXTRA id=\"uiWidth\" value=\"1200\"/><EXTRA id=\"k36_presetname\" value=\"Default\"/></K36>" > "$out/default/width-only"

# Favourites that exist, that are gone (prune), repeated and climbing out of the bank.
printf '%s\r\n<PROPERTIES>\r\n  <VALUE name="favourites" val="A.K36Preset&#10;Sub/B.K36Preset&#10;Gone.K36Preset&#10;A.K36Preset&#10;../x.K36Preset&#10;&#10;Sub/Gone.K36Preset"/>\r\n</PROPERTIES>\r\n' "$decl" > "$out/settings/prune"
echo "seeds written to $out"
