// Writes the plug-in's artwork as PNG files into a folder: every image of the
// catalogue, or only the ones named on the command line.
//
//   k36_artgen <output folder> [file name ...]

#include "tools/artgen/ArtGenerator.h"
#include "tools/artgen/ParallelFor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: k36_artgen <output folder> [file name ...]\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1])));
    if (! folder.createDirectory())
    {
        std::cerr << "k36_artgen: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray wanted;
    for (int i = 2; i < argc; ++i)
        wanted.add (juce::String::fromUTF8 (argv[i]));

    std::vector<const k36art::ArtEntry*> jobs;
    for (const auto& e : k36art::catalogue)
        if (wanted.isEmpty() || wanted.contains (e.fileName))
            jobs.push_back (&e);

    if (jobs.size() != (size_t) (wanted.isEmpty() ? (int) k36art::catalogue.size() : wanted.size()))
    {
        std::cerr << "k36_artgen: unknown image name\n";
        return 2;
    }

    // Render one image after the other (the font engine is not thread-safe; the
    // knob strips shade their frames in parallel), then encode them side by side.
    std::vector<juce::Image> images;
    for (const auto* job : jobs)
        images.push_back (artgen::renderArt (job->art));

    std::atomic<bool> failed { false };

    artgen::parallelFor ((int) jobs.size(), [&] (int index)
    {
        const auto& e = *jobs[(size_t) index];
        const auto& image = images[(size_t) index];
        const auto png = artgen::encodePng (e.art, image);

        if (image.getWidth() != e.width || image.getHeight() != e.height
             || ! folder.getChildFile (e.fileName).replaceWithData (png.getData(), png.getSize()))
        {
            std::cerr << "k36_artgen: could not write " << e.fileName << "\n";
            failed = true;
        }
    });

    return failed ? 1 : 0;
}
