#pragma once

#include "velqa/ui/player/PlayerSkin.h"
#include "velqa/ui/widgets/VelqaButton.h"

namespace velqa
{

/** A button with a warning state: states 0 and 1 step into each other, and the warning state 2
    (set only from outside) steps back to 0. The Relative Mode button. */
class ButtonWithWarningState : public VelqaButton
{
public:
    explicit ButtonWithWarningState (const juce::String& name) : VelqaButton (name, 5) {}

    void nextState (bool notify) override { step (notify); }
    void previousState (bool notify) override { step (notify); }

private:
    void step (bool notify) { setState (getState() == 0 ? 1 : 0, notify); }
};

/** The program's deck skin: dark keys with the deck's colour (yellow for decks A and C, red for
    B and D) for the over, pressed and lit looks, light glyphs that turn dark on a lit key, all
    drawn once and kept in the image cache. Stateless. Message thread. */
class DefaultPlayerSkin : public PlayerSkin
{
public:
    static constexpr int defaultWidth = 468;
    static constexpr int defaultHeight = 250;

    /** The background families and their looks. */
    enum class Family
    {
        large,  // 19 x 31
        small,  // 20 x 18
        narrow  // 22 x 18
    };

    enum class Look
    {
        neutral,
        over,
        pressed,
        lit,
        litOver,
        litPressed
    };

    /** The colour of a deck code: RGB (240, 200, 48) for 1 and 4, (240, 70, 48) for 2 and 8. */
    static juce::Colour deckColour (std::uint8_t code);
    static juce::Image background (Family family, Look look, std::uint8_t code);
    /** A glyph of that size: light, or dark for a lit key or a pressed icon. */
    static juce::Image icon (const juce::String& glyph, int width, int height, bool dark);
    /** The font of a key's word: bold, 60 % of the key's height, 11 to 13 px. */
    static juce::Font glyphFont (float keyHeight);

    std::unique_ptr<VelqaButton> createPlayPauseButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createCueButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createCuePlayButton() override;
    std::unique_ptr<VelqaButton> createFlexibleModeButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createRelativeModeButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createAbsoluteModeButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createVinylModeButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createZoomInButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createZoomOutButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createZoomResetButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createScrollModeButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createPitchModeButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createPitchBendUpButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createPitchBendDownButton (std::uint8_t code) override;
    std::unique_ptr<PitchSlider> createPitchSlider (std::uint8_t code) override;
    std::unique_ptr<InfoDisplay> createInfoDisplay (std::uint8_t code) override;
    std::unique_ptr<TempoEditor> createTempoEditor (std::uint8_t code) override;
    std::unique_ptr<TimeDisplay> createTimeDisplay (std::uint8_t code, settings::SettingsManager* store) override;
    std::unique_ptr<PitchDisplay> createPitchDisplay() override;
    std::unique_ptr<FocusComponent> createFocusComponent (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createBeatGridButton (int command, std::uint8_t code) override;
    std::unique_ptr<LocatorButton> createLocatorButton (int index, std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createDelocatorButton (int index, std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createLoopButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createLoopInButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createLoopOutButton (std::uint8_t code) override;
    std::unique_ptr<SeekLengthSlider> createSeekLengthSlider (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createSmartSeekBackButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createSmartSeekForwardButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createAutoLoopShrinkButton (std::uint8_t code) override;
    std::unique_ptr<VelqaButton> createAutoLoopExtendButton (std::uint8_t code) override;
    std::unique_ptr<AutoLoopDisplay> createAutoLoopToggle (std::uint8_t code) override;
    std::unique_ptr<juce::ComboBox> createFxInputSelector (const std::vector<Entry>& entries, const std::vector<int>& ids) override;
    std::unique_ptr<VelqaSlider> createFxKnob() override;
    std::unique_ptr<VelqaButton> createFxButton (bool firstPanel) override;
    std::unique_ptr<juce::ComboBox> createFxSelector (const std::vector<Entry>& entries) override;
    void getDefaultSize (int& width, int& height) override;

    /** The items of a mini-FX selector: an available entry gets its id (from the ids given, or
        counted from 1) and is enabled; an unavailable one gets the id count + its position and
        is disabled. */
    static void fillFxItems (juce::ComboBox& box, const std::vector<Entry>& entries, const std::vector<int>* ids);
};

} // namespace velqa
