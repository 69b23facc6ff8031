#pragma once

#include "babylon/Localisation.h"
#include "settings/PropertyPage.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsListener.h"
#include "velqa/core/plugin/host/VersionFooter.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace control
{
class ControlCenter;
}

namespace velqa
{

class PluginHostManager;

/** The "Video" preferences page: the program's own Video settings ("Activate Video") at the
    top, the video plug-in's settings in tabs below them, one tab per group that holds any
    ("General", "Effects", "Transitions", "Blend mode", "Video devices"), and the version footer
    at the bottom. While the plug-in loads, a centred "Loading plugin..." notice takes the place
    of the tabs.

    At most one page exists at a time (getInstance). The page hands its tabs to the plug-in's
    host object, which keeps the current tab across a rebuild of one of the plug-in's settings.
    Message thread only. */
class PluginSettingsComponent : public settings::PropertyPage, private babylon::LocalisationListener
{
public:
    /** Builds the page for the plug-in file (whose file name keys it in the manager) from the
        program's store (none: no program rows). */
    PluginSettingsComponent (settings::SettingsManager* programSettings, juce::File pluginFile);
    ~PluginSettingsComponent() override;

    /** The page that exists, or null. */
    static PluginSettingsComponent* getInstance() noexcept { return instance; }

    /** Clears the page and fills it again: the program's rows, then the plug-in's tabs and the
        footer when the plug-in is loaded. */
    void build();
    /** Removes everything the page shows (the rows, the tabs, the footer, the notice). */
    void clear();
    /** Shows "Loading plugin..." in the middle of the page. */
    void showLoadingNotice();

    /** The shown tab, -1 without tabs; and a tab to show (its listeners are told). */
    int getCurrentTabIndex() const;
    void setCurrentTabIndex (int index);

    juce::TabbedComponent* getTabs() const noexcept { return tabs.get(); }
    VersionFooter* getFooter() const noexcept { return footer.get(); }
    juce::Label* getLoadingNotice() const noexcept { return loadingNotice.get(); }
    /** The height of the program's rows at the top. */
    int getProgramAreaHeight() const noexcept { return programAreaHeight; }

    /** The plug-in's groups, in the order of their tabs. */
    static const juce::StringArray& getTabGroups();
    static constexpr const char* loadingNoticeName = "LumapaneLoading";

    void resized() override;

private:
    void languageChanged (babylon::Localisation*) override { build(); }
    void layOut();
    void handOverTabs (juce::TabbedComponent* page);

    static PluginSettingsComponent* instance;

    settings::SettingsManager* store;
    juce::File plugin;
    int programAreaHeight = 0;
    std::unique_ptr<juce::TabbedComponent> tabs;
    std::unique_ptr<VersionFooter> footer;
    std::unique_ptr<juce::Label> loadingNotice;

    JUCE_DECLARE_NON_COPYABLE (PluginSettingsComponent)
};

/** The video plug-in host's settings group: it follows "Activate Video" (loading or unloading
    the plug-in through the plug-in manager), hands "Auto Cross Fade Time" to the plug-in in
    milliseconds, and gives the "Video" preferences page.

    The first "Activate Video" notice of the process is the start-up's announcement of every
    setting and is passed over (the program loads the activated plug-in itself once its window
    is up). After a load or an unload the open page is rebuilt by closing the preferences and
    opening them again on "Video", through the control centre's application commands.
    Switched on while the page shows, the page's "Loading plugin..." notice is painted first and
    the load follows a moment later, so that the notice is on screen while the load holds the
    message thread. Message thread only. */
class PluginSettings : public settings::SettingsGroup,
                       private settings::SettingsListener,
                       private juce::AsyncUpdater,
                       private juce::Timer
{
public:
    /** Listens to the store (none: follows nothing and gives an empty page). The plug-in is
        looked for in pluginFolder (empty: the program's folder); commands go to the centre
        (none: no command is performed). */
    explicit PluginSettings (settings::SettingsManager* store = nullptr, control::ControlCenter* centre = nullptr,
                             juce::File pluginFolder = {});
    ~PluginSettings() override;

    std::unique_ptr<juce::Component> createPage() override;

    /** The plug-in file, "LumapaneFull.so" in the folder. */
    juce::File getPluginFile() const;
    static constexpr const char* pluginFileName = "LumapaneFull.so";

    /** Closes the preferences and opens them again on "Video" (on the next message-loop pass),
        when the page exists. */
    void requestReopen();

    void setControlCenter (control::ControlCenter* centre) noexcept { controlCenter = centre; }

    /** The application commands the page's rebuild goes through. */
    static constexpr int pluginPreferencesCommand = 0x20041;
    static constexpr int closePreferencesCommand = 0x20042;
    /** Performs an application command through the control centre; false without one. */
    static bool performCommand (control::ControlCenter* centre, int commandId);

private:
    void settingChanged (settings::SettingsManager* manager, int key) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void activateVideoChanged (bool on);
    void loadPlugin();
    PluginHostManager* getManager() const;

    settings::SettingsManager* store;
    control::ControlCenter* controlCenter;
    juce::File folder;
    bool skipNextActivation = true;

    /** How long the painted notice shows before the load starts. */
    static constexpr int loadDelayMs = 100;

    JUCE_DECLARE_NON_COPYABLE (PluginSettings)
};

} // namespace velqa
