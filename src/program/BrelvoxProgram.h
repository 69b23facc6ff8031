#pragma once

#include "program/ControllerMappingDocuments.h"
#include "program/Program.h"
#include "program/SettingsUpgrader.h"
#include "settings/SettingsListener.h"

#include <memory>

namespace settings
{
class LanguageBinding;
}

namespace tracks_db
{
class MemoryHotSamples;
class PartialHotSamples;
}

namespace velqa
{
class AudioDevicePresetList;
}

namespace vmod
{
class CollectionRepositoryLookAndFeel;
}

namespace brelvox
{

class AliasRegistry;
class ProgramEditor;

/** The DJ program: the company's identity, the settings file and its translations, the task
    manager, the translator of alias texts and the message memory, on top of the generic
    program frame. The product class adds its own name, version and pages.

    Construction installs the process's message memory factory (unless one is installed
    already) and makes the alias registry the program's alias translator. Message thread only.
    Not copyable. */
class BrelvoxProgram : public program::Program,
                       public settings::SettingsListener
{
public:
    /** The key of the setting that keeps the interface language ("Language"). */
    static constexpr int languageSettingKey = static_cast<int> (0xff020080);

    BrelvoxProgram (const juce::String& name, const juce::String& applicationId, const program::Version& version,
                    const juce::URL& productsPage, const juce::URL& controllersPage);

    /** Deletes the editor, the language binding, the alias registry, then the task manager
        (which stops its workers), then the settings upgrader. The message memory factory is
        deleted too when JUCE's message manager is gone; while it exists, queued messages may
        still hold the factory's blocks, so it stays installed for the process's next program
        object. */
    ~BrelvoxProgram() override;

    /** "Brelvox Corporation". */
    juce::String getCompanyName() const override;

    /** The company short name, with a blank and the build stage unless the build is a release
        or a release candidate (those share one file), with the extension "settings", in the
        data folder: "Brelvox.settings", "Brelvox Beta2.settings". */
    juce::File getSettingsFile() const override;

    /** The main editor's name; empty while there is no editor. */
    juce::String getMainComponentName() const override;

    bool isSingleInstance() const override;

    /** Only a free list of collections to open, "repositoriesToEdit": no flags, so every word
        is positional and no command line is rejected. */
    void declareOptions (program::CommandLineParser& parser) const override;

    /** Runs the windowed application and answers its exit code. */
    int runApplication() override;

    /** The settings store of getSettingsFile, with the embedded translations registered
        (French 1, German 2, Spanish 3, Italian 4; each once per process) and the interface
        language bound to the setting languageSettingKey. The binding and the settings
        upgrader keep the store by pointer: the program must hold the store until its teardown
        releases them, or outlive it only after that. */
    std::unique_ptr<settings::SettingsFile> createSettings() override;

    /** The pool of two workers: thread 0 analyses tracks, thread 1 retrieves artwork. */
    task::TaskManager* getTaskManager() override;

    settings::SettingsUpgrader* getSettingsUpgrader() override;

    /** The skin layout manager's script host; none while no skin runs scripts. */
    maquillage::GuiActionManager* getGuiActionManager() const override;

    /** The about window with the plain panel and the maker's downloads page. */
    velqa::AboutWindow* createAboutWindow() override;

    /** The first-run value of the setting "routingMode". */
    virtual int getDefaultRoutingMode() const = 0;

    /** Saves the skin's settings, then hands the request to the main editor (which may ask the
        user and, once agreed, stops everything that plays); true without an editor. */
    bool requestQuit (bool force) override;

    /** Deletes the video plug-in manager when a main editor exists. */
    void releasePluginManager();

    /** Fills the four with a message to show when the program quits, answering whether there
        is one; there is none. */
    virtual bool getShutdownMessage (juce::String& title, juce::String& text, juce::URL& link, juce::Image& picture) const;

    /** Which settings the program declares; MIDI settings unless it is 3. 0 here. */
    virtual int getSettingsVariant() const;

    /** Whether the settings store is told that recording is enabled; true here. */
    virtual bool hasSettingsFlag() const;

    /** Whether the controller list loads the user's own mapping files; true here. */
    virtual bool loadUserControllerMappings() const;

    /** The first time "autoSelect" turns on while the application starts and the settings
        load, the audio engine opens the device it chooses automatically from its presets.
        Later changes do nothing. */
    void settingChanged (settings::SettingsManager* manager, int key) override;

    /** Hands a second start's text to the main editor's handler (read all the same without an
        editor, but then no skin runs scripts). */
    void openUri (const juce::String& text) override;

    //==============================================================================
    // The start-up of the DJ program, in the order the application calls these
    // (BrelvoxProgramStartup.cpp).

    /** A FramedSplashScreen with the program's image, at least 1500 ms on screen, gone at a
        click. Null when the program has no splash image. */
    juce::SplashScreen* createSplashScreen() override;

    /** When no settings file exists yet: takes over a former version's preferences behind a
        modal progress window; true then. */
    bool migratePreferences() override;

    /** Registers the engine, the object model and the collection, installs the crash handler,
        copies the built-in audio presets and creates the audio input/output, and makes the
        collection look and feel the default. */
    int initialiseBeforeUi() override;

    /** Every provider and group of settings of the DJ program. */
    void registerSettings() override;

    /** The user-interface initialisation: the sound-card manager, the fonts, the main editor
        and the controllers; reported by the traces "Initializing the application..." and
        "Application initialisation done.". Answers the editor's component. */
    juce::Component* createMainComponent (vice::KioskController& kioskController, vice::Window& window) override;

    /** Routing, external control, pitch modes and the language of a new user; then the audio
        device from the presets and the sound-card manager (its answer). */
    bool applyFirstRunDefaults() override;

    /** With a main editor: a loaded video plug-in makes the editor refresh its commands,
        otherwise "Video Plugin Compatible" becomes true. */
    void updatePluginState() override;

    /** Releases what the start-up created, in an order where nothing is deleted while something
        that uses it still exists: the work and the collection first, then the editor and the
        controllers, then the program-wide singletons. Leaves the settings store and the control
        centre, which the application deletes afterwards. */
    void shutdownProgram() override;

    /** The splash image, decoded or drawn on each call; an invalid image for none. */
    virtual juce::Image getSplashImage() const = 0;

    /** Appends the built-in audio device presets, in the order they are tried. */
    virtual void getAudioDevicePresets (velqa::AudioDevicePresetList& presets) const = 0;

    /** Appends the built-in controller mapping documents: the DJ program's 91. */
    virtual void getBuiltInControllerMappings (ControllerMappingDocuments& documents) const;

    /** The language a new user starts with: the installer's, else the session's; -1 for none. */
    virtual std::int32_t getDefaultLanguage() const;

    /** The two task property keys taken at start-up (0 before). */
    std::int32_t getStartupTaskId (int index) const noexcept { return startupTaskIds[index & 1]; }

    /** Null while there is no editor. */
    ProgramEditor* getMainEditor() const noexcept { return mainEditor.get(); }

protected:
    /** The language binding and the settings upgrader follow the store they were made for:
        they let go of it here. */
    void settingsStoreLeaving (settings::SettingsFile& store) override;

    /** Built by the user-interface initialisation, deleted in the teardown. */
    std::unique_ptr<ProgramEditor> mainEditor;

private:
    void registerTranslationTables();
    void createControllers();

    std::unique_ptr<task::TaskManager> taskManager;
    SettingsUpgrader settingsUpgrader;
    std::unique_ptr<vmod::CollectionRepositoryLookAndFeel> collectionLookAndFeel;
    // The collection's lists of hot samples, which keep what a pad takes from a deck: made before
    // the editor's pads, released after them.
    std::unique_ptr<tracks_db::PartialHotSamples> partialHotSamples;
    std::unique_ptr<tracks_db::MemoryHotSamples> memoryHotSamples;
    std::unique_ptr<AliasRegistry> aliasRegistry;
    // Refers to the settings store: released by the teardown before the store is deleted.
    std::unique_ptr<settings::LanguageBinding> languageBinding;
    bool automaticDeviceChoiceDone = false;
    std::int32_t startupTaskIds[2] = { 0, 0 };

    JUCE_DECLARE_NON_COPYABLE (BrelvoxProgram)
};

} // namespace brelvox
