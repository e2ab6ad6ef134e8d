#include "platform/TextCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace platform
{
    namespace
    {
        // Built once and kept for the life of the process; freeing it at exit
        // would race other threads still folding text.
        locale_t utf8Locale()
        {
            static const locale_t locale = [] {
                auto l = ::newlocale (LC_CTYPE_MASK, "C.UTF-8", (locale_t) nullptr);
                return l != (locale_t) nullptr ? l : ::newlocale (LC_CTYPE_MASK, "C.utf8", (locale_t) nullptr);
            }();
            return locale;
        }
    }

    juce::juce_wchar toLowerWide (juce::juce_wchar character)
    {
        if (const auto locale = utf8Locale(); locale != (locale_t) nullptr)
            return (juce::juce_wchar) ::towlower_l ((wint_t) character, locale);

        return juce::CharacterFunctions::toLowerCase (character);
    }
}
