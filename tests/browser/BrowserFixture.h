#pragma once

#include "browser/VLBankBrowser.h"
#include "processor/PluginProcessor.h"
#include "tests/browser/BrowserTestAccess.h"

#include <gtest/gtest.h>

#include <memory>

class PluginEditor;

namespace k36test
{
    // A bank root emptied for the test (it lies in this process's own HOME),
    // no stars, one processor and a browser over that bank. The browser is
    // made by makeBrowser() once the test has put its presets in place.
    class BrowserFixture : public ::testing::Test
    {
    protected:
        BrowserFixture();
        ~BrowserFixture() override;

        // A preset written by the preset writer, below the bank root.
        juce::File addPreset (const juce::String& relativePath, const juce::String& note = {},
                              const juce::StringArray& tags = {}, int role = 0);
        juce::File addFolder (const juce::String& relativePath);

        VLBankBrowser& makeBrowser();
        VLBankBrowserTestAccess& access() { return *testAccess; }

        // The browser laid out at its design size, shown as the editor shows it
        // (visible; no desktop window is needed for the lists and the strip).
        void showAtDesignSize();

        // An editor holding this browser as its child, whose in-window menu
        // shows the browser's menus as it does for its own browser.
        std::unique_ptr<PluginEditor> editorAroundBrowser();

        // Types into the search box and lets its change message arrive.
        void search (const juce::String& text);

        // Builds a real index of the bank and hands it over as a pass would.
        void indexBank();

        // Sets the Channel Mode parameter as a host would: what a save takes as its role.
        void setChannelMode (int mode);

        juce::File root;
        PluginProcessor processor;
        std::unique_ptr<VLBankBrowser> browser;
        std::unique_ptr<VLBankBrowserTestAccess> testAccess;
        std::vector<juce::String> editorMessages;   // what onStatus received
    };

    // A hand-made index, for searches over many entries without files.
    BankIndex::Ptr makeIndex (const juce::StringArray& paths, const juce::StringArray& tagsPerEntry = {});
}
