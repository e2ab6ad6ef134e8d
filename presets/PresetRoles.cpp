/*
 * Strips and re-adds the marks that tie a preset's name and note to a channel role. Both apply
 * functions first remove all the marks they recognise and then add at most one, so saving again,
 * under the same role or another, replaces the mark. The same two builders supply the text to
 * remove and the text to add, so a change of wording reaches both sides at once but leaves marks
 * saved with the old wording unrecognised.
 */
#include "presets/PresetRoles.h"

namespace
{
    // A space, an em dash and a space.
    const juce::String& roleSeparator()
    {
        static const juce::String separator (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));
        return separator;
    }

    juce::String roleSuffix (int role)
    {
        return roleSeparator() + roleName (role);
    }

    juce::String roleNotePrefix (int role)
    {
        return "Saved in " + juce::String (roleName (role)) + " mode.";
    }

    // Only the four real roles are written: a "NONE" suffix or sentence would
    // never be recognised again and would pile up on every save.
    bool isRealRole (int role)
    {
        return role >= 1 && role <= 4;
    }
}

const char* roleName (int role)
{
    switch (role)
    {
        case 1:  return "MID";
        case 2:  return "SIDE";
        case 3:  return "L";
        case 4:  return "R";
        default: return "NONE";
    }
}

const juce::StringArray& getRoleSuffixes()
{
    static const juce::StringArray suffixes { roleSuffix (1), roleSuffix (2), roleSuffix (3), roleSuffix (4) };
    return suffixes;
}

juce::String applyRoleToName (const juce::String& name, bool applyRole, int role)
{
    auto text = name.trimEnd();

    // Stacked suffixes all go: start over after every cut.
    for (bool cut = true; cut;)
    {
        cut = false;

        for (const auto& suffix : getRoleSuffixes())
        {
            if (text.endsWith (suffix))
            {
                // "Warm — MID — L" loses " — L", then " — MID", and ends as "Warm". The trim after
                // each cut lets the next suffix sit at the very end again.
                text = text.dropLastCharacters (suffix.length()).trimEnd();
                cut = true;
                break;
            }
        }
    }

    text = text.trim();

    // A name that was nothing but suffixes stays empty here instead of becoming a bare suffix.
    if (! applyRole || ! isRealRole (role) || text.isEmpty())
        return text;

    return text + roleSuffix (role);
}

juce::String applyRoleToNote (const juce::String& note, bool applyRole, int role)
{
    auto text = note.trim();

    for (bool cut = true; cut;)
    {
        cut = false;

        for (int r = 1; r <= 4; ++r)
        {
            const auto prefix = roleNotePrefix (r);

            if (text.startsWith (prefix))
            {
                text = text.substring (prefix.length()).trim();
                cut = true;
                break;
            }
        }
    }

    if (! applyRole || ! isRealRole (role))
        return text;

    const auto prefix = roleNotePrefix (role);
    // Unlike an empty name, an empty note does get its mark: the sentence then stands alone.
    return text.isEmpty() ? prefix : prefix + " " + text;
}
