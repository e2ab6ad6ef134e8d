/*
 * Renders a four-second test signal through the plug-in's processor and saves the result as a
 * 24-bit WAV file. main() builds the whole signal first, prepares the processor, then runs it
 * block by block in place, so the buffer that held the input holds the output when it is written.
 * The exit code is 1 if writing fails.
 */
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace
{
    constexpr double demoRate = 48000.0;
    constexpr int blockSize = 512;

    // A few seconds of a chord with a slow sweep under it: enough to hear the tone controls.
    juce::AudioBuffer<float> makeDemoSignal()
    {
        const int length = (int) (demoRate * 4.0);
        juce::AudioBuffer<float> buffer (2, length);
        double sweepPhase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const double t = i / demoRate;
            // Rises by 2.4 octaves a second: 40 Hz at the start, about 211 Hz after one second.
            const double sweepHz = 40.0 * std::pow (2.0, t * 2.4);
            // The phase is summed sample by sample because the frequency keeps changing; sin (2 pi
            // f t) with a moving f would sweep too fast.
            sweepPhase += juce::MathConstants<double>::twoPi * sweepHz / demoRate;

            double s = 0.15 * std::sin (sweepPhase);
            for (double f : { 110.0, 220.0, 330.0, 440.0 })
                s += 0.05 * std::sin (juce::MathConstants<double>::twoPi * f * t);

            buffer.setSample (0, i, (float) s);
            buffer.setSample (1, i, (float) s);
        }

        return buffer;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
    {
        // createOutputStream() would write after the end of an existing file, so the old one goes
        // first.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
            return false;

        // The writer owns the stream once it has been created, so the pointer lets go here to
        // avoid a double delete; on the failure path above it still owns it.
        stream.release();
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const juce::File output = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                       : juce::File::getCurrentWorkingDirectory().getChildFile ("k36-demo.wav");

    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    auto buffer = makeDemoSignal();

    processor->setRateAndBufferSizeDetails (demoRate, blockSize);
    processor->prepareToPlay (demoRate, blockSize);

    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        processor->processBlock (block, midi);
        midi.clear();
    }

    processor->releaseResources();

    if (! writeWav (output, buffer, demoRate))
    {
        std::cerr << "Could not write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Rendered the demo through " << processor->getName() << " into " << output.getFullPathName() << "\n";
    return 0;
}
