#pragma once

// A deck skin of plain widgets: the real widget classes without pictures, named as the default
// skin names them, so that the deck view can be built and driven without artwork.

#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/player/InfoDisplay.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/PlayerSkin.h"
#include "velqa/ui/player/TempoEditor.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaSlider.h"

namespace decktest
{

struct TestPlayerSkin : velqa::PlayerSkin
{
    using B = std::unique_ptr<velqa::VelqaButton>;
    static B button (const juce::String& name, int states = 2) { return std::make_unique<velqa::VelqaButton> (name, states); }
    static bool left (std::uint8_t code) { return code == 1 || code == 4; }

    B createPlayPauseButton (std::uint8_t) override { return button ("PlayPause"); }
    B createCueButton (std::uint8_t) override { return button ("Cue\nStop"); }
    B createCuePlayButton() override { return button ("Cue\nPlay"); }
    B createFlexibleModeButton (std::uint8_t) override { return button ("Flexible"); }
    B createRelativeModeButton (std::uint8_t) override { return button ("Relative", 5); }
    B createAbsoluteModeButton (std::uint8_t) override { return button ("Absolute"); }
    B createVinylModeButton (std::uint8_t) override { return button ("Vinyl Mode"); }
    B createZoomInButton (std::uint8_t) override { return button ("Zoom In"); }
    B createZoomOutButton (std::uint8_t) override { return button ("Zoom Out"); }
    B createZoomResetButton (std::uint8_t) override { return button ("Zoom Reset"); }
    B createScrollModeButton (std::uint8_t) override
    {
        auto b = button ("scrollMode");
        b->setClickingTogglesState (true);
        return b;
    }
    B createPitchModeButton (std::uint8_t) override { return button ("PitchMode", 3); }
    B createPitchBendUpButton (std::uint8_t) override { return button ("Pitch Bend Up"); }
    B createPitchBendDownButton (std::uint8_t) override { return button ("Pitch Bend Down"); }
    std::unique_ptr<velqa::PitchSlider> createPitchSlider (std::uint8_t) override { return std::make_unique<velqa::PitchSlider>(); }
    std::unique_ptr<velqa::InfoDisplay> createInfoDisplay (std::uint8_t code) override
    {
        return std::make_unique<velqa::InfoDisplay> (juce::Colour (204, 204, 204), left (code));
    }
    std::unique_ptr<velqa::TempoEditor> createTempoEditor (std::uint8_t code) override { return std::make_unique<velqa::TempoEditor> (left (code)); }
    std::unique_ptr<velqa::TimeDisplay> createTimeDisplay (std::uint8_t code, settings::SettingsManager* store) override
    {
        return std::make_unique<velqa::TimeDisplay> (left (code), store);
    }
    std::unique_ptr<velqa::PitchDisplay> createPitchDisplay() override { return std::make_unique<velqa::PitchDisplay>(); }
    std::unique_ptr<velqa::FocusComponent> createFocusComponent (std::uint8_t) override { return std::make_unique<velqa::FocusComponent>(); }
    B createBeatGridButton (int command, std::uint8_t) override { return button ("BeatGrid " + juce::String (command)); }
    std::unique_ptr<velqa::LocatorButton> createLocatorButton (int index, std::uint8_t code) override
    {
        return std::make_unique<velqa::LocatorButton> (index, code);
    }
    B createDelocatorButton (int index, std::uint8_t) override { return button ("Delocator " + juce::String (index)); }
    B createLoopButton (std::uint8_t) override
    {
        auto b = button ("loopButton");
        b->setClickingTogglesState (true);
        return b;
    }
    B createLoopInButton (std::uint8_t) override { return button ("loopInButton"); }
    B createLoopOutButton (std::uint8_t) override { return button ("loopOutButton"); }
    std::unique_ptr<velqa::SeekLengthSlider> createSeekLengthSlider (std::uint8_t) override
    {
        return std::make_unique<velqa::SeekLengthSlider> ("seekLengthSlider");
    }
    B createSmartSeekBackButton (std::uint8_t) override { return button ("smartSeekBack"); }
    B createSmartSeekForwardButton (std::uint8_t) override { return button ("smartSeekFor"); }
    B createAutoLoopShrinkButton (std::uint8_t) override { return button ("AutoLoopDecrement"); }
    B createAutoLoopExtendButton (std::uint8_t) override { return button ("AutoLoopIncrement"); }
    std::unique_ptr<velqa::AutoLoopDisplay> createAutoLoopToggle (std::uint8_t) override { return std::make_unique<velqa::AutoLoopDisplay>(); }
    std::unique_ptr<juce::ComboBox> createFxInputSelector (const std::vector<Entry>&, const std::vector<int>&) override
    {
        return std::make_unique<juce::ComboBox> ("MiniFxInputButton");
    }
    std::unique_ptr<velqa::VelqaSlider> createFxKnob() override { return std::make_unique<velqa::VelqaSlider> ("MiniFxAmountKnob", 0, 0, 0, 0); }
    B createFxButton (bool) override { return button ("MiniFxButton"); }
    std::unique_ptr<juce::ComboBox> createFxSelector (const std::vector<Entry>&) override { return std::make_unique<juce::ComboBox> ("MiniFxSelector"); }
    void getDefaultSize (int& width, int& height) override
    {
        width = 468;
        height = 250;
    }
};

} // namespace decktest
