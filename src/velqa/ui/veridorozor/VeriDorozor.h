#pragma once

#include "control/Controlled.h"

#include "velqa/ui/veridorozor/VeriDorozorTimeLinePlayer.h"

#include <array>
#include <memory>

namespace settings { class SettingsManager; }

namespace velqa
{

class Player;

/** The beat matcher: the decks' time lines (decks 1 and 2 on the two main lines, 3 and 4 on the
    secondary ones) and the snap, quantize and "Sync Link" switches.

    So far the bindings to the settings, the deck controllers and the decks' external control:
    the switches write their settings, the decks' tempo, flag and relative mode reach their
    lines. Message thread. Not copyable. */
class VeriDorozor : public control::Controlled
{
public:
    /** The switch controls of the device's control table. */
    enum SwitchControl
    {
        SnapOnOffControl = 1,
        QuantizeOnOffControl = 3,
        SyncLink = 5
    };

    static constexpr int snapActiveSetting = static_cast<int> (0xff020064);
    static constexpr int quantizeActiveSetting = static_cast<int> (0xff020065);
    static constexpr int syncLinkSetting = static_cast<int> (0xff02006a);

    /** The control device of family SyncTools, instance 1, with its three switches. */
    explicit VeriDorozor (settings::SettingsManager& store);
    ~VeriDorozor() override;

    /** Line 0 and 1: decks 1 and 2; 2 and 3: decks 3 and 4. */
    VeriDorozorTimeLinePlayer& getTimeLine (int index) noexcept { return *lines[static_cast<std::size_t> (index)]; }

    /** Writes a switch's value into its setting; answers false for a control that is no switch. */
    bool switchChanged (int control, bool value);
    /** The "Sync Link" button's state, read back from the settings. */
    bool isSyncLinkOn() const;

    void tempoChangedOnDeck (Player& deck, double value);
    /** The line shows the inverse of the deck's flag. */
    void flagChangedOnDeck (Player& deck, bool flag);
    /** Labels deck A's or deck B's line with the relative mode when it changed. */
    void showRelativeMode (Player& deck, int mode);
    void setZoom (double value);

    /** The five controls of the "Sync Tools" group: their names ("SnapOnOffControl", ...) and
        display names ("Snap ON/OFF", ...); empty for another id. */
    static juce::String controlName (int control);
    static juce::String controlDisplayName (int control);
    /** The value an action result leaves in the control's setting: snap values wrap into 0..3,
        quantize values into 0..6 (so -1 gives the top one); switches store 0 or 1. */
    static int wrapControlValue (int control, int result) noexcept;

    /** A lane's milliseconds per pixel: the slider's seconds over the lane width, stretched by
        the deck's playback rate (rounded to 5 decimals); a stopped or nearly stopped deck
        (rate up to 0.01) is drawn at rate 1, and a lane without width at 1 ms a pixel. */
    static double laneTimeScale (double sliderValue, int laneWidth, double rate) noexcept;

    /** "ABSOLUTE", "RELATIVE", "FLEXIBLE", "FLEX. STOPPED"; empty for another mode. */
    static juce::String relativeModeText (int mode);

    bool isSnapOn() const;
    void setSnapOn (bool on) { switchChanged (SnapOnOffControl, on); }
    bool isQuantizeOn() const;
    void setQuantizeOn (bool on) { switchChanged (QuantizeOnOffControl, on); }
    void setSyncLinkOn (bool on) { switchChanged (SyncLink, on); }

private:
    VeriDorozorTimeLinePlayer* lineOf (const Player& deck) noexcept;

    settings::SettingsManager& store;
    std::array<std::unique_ptr<VeriDorozorTimeLinePlayer>, 4> lines;
    std::array<int, 4> shownMode { -1, -1, -1, -1 };

    JUCE_DECLARE_NON_COPYABLE (VeriDorozor)
};

} // namespace velqa
