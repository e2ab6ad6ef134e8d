/*
 * Runs the plug-in as a desktop application on the framework's filter window. The constructor
 * fills one set of storage options, which gives the damage check and the framework the same
 * settings file. Start-up checks that file first and then builds the window on it. A quit request
 * saves the plug-in state and closes open dialogs before the application ends.
 */
#include "standalone/StandaloneApp.h"
#include "standalone/StandaloneSettingsCheck.h"

StandaloneApp::StandaloneApp()
{
    // Where the framework's stand-alone app keeps its settings on Linux: ~/.config/<name>.settings.
    settingsOptions.applicationName = getApplicationName();
    settingsOptions.filenameSuffix = ".settings";
    settingsOptions.osxLibrarySubFolder = "Application Support";
    settingsOptions.folderName = "~/.config";
    appProperties.setStorageParameters (settingsOptions);
}

const juce::String StandaloneApp::getApplicationName()    { return JucePlugin_Name; }
const juce::String StandaloneApp::getApplicationVersion() { return JucePlugin_VersionString; }

void StandaloneApp::initialise (const juce::String&)
{
    // Before the framework's first look at the file (getUserSettings opens it).
    const auto settingsFile = settingsOptions.getDefaultFile();
    // An empty File means nothing was moved: the settings are missing or good, or none of the 100
    // names could be taken.
    if (const auto aside = setAsideDamagedStandaloneSettings (settingsFile); aside != juce::File())
        juce::Logger::outputDebugString (getApplicationName() + ": the settings file " + settingsFile.getFullPathName()
                                         + " could not be read; it was kept as " + aside.getFullPathName()
                                         + " and the defaults are used.");

    mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        appProperties.getUserSettings(), false);

    mainWindow->setVisible (true);
}

void StandaloneApp::shutdown()
{
    // The window was handed the settings object that appProperties owns, so it goes first, before
    // the final save.
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void StandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // Dialogs close through the message loop, so the request is repeated after 100 ms, and
        // quits once none is left. The application is looked up again because it may be gone by
        // then.
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}

// The framework's stand-alone client asks for the application through this.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApp(); }
