#include <gtest/gtest.h>

#include "core/StrictXmlReader.h"

namespace
{
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        return StrictXmlReader (1 << 24).parseText (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // A document with more distinct names than the reader remembers, so
    // that the later ones are checked one by one, then `tail` inside the last element.
    juce::String manyNames (int distinct, const juce::String& tail)
    {
        juce::String text ("<root>");

        for (int i = 0; i < distinct; ++i)
            text << "<t" << i << " a" << i << "=\"v" << i << "\" b=\"&amp;" << i << "\"" << (i + 1 == distinct ? tail : "") << "/>";

        return text + "</root>";
    }
}

// Names are checked once and remembered; past the limit of what is
// remembered every name is still read, checked and refused as before.
TEST (StrictXmlNames, NamesBeyondTheRememberedOnesReadAndRefuseAlike)
{
    constexpr int distinct = 3000;

    const auto root = parse (manyNames (distinct, {}));
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), distinct);

    int i = 0;
    for (auto* child : root->getChildIterator())
    {
        ASSERT_EQ (child->getTagName(), "t" + juce::String (i));
        ASSERT_EQ (child->getNumAttributes(), 2);
        ASSERT_EQ (child->getStringAttribute ("a" + juce::String (i)), "v" + juce::String (i));
        ASSERT_EQ (child->getStringAttribute ("b"), "&" + juce::String (i));
        ++i;
    }

    struct Case { const char* tail; const char* why; };
    for (const auto& c : { Case { " b=\"again\"", "a repeated remembered name" },
                           Case { " a2999=\"again\"", "a repeated name past the limit" },
                           Case { " 9x=\"v\"", "an invalid name past the limit" } })
        EXPECT_EQ (parse (manyNames (distinct, c.tail)), nullptr) << c.why;

    EXPECT_EQ (parse ("<a></b>"), nullptr) << "a mismatched end tag";
    EXPECT_EQ (parse (manyNames (distinct, {}).replace ("</root>", "</t5>")), nullptr) << "an end tag of a remembered name";
}
