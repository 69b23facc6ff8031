#pragma once

#include "control/ControlAddress.h"
#include "control/ControlCenter.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "settings/SettingsListener.h"
#include "tracks-db/AutoPlaylistController.h"
#include "velqa/engine/player/Device.h"
#include "velqa/ui/mixer/CrossfaderCurves.h"
#include "velqa/ui/widgets/RefreshManager.h"
#include "vmod/Mixer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class ChannelStrip;
class DJMixerAudioProcessor;
class MixerSkin;
class ProcessorMeterDisplay;
class VelqaButton;
class VelqaSlider;

/** The on-screen DJ mixer of the desk and the one control device of the Mixer family: 109
    controls (ids 1 to 109) that controllers, the keyboard, skins and the tablet remote address,
    read and act on, over the DJ mixer of the engine.

    The panel lays out nothing itself: it asks its mixer skin for every widget and registers
    each with the program's skin layout manager under an element id ("crossfader", "faderA",
    "bassKnobC", "masterVuMeter" ...), so that the skin document places it. Each channel's
    widgets go to a channel strip, which ties them to the engine; the panel drives the master,
    monitor and cue-mix knobs and the crossfader, keeps its sliders in step with the engine,
    publishes the meters and the settings-backed controls, adapts the skin to the routing mode,
    shows controllers' take-over values on the widgets and is the crossfader of the automatic
    fades. A change the panel makes to the engine is published when the engine announces it.

    Nothing is published while the panel is being built. Message thread only. Not copyable. */
class MixerComponent : public Device,
                       public juce::Slider::Listener,
                       public maquillage::StylableImageButtonComponent::Listener,
                       public juce::ChangeListener,
                       public maquillage::LayoutManagerListener,
                       public settings::SettingsListener,
                       public Refreshable,
                       public vmod::Mixer,
                       public tracks_db::AutoPlaylistControllerListener,
                       public control::ControlCenter::TakeOverListener
{
public:
    static constexpr std::uint8_t mixerFamily = 2;
    static constexpr int numControls = 109;

    /** Control ids. */
    enum ControlId : std::uint8_t
    {
        masterVolume = 1,
        monitorVolume = 2,
        cueMix = 3,
        crossfader = 4,
        crossfaderCurve = 5,
        crossfaderPreset = 6,
        crossfaderReverse = 7,
        autoCrossFadeToLeft = 8,
        autoCrossFadeToRight = 9,
        outputLimiter = 10,
        firstChannelControl = 11,
        channelControlCount = 23,
        masterClip = 103,
        masterClipLeft = 104,
        masterClipRight = 105,
        masterMeter = 106,
        masterMeterLeft = 107,
        masterMeterRight = 108,
        decksLayout = 109
    };

    /** Offsets of a channel's controls from its first id (11, 34, 57, 80 for A to D). */
    enum ChannelOffset : std::uint8_t
    {
        volumeOffset = 0,
        gainOffset = 1,
        muteOffset = 2,
        bassGainOffset = 3,
        bassKillOffset = 6,
        midGainOffset = 7,
        midKillOffset = 10,
        trebleGainOffset = 11,
        trebleKillOffset = 14,
        filterOffset = 15,
        filterOnOffOffset = 16,
        cueMonitorOffset = 17,
        inputModeOffset = 18,
        crossfaderAssignOffset = 19,
        meterOffset = 20
    };

    /** The id of a channel control: channel 1 to 4 (A to D), offset 0 to 22. */
    static constexpr std::uint8_t channelControl (int channel, int offset) noexcept
    {
        return static_cast<std::uint8_t> (firstChannelControl + (channel - 1) * channelControlCount + offset);
    }

    /** The DJ mixer (may be null: then nothing reaches an engine) and the skin are not owned;
        the skin is asked for the widgets during construction only. With a settings store the
        panel follows and writes the mixer's settings; without one they stay as they are. */
    MixerComponent (DJMixerAudioProcessor* mixer, std::uint8_t instance, MixerSkin& skin,
                    settings::SettingsManager* store = nullptr);
    ~MixerComponent() override;

    /** The control-space address of one of the panel's controls by name ("MasterClip",
        "ChannelAMeterLeft", "VolumeB" ...); the nil address for a name the panel does not
        have. */
    control::ControlAddress getControlAddress (const juce::String& controlName) const;

    //==============================================================================================
    // The desk's calls

    /** After the skin is built: the volumes and assignments are published, the strips of A and
        B refresh, the skin's "mixer" component is found, and every meter and clip state is
        published as kept. */
    void initialiseAfterLayout();

    /** The automatic playback of the controller tells the panel when it starts and ends (the
        skin then locks or frees its crossfaders). The controller must outlive the panel or
        leave it first. */
    void addAutoPlaylistListener (tracks_db::AutoPlaylistController& controller);
    void removeAutoPlaylistListener (tracks_db::AutoPlaylistController& controller);

    /** At shutdown: the controllers' lights of the strips A and B go off, the clip lights off
        and the master's and channels A and B's meters down. The values the panel keeps stay. */
    void resetOutputs();

    /** 0 with two decks ("Deck Mode" not 1); else 1 to 4, the layout selected in
        "data://velqa/decksLayout" plus 1 (its two low bits), 0 without a selection. */
    static int getDecksLayout();

    /** Fades the crossfader to the left (0) or the right (1) in the time "Auto Cross Fade
        Time" gives a full travel. */
    void startAutoCrossFade (int direction);

    //==============================================================================================
    // The crossfader, the cue mix and the engine

    /** Unless sliderOnly, the crossfader curve's gains of the position go to the DJ mixer and the
        position is published; with moveSlider the crossfader slider moves too (without telling
        its listeners). The mixer's listeners are told in any case. */
    void applyCrossfader (double position, bool moveSlider, bool pluginFlag, bool sliderOnly);
    /** The constant-power gains of the value go to the DJ mixer's cue mix (left gain first);
        the value is published; with moveSlider the cue-mix knob moves (silently). */
    void applyCueMix (double value, bool moveSlider);

    /** The gains go to the DJ mixer's crossfader (a loaded video plug-in may take them). */
    void setCrossfaderGains (double leftGain, double rightGain, double position, bool pluginFlag);
    void setCrossfaderGains (double position, double leftGain, double rightGain);

    /** The engine's volumes onto the knobs and to the controllers and the settings. */
    void syncVolumes();
    /** The four crossfader assignments to the controllers and into "crossfaderSides". */
    void publishCrossfaderAssigns();
    /** Publishes each clip light and meter that changed since it was last published. */
    void refreshMeters();

    CrossfaderCurves& getCrossfaderCurves() noexcept { return *crossfaderCurves; }
    double getCurveShape() const noexcept { return curveShape; }

    /** Replaces how the panel counts the active stereo outputs of the audio routing (tests);
        an empty function counts the running device's output pairs. */
    void setActiveStereoOutputsQuery (std::function<int()> query) { activeStereoOutputs = std::move (query); }

    //==============================================================================================
    // Widgets, for the skin and for tests

    enum Widget
    {
        crossfaderWidget,
        masterVolumeWidget,
        monitorVolumeWidget,
        cueMixWidget,
        numMasterWidgets
    };

    enum ChannelWidget
    {
        faderWidget,
        cueSwitchWidget,
        gainKnobWidget,
        filterKnobWidget,
        bassKnobWidget,
        midKnobWidget,
        trebleKnobWidget,
        numChannelWidgets
    };

    VelqaSlider* getSlider (Widget widget) const noexcept;
    /** Channel 0 to 3 (A to D). */
    juce::Component* getChannelWidget (int channel, ChannelWidget widget) const noexcept;
    /** -1 for the master meter, 0 to 3 for a channel's. */
    ProcessorMeterDisplay* getMeter (int channel) const noexcept;
    ChannelStrip* getChannelStrip (int channel) const noexcept;
    /** The skin's "mixer" component while one was found. */
    juce::Component* getSkinMixerComponent() const noexcept { return skinMixer.getComponent(); }

    //==============================================================================================
    // Controllable
    int getNumControls() const override { return numControls; }
    bool getControlDescription (int index, control::ControlDescription& description) const override;
    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override;

    // vmod::Mixer
    double getCrossfader() const override;
    void setCrossfader (double position) override;
    void sendCrossfaderToPlugins (double position) override;

    // Listener bases
    void sliderValueChanged (juce::Slider* slider) override;
    void imageButtonSelectionChanged (maquillage::StylableImageButtonComponent* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void layoutLoaded() override;
    void layoutAboutToLoad() override;
    void settingChanged (settings::SettingsManager* store, int key) override;
    /** The settings store is going away before the panel: the panel no longer reads or writes it. */
    void forgetSettingsStore (settings::SettingsManager& leaving);
    void refresh (double elapsedMs) override;
    void activeChanged (tracks_db::AutoPlaylistController* controller, bool running) override;
    void takeOverStateChanged (const control::ControlAddress& address, const control::ControlValue& requested,
                               const control::ControlValue& current) override;

protected:
    bool getControlValue (std::uint8_t control, control::ControlValue& value) const override;
    bool describeControl (const control::ControlAddress& address, control::ControlDescription& description) const override;

private:
    struct ChannelWidgets
    {
        std::unique_ptr<VelqaSlider> fader, gain, filter, bass, mid, treble;
        std::unique_ptr<VelqaButton> cue;
        std::unique_ptr<ProcessorMeterDisplay> meter;
    };

    void buildWidgets (MixerSkin& skin);
    void buildChannelWidgets (MixerSkin& skin, int channel, bool withMeter);
    void registerWidget (juce::Component* widget, const juce::String& id);
    void setUpMasterKnob (VelqaSlider& knob, double doubleClickValue, double startValue);

    /** Publishes under the fixed instance 1 (the crossfader, cue mix and volume roads) or under
        the device's own instance (settings, meters). */
    void publishFixed (std::uint8_t control, const control::ControlValue& value);
    void publishOwn (std::uint8_t control, const control::ControlValue& value);

    bool performNormal (const control::ControlCommand& command, std::uint8_t control);
    bool writeNormal (std::uint8_t control, double value);
    bool writeLogic (std::uint8_t control, bool on);
    bool readChannelValue (int channel, int offset, control::ControlValue& value) const;

    /** What the settings of the crossfader curve apply (also straight from an action when the
        panel has no settings store). */
    void applyPreset (int preset);
    void applyCurveShape (double shape);
    void applyReverse (bool reversed);
    void routingModeChanged();
    void snapModeChanged();
    bool isAutoPlayActive() const;
    int countActiveStereoOutputs() const;
    juce::Component* findTakeOverWidget (const control::ControlAddress& address) const;

    DJMixerAudioProcessor* mixer;
    settings::SettingsManager* store;
    std::array<std::unique_ptr<ChannelStrip>, 4> strips;

    std::unique_ptr<CrossfaderCurves> crossfaderCurves, cueMixCurves;
    double curveShape = 0.5;
    bool reverse = false;
    bool constructing = true;

    // The published clip lights (master, left, right) and meters (master mean, left, right,
    // then each channel's mean, left and right).
    std::array<bool, 3> publishedClips {};
    std::array<float, 15> publishedMeters {};

    std::unique_ptr<ProcessorMeterDisplay> masterMeterDisplay;
    std::unique_ptr<VelqaSlider> crossfaderSlider, masterVolumeKnob, monitorVolumeKnob, cueMixKnob;
    std::array<ChannelWidgets, 4> channels;

    juce::Component::SafePointer<juce::Component> skinMixer;
    juce::Component::SafePointer<maquillage::StylableImageButtonComponent> snapSelector;
    tracks_db::AutoPlaylistController* autoPlaylist = nullptr;
    std::function<int()> activeStereoOutputs;

    JUCE_DECLARE_NON_COPYABLE (MixerComponent)
};

} // namespace velqa
