#include <gtest/gtest.h>

#include "platform/TextCase.h"

TEST (TextCase, LowerCasesBeyondAsciiWhateverTheProcessLocale)
{
    struct Case { juce::juce_wchar in, out; };
    const Case cases[] = {
        { 'A', 'a' }, { 'z', 'z' }, { '1', '1' },
        { 0x00c9, 0x00e9 },   // E acute
        { 0x0130, 'i' },      // I with dot above
        { 0x03a9, 0x03c9 },   // Greek Omega
        { 0x0416, 0x0436 },   // Cyrillic Zhe
        { 0x0531, 0x0561 },   // Armenian Ayb
        { 0x4e2d, 0x4e2d },   // no case
    };

    for (const auto& c : cases)
        EXPECT_EQ (platform::toLowerWide (c.in), c.out) << std::hex << (int) c.in;
}
