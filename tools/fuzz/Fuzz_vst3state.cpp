// The host state through the framework's VST3 wrapper as this build compiles it (the
// patched copy): the raw bytes through IComponent::setState, as a DAW restoring a
// session hands them, then getState.
#include "tools/fuzz/FuzzSupport.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wzero-as-null-pointer-constant", "-Wextra-semi",
                                     "-Wunused-parameter", "-Wfloat-equal", "-Wsign-conversion", "-Wold-style-cast")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstdlib>
#include <cstring>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();
extern "C" bool ModuleEntry (void*);
extern "C" bool ModuleExit();

namespace
{
    // One component for the whole run, made as a host makes it and, at the end, let go
    // as a host lets it go (before the framework's own statics are destroyed; the
    // wrapper's message thread runs until the last component is released).
    struct HostedComponent
    {
        HostedComponent()
        {
            k36fuzz::setHome();
            ModuleEntry (nullptr);
            auto* factory = GetPluginFactory();

            for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses() && component == nullptr; ++i)
            {
                Steinberg::PClassInfo info {};
                void* made = nullptr;

                if (factory->getClassInfo (i, &info) == Steinberg::kResultOk
                    && std::strcmp (info.category, kVstAudioEffectClass) == 0
                    && factory->createInstance (info.cid, Steinberg::Vst::IComponent::iid, &made) == Steinberg::kResultOk)
                {
                    component = static_cast<Steinberg::Vst::IComponent*> (made);
                }
            }

            if (component == nullptr || component->initialize (nullptr) != Steinberg::kResultOk)
                std::abort();
        }

        ~HostedComponent()
        {
            component->terminate();
            component->release();
            ModuleExit();
        }

        Steinberg::Vst::IComponent* component = nullptr;
    };

    Steinberg::Vst::IComponent& component()
    {
        static HostedComponent hosted;
        return *hosted.component;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& plugin = component();

    juce::MemoryBlock bytes (data, size);
    Steinberg::MemoryStream in (bytes.getData(), (Steinberg::TSize) bytes.getSize());
    plugin.setState (&in);

    Steinberg::MemoryStream out;
    plugin.getState (&out);
    return 0;
}
