#pragma once

#include "settings/SettingsListener.h"
#include "velqa/engine/player/Device.h"
#include "velqa/engine/player/PlayerListener.h"
#include "velqa/ui/player/BeatGridLayers.h"
#include "velqa/ui/player/TimeLineLayers.h"
#include "velqa/ui/veridorozor/MatcherTimeLine.h"
#include "velqa/ui/veridorozor/SyncMeter.h"
#include "velqa/ui/veridorozor/VeriDorozorTimeLinePlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace settings { class SettingsManager; }
namespace vice { class TransientInfo; }

namespace velqa
{

class Player;
class VelqaSlider;

/** The beat matcher: the four decks' waveforms as lanes, one above the other, each scrolling
    under a play head in the middle and scaled by its own deck's playback speed, so that two
    decks at the same effective tempo show beats of the same width. With them come the zoom
    slider ("zoomSelector"), the sync meter of decks A and B ("mainSyncMeter") and a short
    text per deck A and B for its external-control mode.

    It is no component itself but the control device of family SyncTools, instance 1: the
    snap, quantize and "Sync Link" controls, which live in the settings store. The lanes are
    registered with the skin as "veriDorozorWaveFormA" to "veriDorozorWaveFormD", and the skin
    places them; lanes C and D are shown or hidden through the skin's scripts as the decks C
    and D are enabled, and while only two lanes show, lane B hangs from the top to face A.

    Nothing is published while it constructs, though the settings are replayed to it. The
    decks outlive it. Message thread only. Not copyable. */
class VeriDorozor : public Device,
                    public juce::Slider::Listener,
                    public PlayerListener,
                    public settings::SettingsListener
{
public:
    enum ControlId
    {
        SnapOnOffControl = 1,
        SnapValue = 2,
        QuantizeOnOffControl = 3,
        QuantizeMode = 4,
        SyncLink = 5,
        numControls = 5
    };

    static constexpr std::uint8_t syncToolsFamily = 3;

    static constexpr int snapActiveSetting = static_cast<int> (0xff020064);
    static constexpr int quantizeActiveSetting = static_cast<int> (0xff020065);
    static constexpr int quantizeModeSetting = static_cast<int> (0xff020066);
    static constexpr int snapModeSetting = static_cast<int> (0xff020067);
    static constexpr int syncLinkSetting = static_cast<int> (0xff02006a);
    static constexpr int zoomSetting = static_cast<int> (0xff020068);
    static constexpr int playerCEnabledSetting = static_cast<int> (0xff020075);
    static constexpr int playerDEnabledSetting = static_cast<int> (0xff020076);
    static constexpr int layoutSetting = static_cast<int> (0xff02004f);

    /** The layout bit set while decks C and D are hidden. */
    static constexpr int decksHiddenFlag = 16;
    static constexpr int modeInfoDurationMs = 2000;

    /** decks holds the four decks A to D (none may be null). */
    VeriDorozor (settings::SettingsManager& store, const std::array<Player*, 4>& decks);
    ~VeriDorozor() override;

    /** Lanes 0 to 3 are those of decks A to D. */
    VeriDorozorTimeLinePlayer& getLane (int index) noexcept { return *lanes[static_cast<std::size_t> (index)].player; }
    MatcherTimeLine& getMatcherLayer (int index) noexcept { return lanes[static_cast<std::size_t> (index)].matcher; }
    BeatGridTimeLine& getBeatGridLayer (int index) noexcept { return lanes[static_cast<std::size_t> (index)].grid; }
    ComposedTimeLine& getComposition (int index) noexcept { return lanes[static_cast<std::size_t> (index)].composed; }
    VelqaSlider& getZoomSlider() noexcept { return *zoomSlider; }
    SyncMeter& getSyncMeter() noexcept { return *syncMeter; }
    /** The mode texts of decks A (0) and B (1). */
    vice::TransientInfo& getModeInfo (int index) noexcept { return index == 0 ? *modeInfoA : *modeInfoB; }

    /** Attaches the beat clocks of decks A (identifier 1) and B (identifier 2) to the sync
        meter, once their engines are connected; again after a change of engine. */
    void attachDeckClocks();

    /** The beat-grid controller listeners of the lane of the deck identifier (1, 2, 4, 8):
        its beat-grid layer (the peak layer draws no grid). Empty for any other value. */
    std::vector<BeatGridLayerBase*> getLaneListeners (int deckIdentifier);

    /** Whether only lanes A and B show, facing each other. */
    bool isTwoLanes() const noexcept { return twoLanes; }

    /** Publishes control 2 with the current "snapMode". */
    void publishSnapValue();
    /** How many control states it published since construction. */
    int getNumPublished() const noexcept { return published; }

    /** The text of an external-control mode: "ABSOLUTE", "RELATIVE", "FLEXIBLE", "FLEX.
        STOPPED"; empty for another mode. */
    static juce::String relativeModeText (int mode);
    /** The five controls' names ("SnapOnOffControl", ...) and display names ("Snap ON/OFF",
        ...); empty for another id. */
    static juce::String controlName (int control);
    static juce::String controlDisplayName (int control);
    /** The value an action's result leaves in the control's setting: snap values wrap into
        0..3, quantize values into 0..6 (so -1 gives the top one); switches store 0 or 1. */
    static int wrapControlValue (int control, int result) noexcept;
    /** A lane's milliseconds per pixel: the slider's seconds over the lane width, stretched by
        the deck's playback rate; a rate up to 0.01 is drawn at rate 1, and a lane without
        width at 1 ms a pixel times the rate. */
    static double laneTimeScale (double sliderValue, int laneWidth, double rate) noexcept;

    // Control face.
    int getNumControls() const override { return numControls; }
    bool getControlDescription (int index, control::ControlDescription& description) const override;
    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void settingChanged (settings::SettingsManager* manager, int key) override;

    void trackChanged (Player* player) override;
    void positionChanged (Player* player, double positionMs) override;
    void directionChanged (Player* player, bool forward) override;
    void playbackStateChanged (Player*, int, bool) override {}
    void pitchChanged (Player* player, double pitchValue, double speedRatio, bool atZero) override;
    void pitchModeChanged (Player*, int) override {}
    void vinylModeChanged (Player*, int) override {}
    void loopActivated (Player*) override {}
    void loopDeactivated (Player*) override {}
    void activeLoopChanged (Player*, Loop) override {}
    void bpmChanged (Player*, double) override {}
    void externalControlModesChanged (Player* player, int mode, bool outOfSync, bool withPositionTracking) override;

    /** Recomputes every lane's time scale from the slider and the decks' rates. */
    void updateZoom();

protected:
    bool getControlValue (std::uint8_t control, control::ControlValue& value) const override;
    bool describeControl (const control::ControlAddress& address, control::ControlDescription& description) const override;

private:
    struct Lane
    {
        ComposedTimeLine composed;
        MatcherTimeLine matcher;
        LeadInOutMarker leads;
        BeatGridTimeLine grid;
        VeriDorozorTimeLinePlayer* player = nullptr;
    };

    static int settingOf (int control) noexcept;
    int controlOfSetting (int key) const noexcept;
    void assembleLane (int index);
    void publish (int control);
    void setTwoLanes (bool on);
    void showLane (int index, bool shown);
    void applyLayout();
    void playerEnabledChanged (int index);
    bool flagSet (int flag) const;
    bool setting (int key) const;
    void detachClocks();

    settings::SettingsManager& store;
    std::array<Player*, 4> decks;
    std::array<Lane, 4> lanes;
    std::unique_ptr<VeriDorozorTimeLinePlayer> playerA, playerB;
    std::unique_ptr<VeriDorozorTimeLinePlayer> playerC, playerD;
    std::unique_ptr<VelqaSlider> zoomSlider;
    std::unique_ptr<SyncMeter> syncMeter;
    std::unique_ptr<vice::TransientInfo> modeInfoA, modeInfoB;
    std::array<BeatClock*, 2> attachedClocks { nullptr, nullptr };
    bool constructing = true;
    bool twoLanes = true;
    int modeTextA = -1, modeTextB = -1;
    int published = 0;

    JUCE_DECLARE_NON_COPYABLE (VeriDorozor)
};

} // namespace velqa
