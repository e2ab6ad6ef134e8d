/*
 * Loads a VST3 plug-in, finds its parameters, prepares it and runs audio through it, with WAV
 * input and output and a built-in test signal. A caller loads first, then prepares, then processes
 * with blocks no larger than the size it prepared. The parameter pointers handed out belong to the
 * plug-in and are valid only as long as it lives.
 */
#include "tools/vst3host/HostSupport.h"
#include "tools/vst3host/HostComponentState.h"

#include <cmath>

namespace host
{
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double rate, int blockSize,
                                                           juce::String& error)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());

        if (found.isEmpty())
        {
            error = "no VST3 plug-in found in " + bundle.getFullPathName();
            return nullptr;
        }

        // The description belongs to the local array, so it lasts just until this call returns. A
        // failure here gives null, with the reason written to error by JUCE.
        return format.createInstanceFromDescription (*found.getFirst(), rate, blockSize, error);
    }

    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        auto* bypass = plugin.getBypassParameter();

        // Without a bypass parameter the pointer is null and the first test excludes nothing. The
        // second goes by name alone, so any parameter whose name starts with "MIDI CC " is left
        // out.
        for (auto* param : plugin.getParameters())
            if (param != bypass && ! param->getName (100).startsWith ("MIDI CC "))
                result.add (param);

        return result;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        // Searches the full list, including the parameters ownParameters leaves out. Case is
        // ignored and the first match wins.
        for (auto* param : plugin.getParameters())
            if (param->getName (100).equalsIgnoreCase (name))
                return param;

        return nullptr;
    }

    void prepare (juce::AudioPluginInstance& plugin, double rate, int blockSize)
    {
        plugin.releaseResources();
        plugin.setRateAndBufferSizeDetails (rate, blockSize);
        plugin.prepareToPlay (rate, blockSize);

        // A plug-in reports a new latency through an asynchronous restart
        // request, as VST3 hosts expect; let the message loop deliver it, for
        // as long as the host's view still differs from what the processor
        // says when asked directly (a busy machine takes longer than a pause).
        const auto direct = getProcessorLatency (plugin);

        // Has to run on the message thread, as it pumps the loop itself. The exit is tested from
        // the third pass on, so messages get about 30 ms even when the latencies already agree.
        // Without a direct value it stops there; if they never agree, it gives up after about five
        // seconds without reporting it.
        for (int waited = 0; waited < 5000; waited += 10)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            if (waited >= 20 && (! direct.has_value() || plugin.getLatencySamples() == *direct))
                break;
        }
    }

    void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& signal, int blockSize)
    {
        juce::MidiBuffer midi;
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, signal.getNumSamples() - start);
            // Refers to the signal's own samples from start on, with no copy, so the plug-in's
            // output replaces its input. The last block may be short: 1200 samples in blocks of
            // 512 run as 512, 512 and 176.
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, n);
            plugin.processBlock (block, midi);
            // Drops events the plug-in may have written, which would otherwise go back in with the
            // next block.
            midi.clear();
        }
    }

    juce::AudioBuffer<float> makeDemoSignal (double rate, double seconds)
    {
        const int length = (int) (rate * seconds);
        juce::AudioBuffer<float> buffer (2, length);
        double sweepPhase = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            // The phase is summed step by step because the frequency changes: it starts at 40 Hz
            // and reaches about 211 Hz after one second. Multiplying the current frequency by t
            // would give a different, faster sweep.
            sweepPhase += juce::MathConstants<double>::twoPi * 40.0 * std::pow (2.0, t * 2.4) / rate;

            // The sweep and the four chord tones add up to at most 0.15 + 4 * 0.05 = 0.35, which
            // leaves headroom for boosts.
            double s = 0.15 * std::sin (sweepPhase);
            for (double f : { 110.0, 220.0, 330.0, 440.0 })
                s += 0.05 * std::sin (juce::MathConstants<double>::twoPi * f * t);

            buffer.setSample (0, i, (float) s);
            buffer.setSample (1, i, (float) (s * 0.9));
        }

        return buffer;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate)
    {
        // An output stream on an existing file starts at its end, so an old file has to go first.
        file.deleteFile();
        auto stream = file.createOutputStream();
        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
            return false;

        // The writer takes the stream only when it was created; until then the unique_ptr frees it
        // on the early return. Keeping both owners would delete it twice.
        stream.release();   // the writer owns it now
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& rate)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        // An AudioBuffer counts its samples in an int, so a longer file is refused before the cast
        // below. On failure buffer and rate stay as they were.
        if (reader == nullptr || reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max())
            return false;

        buffer.setSize (2, (int) reader->lengthInSamples);
        // The buffer has two channels whatever the file has: a mono file is copied to both.
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        rate = reader->sampleRate;
        return true;
    }
}
