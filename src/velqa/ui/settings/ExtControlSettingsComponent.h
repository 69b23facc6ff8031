#pragma once

#include "babylon/Localisation.h"
#include "core/PolledAsyncUpdater.h"
#include "settings/PropertyComponents.h"
#include "settings/SettingsListener.h"
#include "velqa/engine/main/SettableValue.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "vice/TransientInfo.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class ComponentBox;
class ControlMediaManager;
class InputChannelPairsDropDownsManager;
class PhaseMeterDisplay;
class Q58StateComponent;

/** The timecode signal quality of one control deck: the percentage, red below 70 %, on a
    triangle that turns red below 90 % with a "!" that turns red below 70 %.

    The timecode engine sets the value from the audio thread: set only stores the percentage in
    an atomic and raises a polled update (core::PolledAsyncUpdater, which posts no message), and
    the repaint follows on the message thread, at most once per poll. Not copyable. */
class TCQualityComponent : public juce::Component,
                           public SettableValue<double>,
                           private core::PolledAsyncUpdater
{
public:
    TCQualityComponent();
    ~TCQualityComponent() override;

    /** The quality as a fraction (1 = 100 %), to the nearest percent, halves to even. Any
        thread. */
    void set (double quality) noexcept ZINDO_REALTIME override;

    int getPercentage() const noexcept { return percentage.load (std::memory_order_relaxed); }
    bool isBelow90() const noexcept { return getPercentage() < 90; }
    bool isBelow70() const noexcept { return getPercentage() < 70; }
    /** How many repaints the updates asked for (message thread). */
    int getRepaintCount() const noexcept { return repaints; }

    void paint (juce::Graphics& g) override;

private:
    void handleAsyncUpdate() override;

    std::atomic<int> percentage { 0 };
    int repaints = 0;

    JUCE_DECLARE_NON_COPYABLE (TCQualityComponent)
};

/** The turntable speed button: state 0 shows a pill with "33" lit, state 1 with "45" lit. */
class RPMComponent : public VelqaButton
{
public:
    RPMComponent();
};

/** The "Vinyl/CD" page: for the left and the right control deck whether it is controlled, its
    input pair, control medium, preamp, gain, left/right and phase balance and inversion,
    signal threshold and turntable speed, the live signal display and quality meter, and the
    calibration with its result; below, automatic control mode switching and scratching in
    master tempo and hybrid modes. The controls sit in the layout builder's external-control
    layout under their registration names (ending in "L" or "R").

    Message thread only, except what the timecode engine feeds the displays. A 100 ms timer
    follows the calibrations while the page exists. Not copyable. */
class ExtControlSettingsComponent : public juce::Component,
                                    private babylon::LocalisationListener,
                                    private juce::Button::Listener,
                                    private settings::SettingsListener,
                                    private juce::Timer,
                                    private juce::ChangeListener
{
public:
    static constexpr int rpmLeftSetting = static_cast<int> (0xff020078);
    static constexpr int thresholdRightSetting = static_cast<int> (0xff02003a);

    /** The store must outlive the page; the control media manager (the program's when not
        given) and the input-pair manager (the program's) may be missing: their parts then show
        nothing. */
    ExtControlSettingsComponent (juce::AudioDeviceManager& devices, settings::SettingsManager& store,
                                 ControlMediaManager* controlMedia = nullptr);
    ~ExtControlSettingsComponent() override;

    /** The four control media, in the order of their stored index. */
    static juce::StringArray getControlMediaNames();

    /** The control registered under the name (with its "L" or "R"); null when none. */
    juce::Component* findControl (const juce::String& registrationName);
    ComponentBox& getLayout() noexcept { return *layout; }
    TCQualityComponent& getQualityMeter (int deck) noexcept { return *decks[static_cast<size_t> (deck)].quality; }
    PhaseMeterDisplay& getSignalDisplay (int deck) noexcept { return *decks[static_cast<size_t> (deck)].signal; }
    VelqaButton& getCalibrateButton (int deck) noexcept { return *decks[static_cast<size_t> (deck)].calibrate; }
    RPMComponent& getSpeedButton (int deck) noexcept { return *decks[static_cast<size_t> (deck)].rpm; }
    vice::TransientInfo& getMessageBox (int deck) noexcept { return *messages[static_cast<size_t> (deck)]; }
    juce::Component& getDeckToggle (int deck) noexcept { return *deckToggles[static_cast<size_t> (deck)]; }
    juce::Component& getAutomaticSwitchingToggle() noexcept { return *automaticToggle; }
    juce::Component& getScratchToggle() noexcept { return *scratchToggle; }
    juce::Label& getInfoLabel() noexcept { return *info; }

    /** Pages whose timer runs now (every page runs it from construction to destruction). */
    static int getNumRunningTimers() noexcept;
    /** The ticks of this page's timer so far. */
    int getTimerTicks() const noexcept { return ticks; }

    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The sound-card state displays again: hidden unless the open device is the maker's card
        ("q58" in its name, one of the program's device presets) and the card answers. */
    void updateSoundCardState();

private:
    struct Deck
    {
        bool enabled = false;
        settings::SettingsLabel* inputCaption = nullptr;
        juce::ComboBox* input = nullptr;
        juce::Component* preamp = nullptr;
        juce::Component* media = nullptr;
        Q58StateComponent* cardState = nullptr;
        RPMComponent* rpm = nullptr;
        settings::SettingsLabel* rpmCaption = nullptr;
        PhaseMeterDisplay* signal = nullptr;
        juce::Label* thresholdValue = nullptr;
        TCQualityComponent* quality = nullptr;
        VelqaButton* calibrate = nullptr;
        std::vector<std::pair<settings::SettingsLabel*, juce::String>> captions;
        std::vector<juce::Component*> invertButtons;
    };

    void languageChanged (babylon::Localisation*) override;
    void buttonClicked (juce::Button*) override;
    void settingChanged (settings::SettingsManager*, int key) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void build (int deck);
    void place (juce::Component* component, const juce::String& registrationName, int deck);
    settings::SettingsLabel* addCaption (int deck, const juce::String& registrationName, const juce::String& text,
                                         juce::Justification justification);
    void updatePreampVisibility();
    void updateSharedVisibility();

    juce::AudioDeviceManager& devices;
    settings::SettingsManager& store;
    ControlMediaManager* controlMedia;
    InputChannelPairsDropDownsManager* inputPairs;
    std::unique_ptr<ComponentBox> layout;
    std::array<Deck, 2> decks;
    std::array<std::unique_ptr<juce::Component>, 2> deckToggles;
    std::unique_ptr<juce::Component> automaticToggle, scratchToggle;
    juce::Label* info = nullptr;
    std::array<std::unique_ptr<vice::TransientInfo>, 2> messages;
    bool listeningToCard = false;
    int ticks = 0;

    JUCE_DECLARE_NON_COPYABLE (ExtControlSettingsComponent)
};

} // namespace velqa
