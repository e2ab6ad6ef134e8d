#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// The About panel: logo, name and version, build date, maker line and the
// plug-in format, with a link to the maker's site. It is an ordinary child of
// the editor; the editor shows it while `shown` is set (its tick applies the
// change) and hides everything else behind a blurred snapshot.
class VersionWindowGui : public juce::AudioProcessorEditor
{
public:
    explicit VersionWindowGui (PluginProcessor&);
    ~VersionWindowGui() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // The lines the panel prints, "\n"-separated.
    juce::String getAboutText() const;
    // Text height for the current panel height: 12 at the design height of 250.
    float getTextHeight() const noexcept;

    // The compiler's date in the form "Sep 15 2026" (single spaces).
    static juce::String buildDateFromCompiler();

    juce::HyperlinkButton link;
    const juce::String versionText { "1.0.3" };
    const juce::String buildDate;
    const juce::String buildYear;
    bool shown = false;
    static constexpr int designWidth = 480, designHeight = 250;
    PluginProcessor& processor;
    juce::Image logo;

private:
    bool parentIsLandscape() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionWindowGui)
};
