#pragma once

#include "velqa/ui/widgets/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class AutoLoopDisplay;
class FocusComponent;
class InfoDisplay;
class LocatorButton;
class PitchDisplay;
class PitchSlider;
class SeekLengthSlider;
class TempoEditor;
class TimeDisplay;
class VelqaButton;
class VelqaSlider;

/** The factory of a deck panel's and an FX panel's components: one operation per component, each
    making a new one that the caller owns and wires. A skin holds no state; a panel is given one
    for its construction only.

    The deck code (1 A, 2 B, 4 C, 8 D) picks the colour of the component: decks A and C are
    yellow, B and D red, and only the focus letter tells all four apart. Message thread. */
class PlayerSkin : public Skin
{
public:
    /** An entry of a mini-FX selector: its name and whether it can be chosen now. */
    using Entry = std::pair<juce::String, bool>;

    virtual std::unique_ptr<VelqaButton> createPlayPauseButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createCueButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createCuePlayButton() = 0;
    virtual std::unique_ptr<VelqaButton> createFlexibleModeButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createRelativeModeButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createAbsoluteModeButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createVinylModeButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createZoomInButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createZoomOutButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createZoomResetButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createScrollModeButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createPitchModeButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createPitchBendUpButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createPitchBendDownButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<PitchSlider> createPitchSlider (std::uint8_t code) = 0;
    virtual std::unique_ptr<InfoDisplay> createInfoDisplay (std::uint8_t code) = 0;
    virtual std::unique_ptr<TempoEditor> createTempoEditor (std::uint8_t code) = 0;
    /** The store keeps the side's time mode (null: not kept). */
    virtual std::unique_ptr<TimeDisplay> createTimeDisplay (std::uint8_t code, settings::SettingsManager* store) = 0;
    virtual std::unique_ptr<PitchDisplay> createPitchDisplay() = 0;
    virtual std::unique_ptr<FocusComponent> createFocusComponent (std::uint8_t code) = 0;

    /** The beat-grid editor's buttons, by the beat-grid controller's command code 0 to 10:
        define downbeat, shrink, expand, add grid, remove grid, move left, move right, double
        BPM, halve BPM, clear/analyse, show the editor. */
    virtual std::unique_ptr<VelqaButton> createBeatGridButton (int command, std::uint8_t code) = 0;

    virtual std::unique_ptr<LocatorButton> createLocatorButton (int index, std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createDelocatorButton (int index, std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createLoopButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createLoopInButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createLoopOutButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<SeekLengthSlider> createSeekLengthSlider (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createSmartSeekBackButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createSmartSeekForwardButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createAutoLoopShrinkButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<VelqaButton> createAutoLoopExtendButton (std::uint8_t code) = 0;
    virtual std::unique_ptr<AutoLoopDisplay> createAutoLoopToggle (std::uint8_t code) = 0;

    /** The FX panel's parts: the input selector (entries with their item ids), the amount and
        depth knob, the on/off button (firstPanel: the first FX panel's) and the effect selector. */
    virtual std::unique_ptr<juce::ComboBox> createFxInputSelector (const std::vector<Entry>& entries, const std::vector<int>& ids) = 0;
    virtual std::unique_ptr<VelqaSlider> createFxKnob() = 0;
    virtual std::unique_ptr<VelqaButton> createFxButton (bool firstPanel) = 0;
    virtual std::unique_ptr<juce::ComboBox> createFxSelector (const std::vector<Entry>& entries) = 0;

    /** A deck panel's one size. */
    virtual void getDefaultSize (int& width, int& height) = 0;
};

} // namespace velqa
