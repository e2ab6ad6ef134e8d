/*
 * Holds the wording that the editor shows, apart from the code that decides when to show it.
 * Single texts are plain constants, while texts for a selector sit in arrays read by the
 * selector's index, so the order of the entries is part of their meaning. Nothing here checks an
 * index: the caller must keep it within the array. The constants are inline, so all files that
 * include the header share one copy.
 */
#pragma once

#include <juce_core/juce_core.h>

// The editor's status-line texts: welcome, hover help and messages. Stored as
// UTF-8 (some carry the ohm sign); read them through EditorTexts::get.
namespace EditorTexts
{
    // Needed because the String constructor for plain char pointers expects ASCII. Decoded as
    // UTF-8, the two bytes 0xce 0xa9 become the single character (0x0e << 6) | 0x29 = 0x3a9, the
    // ohm sign.
    inline juce::String get (const char* utf8)  { return juce::String::fromUTF8 (utf8); }

    inline constexpr const char* welcome = "K36 ORLECANT - hover any control to see how it works.";
    // When the system has nothing that opens what was asked for (no opener, or no application for it).
    inline constexpr const char* noBrowserForGuides = "MANUALS - this system has no web browser to open the quick guides with.";
    // A function, because the path is known only at run time. The result is already a juce::String
    // and does not go through get, so its literals must stay plain ASCII.
    inline juce::String noPdfViewer (const juce::File& guide)
    {
        return "MANUALS - this system has nothing to open PDF files with; the guide is \"" + guide.getFullPathName() + "\".";
    }

    inline constexpr const char* setDefaultSizeFailed = "SIZE - could not write the Default preset. The default size was NOT changed.";

    inline constexpr const char* bass = "BASS - boost or cut low frequencies; shelving response. Full 1952 range in this build (final range: listening decision).";
    inline constexpr const char* treble = "TREBLE - boost or cut high frequencies; shelving or sliding response set by SHELF. The SCOPE's red dot is where this knob has moved the curve 3 dB, so it slides down the band as you boost - it is not the shelf corner.";
    // One control has two texts because it behaves differently by circuit: with TREBLE flat it
    // does nothing in 1952, yet still lowers the top in 1957. A change to one text usually does
    // not fit the other.
    inline constexpr const char* shelf1952 = "SHELF - how a TREBLE move finishes: CCW lets the lift keep climbing to the top of the band, CW corners it into a shelf. With TREBLE flat it does nothing in 1952. For larger boosts, go CW.";
    inline constexpr const char* shelf1957 = "SHELF - Orlecant's published 1957 sits at 0; the rest of the travel is K36's. Raising it shelves the whole top down, even with TREBLE flat, and bends any treble lift into a shelf. CCW keeps the top open; CW tames it.";
    // The ohm sign is written as two hex escapes. Such an escape takes in every hex digit that
    // follows it, so the space after \xa9 matters: a letter from a to f or a digit placed directly
    // there would become part of the escape.
    inline constexpr const char* source = "SOURCE \xce\xa9 - what the circuit is plugged into. Full CCW is nothing in the way: full level, full detail. CW, everything gets quieter and darker - highs drop faster than lows, so treble you dialled in gets taken back. 600 (bold) is the 1952 norm, 10k (amber) his stated limit.";
    inline constexpr const char* input = "INPUT - drive into the valve; higher settings increase harmonic character.";
    inline constexpr const char* output = "OUTPUT - output level; balance against bypass.";
    inline constexpr const char* power = "IN / OUT - engages or bypasses the tone-control circuit (click-free).";
    inline constexpr const char* scope = "SCOPE - floating window with the EXACT response curves of the virtual circuit (updates as you dial). Click: open / bring to front / close. Lamp lit = window open somewhere.";
    inline constexpr const char* match = "MATCH - holds sustained loudness at the dry input level while you dial (knows the curve, listens to the program; OUTPUT stays yours). Switch OFF to bake the compensation into the OUTPUT knob - level is seamless. Live amount shown in the SCOPE meters.";
    // The channelModeHelp texts for MID, SIDE, L and R send the user to ISOL by name, so a change
    // to its label or meaning has to reach them too.
    inline constexpr const char* isol = "ISOL - audition: hear ONLY the part this unit is processing, on both speakers. Normally the plugin outputs the recombined stereo so you judge the move in context; ISOL is the temporary check. It flashes while active and is never saved with the session.";
    // The modified dot described here is the one that ABSwitching::switchTo looks after: it takes
    // Channel Mode and In/Out from the live values, so a switch between slots does not light the
    // dot because of them.
    inline constexpr const char* presetBar = "PRESETS - click the name to browse, arrows to step. A preset saved in MID/SIDE/L/R also SETS that mode when loaded; one saved in STEREO carries no routing opinion and leaves this instance alone. The dot means a control moved since the last load or save.";
    inline constexpr const char* menu = "MENU - About, manuals, the preset folder and the tooltip switch.";
    inline constexpr const char* midiLearn = "MIDI LEARN - click a knob or a lit control, then send its CC. Right-click a mapped control to forget it.";
    inline constexpr const char* inputLamp = "INPUT LAMP - red when the amplifier is overdriven: INPUT is the lever. Lower it to clean up, or keep the drive - your call.";
    // The valve names must agree with circuitHelp, which gives the ECC81 to 1957 and the SP61 to
    // 1957 ALT. Both lamp texts make the same point, that full glow is no clip warning, and should
    // change together.
    inline constexpr const char* valveTriode = "ECC81 - this channel's headroom: brighter = the triode working closer to its own ceiling. It makes more character at a dimmer lamp than the SP61; full glow is not a clip warning.";
    inline constexpr const char* valvePentode = "SP61 - this channel's headroom: brighter = the pentode working closer to its own ceiling. Full glow is not a clip warning - it is the sound, if you want it.";

    // Circuit selector by circuit index 0 "1952", 1 "1957", 2 "1957 ALT".
    inline constexpr const char* circuitModes[] { "1952", "1957", "1957 ALT" };
    // Entry i explains circuitModes[i], so index 2 is "1957 ALT" in both. No compile-time check
    // ties the two arrays, so an entry added, removed or moved in one needs the same change in the
    // other.
    inline constexpr const char* circuitHelp[] {
        "1952 - the original circuit, and the one K36 is built on. Broad treble shelf, bass that keeps growing to the bottom.",
        "1957 - Tamsen's later tone network published in '57 using the ECC81 double triode. Treble becomes a presence control sitting about 3x higher with less reach, bass does not run as deep; the triode's far lower loop gain colors more and its curves sag further from the ideal.",
        "1957 ALT - K36's own pairing, not his: the same 1957 network driven by the earlier SP61 PENTODE instead. He never built this combination; kept because the pentode's far greater loop gain makes it the cleaner-sounding of the two."
    };

    // Channel Mode selector: mono and wider buses, then the five modes of a stereo bus.
    inline constexpr const char* channelModeMono = "CHANNEL MODE - this bus is MONO, so there is no stereo pair to split: the unit processes the single channel. MID / SIDE / L / R appear on a stereo bus.";
    // Together with channelModeMono this covers the buses on which the component modes do not
    // apply: one channel, or more than two. The five entries below are for a bus of exactly two.
    inline constexpr const char* channelModeMulti = "CHANNEL MODE - this bus has more than two channels, so the stereo component modes do not apply: every channel is processed. MID / SIDE / L / R appear on a stereo bus.";
    inline constexpr const char* channelModes[] { "STEREO", "MID", "SIDE", "L", "R" };
    // Runs parallel to channelModes: index 0 is STEREO and index 4 is R in both. The MID and SIDE
    // texts name each other as the setting for a second instance, as do L and R, so renaming a
    // mode touches its partner's text as well.
    inline constexpr const char* channelModeHelp[] {
        "CHANNEL MODE: STEREO - both channels processed normally; MID, SIDE, L and R each narrow this unit to one part of the image.",
        "CHANNEL MODE: MID - this unit processes only the CENTRE of the image; the sides pass through untouched and time-aligned. Output is always the recombined stereo - use ISOL to hear the mid alone. For true M/S work run a SECOND instance set to SIDE.",
        "CHANNEL MODE: SIDE - this unit processes only the SIDES of the image; the centre passes through untouched and time-aligned. Output is always the recombined stereo - use ISOL to hear the sides alone. For true M/S work run a SECOND instance set to MID.",
        "CHANNEL MODE: L - this unit processes the LEFT channel only; right passes through untouched and time-aligned. Use ISOL to hear it alone. Run a second instance on R for independent channels.",
        "CHANNEL MODE: R - this unit processes the RIGHT channel only; left passes through untouched and time-aligned. Use ISOL to hear it alone. Run a second instance on L for independent channels."
    };

    // Load selector by step 0 (OFF) to 5.
    inline constexpr const char* loadHelp[] {
        "LOAD - how tightly the amplifier grips the loudspeaker. OFF = a modern amp: perfect grip, no colour. Each step up loosens it - bass blooms, low mids clear, the top softens. The ohms are the amp's output impedance, not the speaker's rating.",
        "LOAD 0.7 \xce\xa9 - a hi-fi valve amp holding the speaker tightly. Thins a little 200 Hz, takes the edge off the top. For a mix that just needs to sit half a step back.",
        "LOAD 1.5 \xce\xa9 - a typical 1970s valve amp. Clears the low mids, firms the bottom, takes the glare off the top.",
        "LOAD 2.5 \xce\xa9 - another 1970s valve amp, clearly more open through 200 Hz and softer above 10k. Good on dense, bright material.",
        "LOAD 3.5 \xce\xa9 - a character choice, not a polish. The low mids drop away and the top rolls off audibly.",
        "LOAD 7.0 \xce\xa9 - the most vintage. Bass blooms, low mids hollow out, the top goes soft."
    };

    // The four AMP texts describe different situations: a component mode that keeps only the LOAD
    // colour, the amplifier running live, the amplifier heard in renders only, and LOAD at step 0,
    // where there is no speaker to drive. They share no index, so each is picked by name.
    inline constexpr const char* ampPartMode = "AMP - runs on stereo and mono instances; a MID / SIDE / L / R component instance keeps the LOAD colour.";
    inline constexpr const char* ampLive = "AMP - the 1948 valve amplifier drives the speaker live: low end gains dimension, low mids grow richer, the top holds on peaks. Red lamp = overdriven.";
    inline constexpr const char* ampOffline = "AMP armed for OFFLINE BOUNCE - at this session rate the amplifier prints in renders only; live monitoring is the LOAD colour alone.";
    inline constexpr const char* ampNeedsLoad = "AMP - needs LOAD on: there must be a speaker to grip. Set LOAD to any step and the 1948 valve amplifier becomes available.";
}
