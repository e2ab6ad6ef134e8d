/*
 * Encodes an image as a PNG held in memory: a header, one compressed block of filtered rows and an
 * end marker. The rows are read as straight colour, predicted from their neighbours and fed one at
 * a time to a zlib stream; each finished block then goes out as a chunk with its length and
 * checksum. The memory streams must close or flush before their blocks are read, as that trims a
 * block to its real size.
 */
#include "tools/artgen/PngWriter.h"

#include <array>

namespace artgen
{
    namespace
    {
        // Returns the running register without the final inversion, which writeChunk applies, so a
        // call can carry on from an earlier one through crc.
        std::uint32_t crc32 (const juce::uint8* data, size_t size, std::uint32_t crc = 0xffffffffu)
        {
            static const auto table = []
            {
                std::array<std::uint32_t, 256> t {};
                for (std::uint32_t n = 0; n < 256; ++n)
                {
                    auto c = n;
                    for (int k = 0; k < 8; ++k)
                        c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
                    t[n] = c;
                }
                return t;
            }();

            for (size_t i = 0; i < size; ++i)
                crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);

            return crc;
        }

        void writeChunk (juce::MemoryOutputStream& out, const char* type, const juce::MemoryBlock& body)
        {
            // The length counts the body alone, while the checksum below covers the four type
            // letters as well.
            out.writeIntBigEndian ((int) body.getSize());

            juce::MemoryBlock typed (type, 4);
            typed.append (body.getData(), body.getSize());
            out.write (typed.getData(), typed.getSize());
            out.writeIntBigEndian ((int) (crc32 (static_cast<const juce::uint8*> (typed.getData()), typed.getSize()) ^ 0xffffffffu));
        }

        // Picks whichever of left, up and upper left lies nearest to a + b - c, ties going to a,
        // then b. A decoder repeats the same choice, so the tie order must stay. For 10, 20, 10
        // the estimate is 20, so b wins.
        int paeth (int a, int b, int c) noexcept
        {
            const auto p = a + b - c;
            const auto pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
            return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        }
    }

    juce::MemoryBlock writePng (const juce::Image& image, bool withAlpha)
    {
        const auto width = image.getWidth(), height = image.getHeight();
        const auto channels = withAlpha ? 4 : 3;
        const auto rowBytes = (size_t) (width * channels);

        juce::MemoryBlock header;
        {
            juce::MemoryOutputStream h (header, false);
            h.writeIntBigEndian (width);
            h.writeIntBigEndian (height);
            h.writeByte (8);                           // bit depth
            h.writeByte ((char) (withAlpha ? 6 : 2));  // colour type: RGBA or RGB
            h.writeByte (0);                           // deflate
            h.writeByte (0);                           // adaptive filtering (filter byte per row)
            h.writeByte (0);                           // no interlace
        }

        juce::MemoryBlock compressed;
        {
            juce::MemoryOutputStream sink (compressed, false);
            juce::GZIPCompressorOutputStream zlib (sink, 6);
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

            // The row above the first counts as zeros, so previous starts cleared.
            std::vector<juce::uint8> previous (rowBytes, 0), current (rowBytes), filtered (rowBytes + 1);

            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    // getPixelColour undoes the premultiplication of ARGB images.
                    const auto c = data.getPixelColour (x, y);
                    auto* p = current.data() + x * channels;
                    p[0] = c.getRed();
                    p[1] = c.getGreen();
                    p[2] = c.getBlue();
                    if (withAlpha)
                        p[3] = c.getAlpha();
                }

                filtered[0] = 4; // Paeth
                for (size_t i = 0; i < rowBytes; ++i)
                {
                    const int a = i >= (size_t) channels ? current[i - (size_t) channels] : 0;
                    const int b = previous[i];
                    const int c = i >= (size_t) channels ? previous[i - (size_t) channels] : 0;
                    // Wraps modulo 256, which the decoder undoes: 5 less a prediction of 10 is
                    // stored as 251.
                    filtered[i + 1] = (juce::uint8) (current[i] - paeth (a, b, c));
                }

                zlib.write (filtered.data(), filtered.size());
                // Prediction works from unfiltered bytes, so the plain row is kept, not the
                // filtered one.
                std::swap (previous, current);
            }

            zlib.flush();
        }

        juce::MemoryBlock png;
        juce::MemoryOutputStream out (png, false);
        const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        out.write (signature, sizeof (signature));
        writeChunk (out, "IHDR", header);
        writeChunk (out, "IDAT", compressed);
        writeChunk (out, "IEND", {});
        // out is still open here, so without this png could keep spare capacity past the IEND
        // chunk.
        out.flush();
        return png;
    }
}
