// The deck's tempo editor: its readout, the area that takes taps, and how it follows the tapper.

#include "support/MessageLoop.h"
#include "velqa/ui/player/TempoEditor.h"
#include "velqa/ui/widgets/TextUtilities.h"

#include <gtest/gtest.h>

namespace
{

using velqa::TempoEditor;

TEST (TempoReadout, TheTempoIsPrintedWithItsDigitsAndDecimals)
{
    const struct
    {
        double bpm;
        int digits, decimals;
        const char* text;
    } cases[] = {
        { 128.0, 3, 2, "128.00" }, { 97.456, 3, 2, "97.46" }, { 174.96, 3, 1, "175.0" }, { 1024.0, 3, 2, "24.00" },
        { 0.0, 3, 2, "0.00" },     { 128.4, 3, 0, " 128 " },  { 128.0, 0, 2, ".00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (velqa::fixedDigitsText (c.bpm, c.digits, c.decimals), c.text) << c.bpm;
}

struct Editor : ::testing::Test
{
    Editor()
    {
        editor.velqa::Coloured::setColour (1, juce::Colours::blue);
        editor.velqa::Coloured::setColour (2, juce::Colours::red);
        editor.velqa::Coloured::setColour (3, juce::Colours::white);
        editor.velqa::Coloured::setColour (8, juce::Colours::orange);
        editor.setTempoTapper (&tapper);
        editor.setBounds (0, 0, 120, 30);
        editor.setDeckBpm (128.0);
        editor.setFormat (3, 2);
    }

    ~Editor() override { editor.setTempoTapper (nullptr); }

    void click()
    {
        const auto& source = juce::Desktop::getInstance().getMainMouseSource();
        editor.mouseDown (juce::MouseEvent (source, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            &editor, &editor, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                            juce::Time::getCurrentTime(), 1, false));
    }

    juce::Colour textColour() const { return editor.getLabel().findColour (juce::Label::textColourId); }

    juce::ScopedJuceInitialiser_GUI gui;
    velqa::TempoTapper tapper;
    TempoEditor editor { true };
};

TEST_F (Editor, OnlyTheNumbersWidthTakesTheMouse)
{
    EXPECT_EQ (editor.getLabel().getText(), "128.00");
    EXPECT_EQ (editor.getTooltip(), "BPM - Tap to set");
    const int w = juce::Font ("Arial", 30.0f, juce::Font::plain).getStringWidth ("128.00");
    EXPECT_TRUE (editor.hitTest (w + 5, 10));
    EXPECT_FALSE (editor.hitTest (w + 6, 10));

    TempoEditor right (false);
    right.setBounds (0, 0, 120, 30);
    right.setDeckBpm (128.0);
    right.setFormat (3, 2);
    EXPECT_TRUE (right.hitTest (120 - w - 5, 10));
    EXPECT_FALSE (right.hitTest (120 - w - 6, 10));

    // A new format prints the deck's tempo again at once.
    editor.setFormat (3, 1);
    EXPECT_EQ (editor.getLabel().getText(), "128.0");
}

TEST_F (Editor, NoTapWhileDisabledOrWhileTheLoadingBarShows)
{
    click();
    EXPECT_EQ (tapper.getTapCount(), 1);

    editor.setEnabled (false);
    click();
    EXPECT_EQ (tapper.getTapCount(), 1);
    editor.setEnabled (true);

    editor.getLoadingBar().setVisible (true);
    click();
    EXPECT_EQ (tapper.getTapCount(), 1);
    editor.getLoadingBar().setVisible (false);
    click();
    EXPECT_EQ (tapper.getTapCount(), 2);
}

TEST_F (Editor, TheEditorFollowsTheTappersStatesAndFlashesForEachBeat)
{
    EXPECT_EQ (textColour(), juce::Colours::white);
    editor.tapCounted (&tapper);
    EXPECT_EQ (textColour(), juce::Colours::red);
    editor.tempoTapped (&tapper, 120.5);
    EXPECT_EQ (editor.getLabel().getText(), "120.50");
    editor.tapError (&tapper);
    EXPECT_EQ (textColour(), juce::Colours::orange);

    EXPECT_FALSE (editor.getOkButton().isVisible());
    editor.tempoValidating (&tapper);
    EXPECT_TRUE (editor.getOkButton().isVisible());
    EXPECT_EQ (editor.getOkButton().getCurrentText(), "OK");
    // "OK" outside a validation does nothing.
    editor.getOkButton().triggerClick();
    zindo::test::runMessageLoopFor (30);
    EXPECT_EQ (tapper.getStateId(), velqa::TempoTapper::resting);
    editor.tempoAccepted (&tapper);
    EXPECT_FALSE (editor.getOkButton().isVisible());

    editor.tapperReset (&tapper);
    EXPECT_EQ (textColour(), juce::Colours::white);
    EXPECT_EQ (editor.getLabel().getText(), "128.00");

    // One short flash per beat: on at once, off again within a few frames.
    for (int beat = 0; beat < 2; ++beat)
    {
        editor.tapBeat (&tapper);
        EXPECT_TRUE (editor.isFlashing());
        EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return ! editor.isFlashing(); }, 500)) << beat;
    }
}

} // namespace
