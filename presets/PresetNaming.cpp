/*
 * Checks the names, tags and descriptions a user types, and cleans display names that come from
 * elsewhere. The validate functions change nothing: they judge a trimmed copy and return the first
 * problem found as a message, so a caller that stores the text must trim it itself.
 * validateTagList splits its text with splitTags and puts each tag through validateTag.
 * sanitiseDisplayName never refuses; it drops and cuts until the text fits.
 */
#include "presets/PresetNaming.h"
#include "presets/PresetTags.h"

namespace
{
    // Counted in UTF-8 bytes, while the tag and description limits count characters. The message
    // in validatePresetName spells out 232, so change both together.
    constexpr int maxNameBytes = 232;
    constexpr int maxTagLength = 24;
    constexpr int maxTagCount = 12;
    constexpr int maxDescriptionLength = 200;
    constexpr int maxDisplayNameBytes = 1024;

    const char* const forbiddenNameCharacters = "/\\:*?\"<>|";

    bool hasControlCharacter (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20)
                return true;

        return false;
    }

    // The comparison is case-sensitive and covers the whole text, so the caller must pass upper
    // case; "CONSOLE" is not reserved.
    bool isReservedDeviceName (const juce::String& upper)
    {
        static const juce::StringArray reserved { "CON", "PRN", "AUX", "NUL",
                                                  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                                                  "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
        return reserved.contains (upper);
    }

    // "1 character" / "3 characters"
    juce::String countOfCharacters (int count)
    {
        return juce::String (count) + (count == 1 ? " character" : " characters");
    }

    juce::String forbiddenCharactersMessage()
    {
        juce::StringArray characters;
        for (const auto* c = forbiddenNameCharacters; *c != 0; ++c)
            characters.add (juce::String::charToString ((juce::juce_wchar) *c));

        return "names cannot contain  " + characters.joinIntoString (" ");
    }

    bool isDroppedFromDisplayName (juce::juce_wchar c)
    {
        return c < 0x20
            || (c >= 0x7f && c <= 0x9f)
            || c == 0x061c
            || c == 0x200e || c == 0x200f
            || (c >= 0x202a && c <= 0x202e)
            || (c >= 0x2066 && c <= 0x2069)
            || c == 0xfeff;
    }
}

juce::String validatePresetName (const juce::String& name)
{
    const auto trimmed = name.trim();

    if (trimmed.isEmpty())
        return "the name is empty.";

    if (trimmed.containsAnyOf (forbiddenNameCharacters))
        return forbiddenCharactersMessage();

    if ((int) trimmed.getNumBytesAsUTF8() > maxNameBytes)
        return "that name is too long (the limit is 232 bytes - a role suffix counts, and accented or emoji characters cost 2-4 bytes each).";

    // Trimming has already taken a tab or line break off either end, so this catches those inside
    // the name.
    if (hasControlCharacter (trimmed))
        return "names cannot contain control characters.";

    if (trimmed.startsWithChar ('.'))
        return "a leading dot makes a hidden file the browser cannot show.";

    if (trimmed.endsWithChar ('.'))
        return "names cannot end with a dot.";

    // Kept on every system: banks are copied between machines.
    const auto upper = trimmed.toUpperCase();
    // The part before the first dot is tested as well: "con.old" gives "CON", and "con .old" gives
    // "CON " and needs the trim to match.
    if (isReservedDeviceName (upper) || isReservedDeviceName (upper.upToFirstOccurrenceOf (".", false, false).trim()))
        return "that name is reserved on Windows.";

    return {};
}

juce::String validateTag (const juce::String& tag)
{
    const auto trimmed = tag.trim();

    if (trimmed.isEmpty())
        return "a tag cannot be empty.";

    if (trimmed.containsChar (','))
        return "a tag cannot contain a comma - the comma is what separates one tag from the next.";

    if (hasControlCharacter (trimmed))
        return "a tag cannot contain control characters.";

    if (trimmed.startsWithChar ('#'))
        return "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", "
               "so a tag that started with one could never be searched for.";

    // A tag of 27 characters is reported as "3 characters too long".
    if (trimmed.length() > maxTagLength)
        return "that tag is " + countOfCharacters (trimmed.length() - maxTagLength)
             + " too long (the limit is " + juce::String (maxTagLength) + ").";

    return {};
}

juce::String validateTagList (const juce::String& tagsText)
{
    const auto tags = splitTags (tagsText);

    // Tested before the loop, which also bounds the pairwise comparison below: 12 tags need at
    // most 66 comparisons.
    if (tags.size() > maxTagCount)
        return "that is " + juce::String (tags.size()) + " tags; the limit is " + juce::String (maxTagCount) + ".";

    for (int i = 0; i < tags.size(); ++i)
    {
        if (const auto message = validateTag (tags[i]); message.isNotEmpty())
            return message;

        // Each tag is compared with those before it, so for warm, bass, WARM the message names
        // "WARM" first and then "warm".
        for (int earlier = 0; earlier < i; ++earlier)
            if (tags[i].equalsIgnoreCase (tags[earlier]))
                return "\"" + tags[i] + "\" and \"" + tags[earlier] + "\" are the same tag (case does not make two). Remove one.";
    }

    return {};
}

// An empty description is accepted. One of 203 characters after trimming is reported as "3
// characters over".
juce::String validateDescription (const juce::String& description)
{
    const auto length = description.trim().length();

    if (length > maxDescriptionLength)
        return "description is " + countOfCharacters (length - maxDescriptionLength)
             + " over; the strip shows " + juce::String (maxDescriptionLength) + ".";

    return {};
}

juce::String sanitiseDisplayName (const juce::String& text)
{
    // A stream, not a string: the framework's string append measures the
    // whole text again for every character.
    juce::MemoryOutputStream kept;
    // Characters are only ever dropped, so the size of the input is enough room for the result.
    kept.preallocate (text.getNumBytesAsUTF8() + 1);

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (! isDroppedFromDisplayName (*p))
            kept.appendUTF8Char (*p);

    // Trimmed after the dropping, since removing a control character at either end can expose a
    // space behind it.
    const auto trimmed = kept.toUTF8().trim();

    if ((int) trimmed.getNumBytesAsUTF8() <= maxDisplayNameBytes)
        return trimmed;

    // The longest run of whole characters that fits.
    auto end = trimmed.getCharPointer();
    int bytes = 0;

    for (; ! end.isEmpty(); ++end)
    {
        // The size is added before the test, and the loop breaks before end moves on. After 1023
        // bytes a two-byte character makes 1025, so end stays in front of it and 1023 bytes are
        // kept.
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (*end);
        if (bytes > maxDisplayNameBytes)
            break;
    }

    // The character at end is not included, so no character is split.
    return juce::String (trimmed.getCharPointer(), end);
}
