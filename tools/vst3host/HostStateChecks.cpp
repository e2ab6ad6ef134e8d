/*
 * Builds component states by hand, feeds them to a loaded plug-in and checks what it holds
 * afterwards. Each case takes the plug-in's current state, cuts off the trailer, appends a new one
 * made from raw bytes, and hands the result back. The Bass value in the XML in front of the
 * trailer shows whether the state was taken; a last pass reads the bypass out of the trailer
 * itself. One plug-in instance serves the whole run, so the cases follow each other on the same
 * object and their order matters.
 */
#include "tools/vst3host/HostStateChecks.h"
#include "tools/vst3host/HostComponentState.h"
#include "tools/vst3host/HostSupport.h"

#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>

namespace host
{
    namespace
    {
        // The framework's own trailer, spelled out here because the host cannot see the
        // wrapper: 8 zero bytes, the private part, its size as a little-endian 64-bit
        // number, the identifier.
        const char trailerIdentifier[] = "JUCEPrivateData";

        // The declared size is separate from the private part's real size so that the two can
        // disagree. The identifier goes out as its 15 characters without the closing zero, so a
        // trailer adds 8 + 8 + 15 = 31 bytes to the two parts.
        juce::MemoryBlock withTrailer (const juce::MemoryBlock& pluginPart, const juce::MemoryBlock& privatePart,
                                       juce::uint64 declaredSize)
        {
            juce::MemoryOutputStream out;
            out.write (pluginPart.getData(), pluginPart.getSize());
            out.writeInt64 (0);
            out.write (privatePart.getData(), privatePart.getSize());
            out.writeInt64 ((juce::int64) declaredSize);
            out.write (trailerIdentifier, std::strlen (trailerIdentifier));
            return out.getMemoryBlock();
        }

        juce::MemoryBlock withTrailer (const juce::MemoryBlock& pluginPart, const juce::MemoryBlock& privatePart)
        {
            return withTrailer (pluginPart, privatePart, privatePart.getSize());
        }

        // The framework's binary value tree: a name, properties, children.
        juce::MemoryBlock bypassTree (bool bypassed)
        {
            juce::ValueTree tree (trailerIdentifier);
            tree.setProperty ("Bypass", bypassed, nullptr);
            juce::MemoryOutputStream out;
            tree.writeToStream (out);
            return out.getMemoryBlock();
        }

        // Writes levels + 1 nodes in a flat loop: a parent's child follows straight after its
        // child count, so no recursion is needed on this side. A level takes 5 bytes (2 for the
        // name, 1 for the zero, 2 for the one) and the innermost node 4, so 600 levels give 3004
        // bytes.
        juce::MemoryBlock nestedTree (int levels)
        {
            juce::MemoryOutputStream out;
            for (int i = 0; i < levels; ++i)
            {
                out.writeString ("a");
                out.writeCompressedInt (0);   // no properties
                out.writeCompressedInt (1);   // one child
            }
            out.writeString ("a");
            out.writeCompressedInt (0);
            out.writeCompressedInt (0);
            return out.getMemoryBlock();
        }

        // A "Bypass" property holding an array that claims count elements, or a tree that
        // claims count children; the bytes end right after the claim.
        juce::MemoryBlock hugeCountTree (int count, bool asArray)
        {
            juce::MemoryOutputStream out;
            out.writeString (trailerIdentifier);

            if (asArray)
            {
                out.writeCompressedInt (1);
                out.writeString ("Bypass");
                // Counts the type byte plus the five bytes of the compressed count: 200,000,000
                // needs four bytes, led by one that gives their number. A count of another width
                // would need a different number here.
                out.writeCompressedInt (6);   // the value's byte count, as the writer gives it
                out.writeByte (7);            // an array
                out.writeCompressedInt (count);
            }
            else
            {
                // With no properties, the next number is read as the child count. The compressed
                // form keeps the sign in its leading byte, so -7 arrives as a negative count.
                out.writeCompressedInt (0);
                out.writeCompressedInt (count);
            }

            return out.getMemoryBlock();
        }

        // A "Bypass" property given twice, each time an empty binary value: the
        // framework's reader compares the two when it meets the second.
        juce::MemoryBlock repeatedNameTree()
        {
            juce::MemoryOutputStream out;
            out.writeString (trailerIdentifier);
            out.writeCompressedInt (2);

            for (int i = 0; i < 2; ++i)
            {
                out.writeString ("Bypass");
                juce::var (juce::MemoryBlock()).writeToStream (out);
            }

            out.writeCompressedInt (0);
            return out.getMemoryBlock();
        }

        // The bytes of the plug-in's own state in front of the trailer: its binary XML
        // block ("VC2!", the text's length, the text, a zero byte).
        juce::MemoryBlock pluginPartOf (const juce::MemoryBlock& state)
        {
            // Nine bytes surround the text: four for the mark, four for the length, one for the
            // closing zero. A length of 100 therefore keeps 109 bytes, and a length larger than
            // the block is cut to what is there.
            if (state.getSize() < 9)
                return {};

            const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (state.getData()) + 4);
            return juce::MemoryBlock (state.getData(), juce::jmin (state.getSize(), 9 + length));
        }

        double storedBass (const juce::MemoryBlock& state)
        {
            const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            // NaN stands for "no Bass found". Every comparison with it is false, so a missing
            // value fails the check below instead of passing as some number.
            if (xml == nullptr)
                return std::numeric_limits<double>::quiet_NaN();

            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == "vl_k36_bass_s")
                    return param->getDoubleAttribute ("value");

            return std::numeric_limits<double>::quiet_NaN();
        }

        // The bypass the trailer of a state the plug-in gave carries, if it has a readable one.
        std::optional<bool> trailerBypass (const juce::MemoryBlock& state)
        {
            const auto idLength = std::strlen (trailerIdentifier);
            const auto* bytes = static_cast<const char*> (state.getData());
            // The length test comes first because the pointer arithmetic after it would otherwise
            // start before the block. The least that fits is 15 + 16 = 31 bytes, a trailer with an
            // empty private part.
            if (state.getSize() < idLength + 16 || std::memcmp (bytes + state.getSize() - idLength, trailerIdentifier, idLength) != 0)
                return std::nullopt;

            const auto size = (size_t) juce::ByteOrder::littleEndianInt64 (bytes + state.getSize() - idLength - 8);
            // The limit is found by subtraction, which the test above keeps from wrapping, so a
            // huge size cannot overflow a sum. In a 100-byte state the size field sits at 77 and
            // the private part may take at most 69 bytes, which leaves the 8 zero bytes in front.
            if (size > state.getSize() - idLength - 16)
                return std::nullopt;

            const auto tree = juce::ValueTree::readFromData (bytes + state.getSize() - idLength - 8 - size, size);
            if (! tree.hasProperty ("Bypass"))
                return std::nullopt;

            return (bool) tree.getProperty ("Bypass");
        }

        // The bytes are made by a function because they depend on the plug-in's own part, which is
        // known only while the checks run.
        struct HostileState
        {
            const char* what;
            std::function<juce::MemoryBlock (const juce::MemoryBlock& pluginPart)> make;
        };
    }

    int runStateChecks (const juce::File& bundle)
    {
        int failures = 0;
        const auto expect = [&failures] (bool ok, const juce::String& what)
        {
            // std::endl flushes each line: the plug-in runs in this process, and if it crashes,
            // the results so far are already out.
            std::cout << (ok ? "ok      " : "FAILED  ") << what << std::endl;
            failures += ok ? 0 : 1;
        };

        juce::String error;
        auto plugin = loadPlugin (bundle, 48000.0, 512, error);
        expect (plugin != nullptr, "load " + bundle.getFileName() + (error.isEmpty() ? juce::String() : ": " + error));
        if (plugin == nullptr)
            return failures;

        auto* bass = findParameter (*plugin, "Bass");
        expect (bass != nullptr, "a Bass parameter");
        if (bass == nullptr)
            return failures;

        // The intact trailer comes first as the control case. The sizes aim at different
        // arithmetic: 2^32 + 5 becomes 5 when cut to 32 bits, and 2^64 - 64 becomes -64 when read
        // as signed. The later cases declare their true size and put the trouble inside the
        // private part.
        const HostileState cases[] = {
            { "an intact trailer",                  [] (auto& part) { return withTrailer (part, bypassTree (false)); } },
            { "a trailer size of 0x7fffffffffff",   [] (auto& part) { return withTrailer (part, bypassTree (false), 0x7fffffffffffull); } },
            { "a trailer size of 2^32 + 5",         [] (auto& part) { return withTrailer (part, bypassTree (false), (1ull << 32) + 5); } },
            { "a trailer size of 2^64 - 64",        [] (auto& part) { return withTrailer (part, bypassTree (false), ~0ull - 63); } },
            { "a trailer size one past the block",  [] (auto& part) { return withTrailer (part, bypassTree (false), part.getSize() + 40); } },
            { "a private tree 300,000 deep",        [] (auto& part) { return withTrailer (part, nestedTree (300000)); } },
            { "a private tree 600 deep (3 KiB)",    [] (auto& part) { return withTrailer (part, nestedTree (600)); } },
            { "a private array of 200 M elements",  [] (auto& part) { return withTrailer (part, hugeCountTree (200000000, true)); } },
            { "a private tree of 200 M children",   [] (auto& part) { return withTrailer (part, hugeCountTree (200000000, false)); } },
            { "a negative child count",             [] (auto& part) { return withTrailer (part, hugeCountTree (-7, false)); } },
            { "a private name given twice",         [] (auto& part) { return withTrailer (part, repeatedNameTree()); } },
        };

        // Raised before use, so the first case stores 0.10 and the second 0.15.
        float value = 0.05f;
        for (const auto& c : cases)
        {
            // A state of the plug-in's own with a Bass of its own, then the trailer.
            value += 0.05f;
            bass->setValueNotifyingHost (value);
            const auto own = getComponentState (*plugin);
            if (! own.has_value())
            {
                expect (false, "the plug-in gives its component state");
                return failures;
            }

            const auto part = pluginPartOf (*own);
            // Read back from the stored XML and not taken from value, so the comparison below
            // holds whatever scale the plug-in stores Bass in.
            const auto wanted = storedBass (part);
            const auto block = c.make (part);

            bass->setValueNotifyingHost (0.5f);
            const auto taken = setComponentState (*plugin, block);
            const auto after = getComponentState (*plugin);
            const auto restored = after.has_value() ? storedBass (*after) : std::numeric_limits<double>::quiet_NaN();

            // Both conditions are needed: a plug-in may report success without restoring anything.
            // An empty result from setComponentState counts as a failure, and so does a NaN on
            // either side.
            expect (taken.value_or (false) && std::abs (restored - wanted) < 1.0e-6,
                    juce::String (c.what) + " (" + juce::String ((juce::int64) block.getSize()) + " bytes): the plug-in survives "
                        "and takes the state in front of it (Bass " + juce::String (wanted) + ", saw " + juce::String (restored) + ")");
        }

        // The guard must leave a good trailer working: the bypass it carries is taken.
        for (const bool bypassed : { true, false })
        {
            const auto own = getComponentState (*plugin);
            const auto taken = own.has_value() && setComponentState (*plugin, withTrailer (pluginPartOf (*own), bypassTree (bypassed))).value_or (false);
            const auto after = getComponentState (*plugin);
            // On comes before off, so once the first pass has succeeded the second has to change
            // the bypass. A state without a readable trailer gives nullopt, which equals neither
            // value.
            expect (taken && after.has_value() && trailerBypass (*after) == std::optional<bool> (bypassed),
                    juce::String ("an intact trailer with the bypass ") + (bypassed ? "on" : "off") + " sets the wrapper's bypass");
        }

        std::cout << (failures == 0 ? "all checks passed\n" : juce::String (failures) + " checks failed\n");
        return failures;
    }
}
