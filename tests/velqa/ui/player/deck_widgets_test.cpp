// The deck's momentary buttons and its two length selectors, on the X display: pointer
// gestures go through the X server with xdotool, as a user's hand would.

#include "support/GuiTest.h"
#include "PointerGestures.h"
#include "support/MessageLoop.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/PitchWidgets.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/player/TriggerButtonManager.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{

using velqa::AutoLoopDisplay;
using velqa::SeekLengthSlider;
using velqa::TriggerButtonManager;

using decktest::xdotool;

/** Moves the X pointer to a point of the component. */
void moveTo (juce::Component& component, int x, int y)
{
    const auto screen = component.localPointToGlobal (juce::Point<int> (x, y));
    xdotool ({ "mousemove", juce::String (screen.x), juce::String (screen.y) });
}

struct Events : velqa::TriggerButtonListener
{
    explicit Events (juce::String listenerName) : name (std::move (listenerName)) {}

    void triggerPressed (juce::Button* button) override { log().add (name + " pressed " + button->getName()); }
    void triggerReleased (juce::Button* button) override { log().add (name + " released " + button->getName()); }

    static juce::StringArray& log()
    {
        static juce::StringArray events;
        return events;
    }

    juce::String name;
};

struct Window : juce::Component
{
    Window()
    {
        addAndMakeVisible (first);
        addAndMakeVisible (second);
        addAndMakeVisible (seek);
        addAndMakeVisible (time);
        first.setBounds (10, 10, 80, 40);
        time.setBounds (100, 80, 110, 24);
        second.setBounds (110, 10, 80, 40);
        seek.setBounds (10, 80, 60, 24);
        setBounds (300, 300, 220, 130);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
        zindo::test::runMessageLoopFor (200);
    }

    juce::TextButton first { "first" }, second { "second" };
    SeekLengthSlider seek { "seekLengthSlider" };
    velqa::TimeDisplay time { true, nullptr };
};

struct DeckWidgets : zindo::test::GuiTest
{
    DeckWidgets() { Events::log().clear(); }
};

TEST_F (DeckWidgets, AMomentaryButtonGivesOnePressAndOneReleaseToEveryListenerInOrder)
{
    Window window;
    TriggerButtonManager manager;
    Events one ("one"), two ("two");
    manager.addButton (&window.first);
    manager.addButton (&window.second);
    manager.addListener (&one);
    manager.addListener (&two);
    EXPECT_TRUE (window.first.getTriggeredOnMouseDown());

    // Press, move away while holding, release; then only hover.
    moveTo (window.first, 40, 20);
    xdotool ({ "mousedown", "1" });
    moveTo (window, 150, 110);
    xdotool ({ "mouseup", "1" });
    moveTo (window.first, 40, 20);
    moveTo (window, 150, 110);

    EXPECT_EQ (Events::log(), juce::StringArray ({ "one pressed first", "two pressed first", "one released first",
                                                   "two released first" }));

    // A removed button and a removed listener are heard no more.
    Events::log().clear();
    manager.removeButton (&window.first);
    manager.removeListener (&one);
    moveTo (window.first, 40, 20);
    xdotool ({ "click", "1" });
    moveTo (window.second, 40, 20);
    xdotool ({ "click", "1" });
    EXPECT_EQ (Events::log(), juce::StringArray ({ "two pressed second", "two released second" }));
}

TEST_F (DeckWidgets, TheSeekLengthSelectorStepsOnClicksWrapsAroundAndIgnoresDrags)
{
    for (int value = 0; value < SeekLengthSlider::numLengths; ++value)
        EXPECT_EQ (SeekLengthSlider::lengthText (value),
                   juce::StringArray ({ "CD", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32" })[value]);
    EXPECT_EQ (SeekLengthSlider::lengthText (10), "");
    EXPECT_EQ (SeekLengthSlider::lengthText (-1), "");
    EXPECT_EQ (SeekLengthSlider::lengthText (4.7), "1");

    Window window;
    auto& seek = window.seek;
    int changes = 0;
    seek.onValueChange = [&] { ++changes; };
    EXPECT_EQ (seek.getTooltip(), "Smart Seek Length");

    seek.setValue (9.0, juce::dontSendNotification);
    EXPECT_EQ (seek.getTextFromValue (seek.getValue()), "32");
    moveTo (seek, 30, 12);
    xdotool ({ "click", "1" });
    EXPECT_EQ (seek.getValue(), 0.0);
    EXPECT_EQ (seek.getTextFromValue (seek.getValue()), "CD");

    xdotool ({ "click", "3" });
    EXPECT_EQ (seek.getValue(), 9.0);
    EXPECT_EQ (changes, 2);

    // A drag (pressed with the middle button, so that the press itself steps nothing) moves
    // nothing.
    moveTo (seek, 5, 12);
    xdotool ({ "mousedown", "2" });
    moveTo (seek, 55, 12);
    moveTo (seek, 0, 12);
    xdotool ({ "mouseup", "2" });
    EXPECT_EQ (seek.getValue(), 9.0);
    EXPECT_EQ (changes, 2);
}

TEST_F (DeckWidgets, AClickOnTheTimeTextTogglesTheModeOnce)
{
    Window window;
    ASSERT_TRUE (window.time.isRemainingMode());
    moveTo (window.time, 20, 12);
    xdotool ({ "click", "1" });
    EXPECT_FALSE (window.time.isRemainingMode());
    xdotool ({ "click", "1" });
    EXPECT_TRUE (window.time.isRemainingMode());
}

struct PitchWindow : juce::Component
{
    PitchWindow()
    {
        slider.setSliderStyle (juce::Slider::LinearVertical);
        slider.setRange (0.0, 1.0, 0.00001);
        slider.setValue (0.5, juce::dontSendNotification);
        addAndMakeVisible (slider);
        slider.setBounds (10, 10, 30, 200);
        setBounds (600, 300, 60, 230);
        addToDesktop (0);
        setVisible (true);
        toFront (true);
        zindo::test::runMessageLoopFor (200);
    }

    velqa::PitchSlider slider;
};

TEST_F (DeckWidgets, APitchNudgeIsOneStepAndAHeldOneRepeatsWithAGrowingStep)
{
    PitchWindow window;
    auto& slider = window.slider;
    const double step = velqa::PitchSlider::initialStep;

    // A click above the thumb: one step up, and nothing more after the repetition delay.
    moveTo (slider, 15, 5);
    xdotool ({ "click", "1" });
    zindo::test::runMessageLoopFor (600);
    EXPECT_NEAR (slider.getValue(), 0.5 + step, 1e-5);

    // Held below the thumb for a second: a step, then from 400 ms one every 50 ms, each a tenth
    // larger than the one before.
    const double before = slider.getValue();
    moveTo (slider, 15, 195);
    const double pressed = juce::Time::getMillisecondCounterHiRes();
    xdotool ({ "mousedown", "1" });
    zindo::test::runMessageLoopFor (850);
    xdotool ({ "mouseup", "1" });
    // The release reached the slider before the helper's last 150 ms.
    const double held = juce::Time::getMillisecondCounterHiRes() - 150.0 - pressed;
    const double fall = before - slider.getValue();
    const auto fallAfter = [step] (int repetitions)
    {
        double total = step, s = step;
        for (int k = 0; k < repetitions; ++k, s *= 1.1)
            total += s;
        return total;
    };
    const int mostRepetitions = static_cast<int> ((held - 400.0) / 50.0) + 1;
    EXPECT_GT (fall, fallAfter (4)) << "repeated";
    EXPECT_LE (fall, fallAfter (mostRepetitions) + 1e-5) << "not before 400 ms, not faster than every 50 ms; held " << held;
    EXPECT_EQ (slider.getStep(), velqa::PitchSlider::initialStep) << "released: the next press starts afresh";
    const double released = slider.getValue();
    zindo::test::runMessageLoopFor (200);
    EXPECT_EQ (slider.getValue(), released);
}

TEST_F (DeckWidgets, ADoubleClickOnThePitchThumbCentresItAndElsewhereDoesNot)
{
    PitchWindow window;
    auto& slider = window.slider;

    slider.setValue (0.7, juce::dontSendNotification);
    const auto thumb = slider.getThumbArea();
    moveTo (slider, 15, thumb.getCentreY());
    xdotool ({ "click", "--repeat", "2", "--delay", "80", "1" });
    zindo::test::runMessageLoopFor (500);
    EXPECT_EQ (slider.getValue(), 0.5);

    slider.setValue (0.7, juce::dontSendNotification);
    moveTo (slider, 15, 198);
    xdotool ({ "click", "--repeat", "2", "--delay", "80", "1" });
    zindo::test::runMessageLoopFor (500);
    EXPECT_NE (slider.getValue(), 0.5);
    EXPECT_LT (slider.getValue(), 0.7) << "the two presses nudged it down";
}

juce::Image paintAlone (AutoLoopDisplay& display)
{
    juce::Image picture (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colours::black);
    display.paintEntireComponent (g, false);
    return picture;
}

/** The pixels that the display's text changes, against the same display without text. */
std::vector<juce::Colour> textPixels (AutoLoopDisplay& display)
{
    const auto text = display.getText();
    const auto withText = paintAlone (display);
    display.setText ({});
    const auto without = paintAlone (display);
    display.setText (text);

    std::vector<juce::Colour> pixels;
    for (int y = 0; y < withText.getHeight(); ++y)
        for (int x = 0; x < withText.getWidth(); ++x)
            if (withText.getPixelAt (x, y) != without.getPixelAt (x, y))
                pixels.push_back (withText.getPixelAt (x, y));
    return pixels;
}

bool contains (const std::vector<juce::Colour>& pixels, juce::Colour colour)
{
    return std::find (pixels.begin(), pixels.end(), colour) != pixels.end();
}

TEST_F (DeckWidgets, TheAutoLoopDisplayPaintsItsTextGreyWhenOffAndInColourSevenWhenOn)
{
    // Colour 7 comes from the look on the display's parent.
    velqa::VelqaLookAndFeel parentLook;
    juce::Component parent;
    AutoLoopDisplay display;
    const juce::Colour grey (204, 204, 204), seven (0xff00ff00);
    parentLook.changeColour (AutoLoopDisplay::activeTextColourId, seven);
    parent.setLookAndFeel (&parentLook);
    parent.addAndMakeVisible (display);
    display.setBounds (0, 0, 60, 24);
    display.setText ("1/3");
    EXPECT_EQ (display.getText(), "1/3");

    // The strokes' cores are the text's own colour; their edges blend it with what is below.
    display.setToggleState (false, juce::dontSendNotification);
    const auto off = textPixels (display);
    EXPECT_TRUE (contains (off, grey));
    EXPECT_FALSE (contains (off, seven));

    display.setToggleState (true, juce::dontSendNotification);
    const auto on = textPixels (display);
    EXPECT_TRUE (contains (on, seven));
    EXPECT_FALSE (contains (on, grey));

    // A text much wider than the display is squeezed, never drawn past its edges.
    display.setText ("1/32 1/32 1/32");
    EXPECT_FALSE (textPixels (display).empty());
    parent.setLookAndFeel (nullptr);
}

} // namespace
