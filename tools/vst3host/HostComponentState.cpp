/*
 * Goes past the framework's hosting layer to the plug-in's own VST3 component, to save and restore
 * its raw state and ask its latency. Each call looks the component up afresh through componentOf,
 * and an empty optional means it could not be reached or gave no answer.
 */
#include "tools/vst3host/HostComponentState.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wzero-as-null-pointer-constant", "-Wextra-semi",
                                     "-Wunused-parameter", "-Wfloat-equal", "-Wsign-conversion", "-Wold-style-cast")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace host
{
    namespace
    {
        // The pointer is borrowed: no reference is added, so callers must not release it or keep
        // it beyond the plug-in's life. It stays null for a plug-in of another format, which never
        // calls visitVST3Client.
        Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
        {
            struct Visitor : juce::ExtensionsVisitor
            {
                void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
                Steinberg::Vst::IComponent* component = nullptr;
            };

            Visitor visitor;
            plugin.getExtensions (visitor);
            return visitor.component;
        }
    }

    std::optional<juce::MemoryBlock> getComponentState (juce::AudioPluginInstance& plugin)
    {
        auto* component = componentOf (plugin);
        if (component == nullptr)
            return std::nullopt;

        Steinberg::MemoryStream stream;
        if (component->getState (&stream) != Steinberg::kResultOk)
            return std::nullopt;

        // Copies the bytes out before the stream frees its buffer on return.
        return juce::MemoryBlock (stream.getData(), (size_t) stream.getSize());
    }

    // Empty means there is no component; false means the component refused the bytes.
    std::optional<bool> setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
    {
        auto* component = componentOf (plugin);
        if (component == nullptr)
            return std::nullopt;

        // The stream only reads the bytes; the copy keeps the caller's block untouched all the same.
        auto copy = bytes;
        // The stream wraps this memory without owning it, so copy has to outlive the setState
        // call.
        Steinberg::MemoryStream stream (copy.getData(), (Steinberg::TSize) copy.getSize());
        return component->setState (&stream) == Steinberg::kResultTrue;
    }

    std::optional<int> getProcessorLatency (juce::AudioPluginInstance& plugin)
    {
        auto* component = componentOf (plugin);
        if (component == nullptr)
            return std::nullopt;

        // A successful queryInterface adds a reference, which the release below gives back once
        // the latency is read.
        Steinberg::Vst::IAudioProcessor* processor = nullptr;
        if (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != Steinberg::kResultOk
            || processor == nullptr)
            return std::nullopt;

        const auto latency = (int) processor->getLatencySamples();
        processor->release();
        return latency;
    }
}
