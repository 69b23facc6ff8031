#pragma once

#include "program/Program.h"
#include "program/SettingsUpgrader.h"
#include "settings/SettingsListener.h"

#include <memory>

namespace settings
{
class LanguageBinding;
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

    /** Answers 0 without starting anything: the windowed application is not built yet. */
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

    /** The first-run value of the setting "routingMode". */
    virtual int getDefaultRoutingMode() const = 0;

    /** Fills the four with a message to show when the program quits, answering whether there
        is one; there is none. */
    virtual bool getShutdownMessage (juce::String& title, juce::String& text, juce::URL& link, juce::Image& picture) const;

    /** Which settings the program declares; MIDI settings unless it is 3. 0 here. */
    virtual int getSettingsVariant() const;

    /** Whether the settings store is told that recording is enabled; true here. */
    virtual bool hasSettingsFlag() const;

    /** Whether the controller list loads the user's own mapping files; true here. */
    virtual bool loadUserControllerMappings() const;

    void settingChanged (settings::SettingsManager* manager, int key) override;

    /** Null while there is no editor. */
    ProgramEditor* getMainEditor() const noexcept { return mainEditor.get(); }

protected:
    /** Built by the user-interface initialisation, deleted in the teardown. */
    std::unique_ptr<ProgramEditor> mainEditor;

private:
    void registerTranslationTables();

    std::unique_ptr<task::TaskManager> taskManager;
    SettingsUpgrader settingsUpgrader;
    std::unique_ptr<vmod::CollectionRepositoryLookAndFeel> collectionLookAndFeel;
    std::unique_ptr<AliasRegistry> aliasRegistry;
    // Refers to the settings store: released by the teardown before the store is deleted.
    std::unique_ptr<settings::LanguageBinding> languageBinding;

    JUCE_DECLARE_NON_COPYABLE (BrelvoxProgram)
};

} // namespace brelvox
