#pragma once

#include "babylon/Localisation.h"
#include "settings/PropertyComponents.h"
#include "settings/SettingsGroups.h"
#include "settings/SettingsListener.h"
#include "velqa/krelix/Module.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The tablet remote's settings group: applies "KRELIX Enabled" to the tablet remote module
    (a second after the last change, so quick changes apply once), decides which tablet may
    connect, and prepares the program for an accepted one. It gives the "Remote" page.

    A tablet whose id is in "KRELIX Authorized Devices" is accepted; any other only when the user
    allows it in a question. Allowing stores its id as the one authorised device (a tablet
    without an id is asked every time). The id travels in clear, so the list only spares the
    question; the question is the real check. Message thread only. Not copyable. */
class KrelixSettings : public settings::SettingsGroup,
                       public settings::SettingsListener,
                       public krelix::ModuleListener,
                       private juce::Timer
{
public:
    /** module: the tablet remote (the program's when not given; a test may give its own). */
    explicit KrelixSettings (settings::SettingsManager& store, krelix::Module* module = nullptr);
    ~KrelixSettings() override;

    std::unique_ptr<juce::Component> createPage() override;

    settings::SettingsManager& getStore() const noexcept { return store; }
    /** The module (the program's, joined on first use, when none was given). */
    krelix::Module* getModule();

    /** The error of the last enabling ("Can't find Krelix.so." or "Invalid Krelix.so."), or empty. */
    const juce::String& getErrorText() const noexcept { return errorText; }
    const juce::String& getConnectedName() const noexcept { return connectedName; }
    const juce::String& getConnectedId() const noexcept { return connectedId; }

    /** The app-store pages of the phone and the tablet app that the page links to. */
    void setAppPages (const juce::String& phoneApp, const juce::String& tabletApp);
    const juce::String& getPhoneAppPage() const noexcept { return phoneAppPage; }
    const juce::String& getTabletAppPage() const noexcept { return tabletAppPage; }

    /** How long after a change of "KRELIX Enabled" it is applied (1000 ms; tests may shorten it). */
    void setApplyDelayMs (int ms) noexcept { applyDelayMs = ms; }
    /** How long the question about an unknown tablet waits for the user: as long as the tablet
        waits for the decision (60 s; tests may shorten it). */
    void setQuestionTimeoutMs (int ms) noexcept { questionTimeoutMs = ms; }

    /** The question's text for a tablet of that name. */
    static juce::String makeQuestion (const juce::String& name);

    void settingChanged (settings::SettingsManager*, int key) override;
    bool acceptDevice (const juce::String& name, const juce::String& id) override;
    void connected() override;
    void disconnected() override;

private:
    void timerCallback() override;
    bool isAuthorised (const juce::String& id);

    settings::SettingsManager& store;
    krelix::Module* module;
    bool programModule;
    juce::String errorText, connectedName, connectedId, acceptedName, acceptedId;
    bool storeAcceptedId = false;
    /** The title of the question on a tablet while it is shown. */
    juce::String openQuestion;
    static void closeQuestion (const juce::String& title);
    juce::String phoneAppPage, tabletAppPage;
    int applyDelayMs = 1000;
    int questionTimeoutMs = krelix::Module::defaultDecisionTimeoutMs;

    JUCE_DECLARE_NON_COPYABLE (KrelixSettings)
};

/** The "Remote" page: the enable switch with its label, the connection state and the tablet's
    name, and a picture with links to the two remote apps. Message thread only. */
class KrelixSettingsComponent : public juce::Component,
                                public babylon::LocalisationListener,
                                public settings::SettingsListener,
                                public krelix::ModuleListener
{
public:
    explicit KrelixSettingsComponent (KrelixSettings& group);
    ~KrelixSettingsComponent() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    void languageChanged (babylon::Localisation*) override;
    void settingChanged (settings::SettingsManager*, int key) override;
    /** Only shows the tablet being asked about: the group decides. */
    bool acceptDevice (const juce::String& name, const juce::String& id) override;
    void connected() override;
    void disconnected() override;

    juce::Label& getEnablerLabel() noexcept { return enablerLabel; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    juce::Label& getDeviceLabel() noexcept { return deviceLabel; }
    juce::Component* getSwitch() const noexcept { return enableSwitch.get(); }
    juce::Button& getPhoneAppLink() noexcept { return phoneLink; }
    juce::Button& getTabletAppLink() noexcept { return tabletLink; }
    juce::Rectangle<int> getPictureBounds() const noexcept { return pictureBounds; }
    const juce::String& getDeviceId() const noexcept { return deviceId; }

    /** The picture's size. */
    static constexpr int pictureWidth = 600, pictureHeight = 473;

private:
    void refreshLabels();

    KrelixSettings& group;
    juce::Image picture;
    juce::Rectangle<int> pictureBounds;
    settings::SettingsLabel enablerLabel;
    std::unique_ptr<juce::Component> enableSwitch;
    juce::Label statusLabel { "statusLabel" }, deviceLabel { "deviceLabel" };
    /** A link over a button drawn in the picture: it paints only a highlight under the mouse and
        opens its page without a shell. */
    struct AppLink : juce::Button
    {
        AppLink (const juce::String& name, std::function<juce::String()> page);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
        void clicked() override;
        std::function<juce::String()> getPage;
    };

    AppLink phoneLink, tabletLink;
    juce::String statusText { "Disconnected" }, deviceText, deviceId;

    JUCE_DECLARE_NON_COPYABLE (KrelixSettingsComponent)
};

} // namespace velqa
