/*
 * Runs the VST3 test host from the command line: the first argument picks a mode, the second names
 * the bundle, and the rest belong to that mode. Paths are resolved against the working directory
 * before they reach the host functions. A command line that fits no mode prints the usage and
 * exits with 2. The checks exit with 1 when one fails, setstate when the bundle or a file cannot
 * be read, and render's own code is passed on.
 */
#include "tools/vst3host/HostChecks.h"
#include "tools/vst3host/HostComponentState.h"
#include "tools/vst3host/HostRender.h"
#include "tools/vst3host/HostStateChecks.h"
#include "tools/vst3host/HostSupport.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    void printUsage()
    {
        std::cout << "k36_vst3host check <bundle.vst3>\n"
                     "k36_vst3host check-states <bundle.vst3>\n"
                     "k36_vst3host setstate <bundle.vst3> <state file> [<state file> ...]\n"
                     "    hands each file's bytes to the plug-in through IComponent::setState, then\n"
                     "    prints the state the plug-in gives back\n"
                     "k36_vst3host render <bundle.vst3> <out.wav> [--in <in.wav>] [--rate <Hz>] [\"Name=value\" ...]\n"
                     "    e.g. render \"K36 Orlecant.vst3\" demo.wav Bass=0.5 Treble=-0.2 Load=2.5 Circuit=1957\n";
    }

    juce::File fileArgument (const juce::String& path)
    {
        // An absolute path comes through getChildFile unchanged; a bare name such as demo.wav
        // lands in the directory the tool was started from.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Raw bytes from files, as a DAW hands a session's stored component state back.
    int setStates (const juce::File& bundle, const juce::StringArray& args)
    {
        juce::String error;
        auto plugin = host::loadPlugin (bundle, 48000.0, 512, error);
        if (plugin == nullptr)
        {
            std::cout << "cannot load " << bundle.getFullPathName() << ": " << error << "\n";
            return 1;
        }

        // The command and the bundle are still at 0 and 1, so the state files begin at 2. One
        // instance takes them in turn, each state going over what the one before it left.
        for (int i = 2; i < args.size(); ++i)
        {
            juce::MemoryBlock bytes;
            if (! fileArgument (args[i]).loadFileAsData (bytes))
            {
                std::cout << "cannot read " << args[i] << "\n";
                return 1;
            }

            const auto taken = host::setComponentState (*plugin, bytes);
            const auto back = host::getComponentState (*plugin);
            const auto xml = back.has_value() ? juce::AudioProcessor::getXmlFromBinary (back->getData(), (int) back->getSize())
                                              : nullptr;

            // A refusal and a plug-in without a VST3 component both print as "not taken", and
            // neither changes the exit code.
            std::cout << args[i] << ": " << (taken.value_or (false) ? "taken" : "not taken") << "; the plug-in now holds "
                      << (xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String ("no state"))
                      << "\n";
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    // Sets up JUCE's message manager, and must outlive the plug-ins loaded below.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // The failure count is folded to 0 or 1, because some platforms keep just the low eight bits
    // of an exit code and would show 256 failures as success.
    if (args.size() >= 2 && args[0] == "check")
        return host::runChecks (fileArgument (args[1])) == 0 ? 0 : 1;

    if (args.size() >= 2 && args[0] == "check-states")
        return host::runStateChecks (fileArgument (args[1])) == 0 ? 0 : 1;

    if (args.size() >= 3 && args[0] == "setstate")
        return setStates (fileArgument (args[1]), args);

    if (args.size() >= 3 && args[0] == "render")
    {
        host::RenderOptions options;
        options.bundle = fileArgument (args[1]);
        options.output = fileArgument (args[2]);

        for (int i = 3; i < args.size(); ++i)
        {
            // An option with nothing after it falls through to the usage text. Text that is not a
            // number reads as 0, which the limit raises to 8000. A setting splits at its first
            // equals sign, so "Bass=0.5" gives "Bass" and "0.5".
            if (args[i] == "--in" && i + 1 < args.size())
                options.input = fileArgument (args[++i]);
            else if (args[i] == "--rate" && i + 1 < args.size())
                options.rate = juce::jlimit (8000.0, 384000.0, args[++i].getDoubleValue());
            else if (args[i].contains ("="))
                options.settings.set (args[i].upToFirstOccurrenceOf ("=", false, false).trim(),
                                      args[i].fromFirstOccurrenceOf ("=", false, false).trim());
            else
            {
                printUsage();
                return 2;
            }
        }

        return host::render (options);
    }

    printUsage();
    return 2;
}
