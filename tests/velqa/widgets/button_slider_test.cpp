#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

struct ButtonWidgets : zindo::test::GuiTest
{
};

struct CountingListener : velqa::VelqaButtonListener
{
    int values = 0;
    void velqaButtonValueChanged (velqa::VelqaButton&) override { ++values; }
};

// A press and a release inside the component, as the mouse delivers them.
void click (juce::Component& c, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (3.0f, 3.0f);
    const juce::MouseEvent e (source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
    c.mouseDown (e);
    c.mouseUp (e);
    // Let the pressed look of the click run out before the next one, as between a user's clicks.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
}

// A solid image whose colour names its role, so that a chosen image tells its role.
juce::Image roleImage (int role, int w = 4, int h = 4)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colour::fromRGB ((juce::uint8) role, 10, 20));
    return image;
}

int roleOf (const juce::Image& image)
{
    return image.isValid() ? image.getPixelAt (0, 0).getRed() : -1;
}

TEST_F (ButtonWidgets, ThreeStateClicksStepForwardWithTheLeftButtonAndBackWithTheRight)
{
    struct Case
    {
        juce::ModifierKeys mods;
        int states[3];
    };
    const Case cases[] = { { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), { 1, 2, 0 } },
                           { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), { 2, 1, 0 } } };

    for (const auto& c : cases)
    {
        velqa::VelqaButton button ("three", 3);
        button.setBounds (0, 0, 40, 20);
        button.setVisible (true);
        button.setClickingTogglesState (true);
        CountingListener listener;
        button.addListener (&listener);
        button.addListener (&listener);

        for (int i = 0; i < 3; ++i)
        {
            click (button, c.mods);
            EXPECT_EQ (button.getState(), c.states[i]);
            EXPECT_EQ (listener.values, i + 1);
        }
    }
}

TEST_F (ButtonWidgets, SettingTheCurrentStateTellsNobody)
{
    velqa::VelqaButton button ("b", 2);
    CountingListener listener;
    button.addListener (&listener);
    button.setState (0, true);
    EXPECT_EQ (listener.values, 0);
    button.setState (1, true);
    EXPECT_EQ (listener.values, 1);
    EXPECT_TRUE (button.getToggleState());
    button.setState (1, true);
    EXPECT_EQ (listener.values, 1);
    button.removeListener (&listener);
    button.setState (0, true);
    EXPECT_EQ (listener.values, 1);
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (ButtonWidgets, TheWheelStepsTheStateOnlyWhenAsked)
{
    velqa::VelqaButton button ("wheel", 4);
    CountingListener listener;
    button.addListener (&listener);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button, now, {}, now, 1, false);
    auto wheel = [&] (float dx, float dy)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        button.mouseWheelMove (e, details);
    };

    wheel (0.0f, 1.0f);
    EXPECT_EQ (button.getState(), 0);
    button.setWheelSteps (true);
    wheel (0.0f, 1.0f);
    EXPECT_EQ (button.getState(), 1);
    wheel (0.0f, -1.0f);
    wheel (0.0f, -1.0f);
    EXPECT_EQ (button.getState(), 3);
    wheel (0.5f, 0.0f);
    EXPECT_EQ (button.getState(), 0);
    EXPECT_EQ (listener.values, 4);
}

TEST_F (ButtonWidgets, StateTextsIgnoreStatesTheButtonDoesNotHave)
{
    velqa::VelqaButton button ("Play", 3);
    button.setText ("Pause", 1);
    button.setText ("Never", 3);
    button.setText ("Never", 7);
    EXPECT_EQ (button.getText (0), "Play");
    EXPECT_EQ (button.getText (1), "Pause");
    EXPECT_EQ (button.getText (2), "Play");
    EXPECT_EQ (button.getText (3), "Play");
    EXPECT_EQ (button.getText (9), "Play");
    button.setText ("All", -1);
    EXPECT_EQ (button.getText (0), "All");
    EXPECT_EQ (button.getText (2), "All");
    button.setState (1, false);
    EXPECT_EQ (button.getCurrentText(), "All");
}

TEST_F (ButtonWidgets, ImageChoiceFallsBackByState)
{
    velqa::VelqaButton hover ("b", 3);
    hover.setImage (0, roleImage (0));
    hover.setImage (10, roleImage (10));

    for (int state = 0; state < 3; ++state)
    {
        EXPECT_EQ (roleOf (hover.getImage (state, true, false, false)), 10) << state;
        EXPECT_EQ (roleOf (hover.getImage (state, false, false, false)), 0) << state;
        EXPECT_EQ (roleOf (hover.getImage (state, false, true, false)), 0) << state;
    }

    velqa::VelqaButton five ("b", 5);
    for (int role = 0; role <= 4; ++role)
        five.setImage (role, roleImage (role));
    EXPECT_EQ (roleOf (five.getImage (3, false, false, false)), 3);
    EXPECT_EQ (roleOf (five.getImage (3, false, true, false)), 3);
    five.setImage (8, roleImage (8));
    EXPECT_EQ (roleOf (five.getImage (3, false, true, false)), 8);
    five.setImage (44, roleImage (44));
    EXPECT_EQ (roleOf (five.getImage (3, false, false, true)), 44);
    EXPECT_EQ (roleOf (five.getImage (3, false, true, true)), 8);

    five.setEnabled (false);
    EXPECT_EQ (roleOf (five.getImage (2, false, false, false)), 2);
    five.setImage (20, roleImage (20));
    EXPECT_EQ (roleOf (five.getImage (2, true, true, false)), 20);

    EXPECT_FALSE (five.getSecondImage (0, false, false, false).isValid());
    five.setImage (21, roleImage (21));
    five.setImage (23, roleImage (23));
    EXPECT_EQ (roleOf (five.getSecondImage (2, false, false, false)), 23);
    EXPECT_EQ (roleOf (five.getSecondImage (2, true, false, false)), 23);
    EXPECT_EQ (roleOf (five.getSecondImage (0, false, false, false)), 21);
}

TEST_F (ButtonWidgets, RoleZeroImageGivesTheHitArea)
{
    velqa::VelqaButton button ("b", 2);
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    image.clear ({ 2, 3, 4, 5 }, juce::Colours::white);
    button.setImage (0, image);
    EXPECT_EQ (button.getHitArea().getBounds(), juce::Rectangle<int> (2, 3, 4, 5));
}

TEST_F (ButtonWidgets, LocatorTexts)
{
    velqa::LocatorButton locator (0, 1);
    EXPECT_EQ (locator.getDisplayText(), "");
    locator.setStartMs (83456.0);
    locator.setEndMs (83456.0);
    EXPECT_EQ (locator.getDisplayText(), "");
    locator.setLocatorSet (true);
    EXPECT_EQ (locator.getDisplayText(), "01:23:4");
    locator.setStartMs (5000.0);
    locator.setEndMs (65300.0);
    EXPECT_EQ (locator.getDisplayText(), "00:05:0 - 01:05:3");
    locator.setLabel ("Drop");
    EXPECT_EQ (locator.getDisplayText(), "Drop");
    EXPECT_EQ (locator.getName(), "Locator 0");
    EXPECT_EQ (locator.getCurrentText(), "");
    EXPECT_EQ (locator.getFlag().getName(), "FlagButton 0");
}

struct DropRecorder : velqa::LocatorButtonActionCallback
{
    std::vector<std::pair<int, int>> drops;
    std::vector<std::pair<int, juce::String>> renames;
    void locatorDropped (int target, int dragged) override { drops.emplace_back (target, dragged); }
    void locatorRenamed (int index, const juce::String& name) override { renames.emplace_back (index, name); }
};

TEST_F (ButtonWidgets, FlagsMoveLocatorsOnlyWithinTheirGroup)
{
    velqa::LocatorButton first (0, 1), second (1, 1), otherDeck (2, 2);
    DropRecorder recorder;
    for (auto* l : { &first, &second, &otherDeck })
    {
        l->setCallback (&recorder);
        l->setLocatorSet (true);
    }

    auto details = [] (velqa::LocatorButton& source)
    { return juce::DragAndDropTarget::SourceDetails ("Locator", &source.getFlag(), { 2, 2 }); };

    otherDeck.getFlag().itemDragEnter (details (first));
    EXPECT_FALSE (otherDeck.getFlag().isDragHovering());
    otherDeck.getFlag().itemDropped (details (first));

    first.getFlag().itemDragEnter (details (first));
    EXPECT_FALSE (first.getFlag().isDragHovering());
    first.getFlag().itemDropped (details (first));
    EXPECT_TRUE (recorder.drops.empty());

    second.getFlag().itemDragEnter (details (first));
    EXPECT_TRUE (second.getFlag().isDragHovering());
    second.getFlag().itemDropped (details (first));
    EXPECT_FALSE (second.getFlag().isDragHovering());
    ASSERT_EQ (recorder.drops.size(), 1u);
    EXPECT_EQ (recorder.drops[0], std::make_pair (1, 0));
}

TEST_F (ButtonWidgets, RenamingHandsTheNameToTheCallbackOnReturnOnly)
{
    velqa::LocatorButton locator (4, 1);
    DropRecorder recorder;
    locator.setCallback (&recorder);
    locator.setBounds (0, 0, 120, 20);
    locator.setLabel ("Old");
    locator.startRenaming();
    EXPECT_TRUE (locator.getEditor().isVisible());
    EXPECT_EQ (locator.getEditor().getText(), "Old");
    locator.getEditor().setText ("Build", false);
    locator.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (locator.getEditor().isVisible());
    EXPECT_TRUE (recorder.renames.empty());

    locator.startRenaming();
    locator.getEditor().setText ("Build", false);
    locator.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (recorder.renames.size(), 1u);
    EXPECT_EQ (recorder.renames[0], std::make_pair (4, juce::String ("Build")));
    EXPECT_FALSE (locator.getEditor().isVisible());
}

//==============================================================================
TEST_F (ButtonWidgets, RotaryFramesSnapTheAngle)
{
    velqa::VelqaSlider slider ("knob", 0, 0, 0, 0);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);

    float angle = pi;
    EXPECT_FALSE (slider.getRotaryFrame (angle).isValid());
    EXPECT_EQ (angle, pi);

    for (int role = 11; role <= 42; ++role)
        slider.setImage (role, roleImage (role));

    EXPECT_EQ (slider.getFrameCount (11), 32);
    EXPECT_EQ (roleOf (slider.getRotaryFrame (angle)), 27);
    EXPECT_NEAR (angle, pi, 1.0e-6f);
    angle = 2.0f * pi;
    EXPECT_EQ (roleOf (slider.getRotaryFrame (angle)), 11);
    EXPECT_NEAR (angle, 0.0f, 1.0e-6f);
    EXPECT_EQ (slider.getFrameCount (12), 0);
}

TEST_F (ButtonWidgets, TheMarkerFollowsTheValueUntilSetApart)
{
    velqa::VelqaSlider slider ("fader", 7, 0, -9, -10);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (slider.getMarkerValue(), 0.5);
    slider.setMarkerValue (0.2);
    EXPECT_EQ (slider.getMarkerValue(), 0.2);
    slider.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (slider.getMarkerValue(), 0.5);
    slider.setMarkerValue (7.0);
    EXPECT_EQ (slider.getMarkerValue(), 1.0);

    velqa::VelqaSlider stepped ("stepped", 0, 0, 0, 0);
    stepped.setRange (0.0, 10.0, 2.0);
    stepped.setMarkerValue (4.9);
    EXPECT_EQ (stepped.getMarkerValue(), 4.0);

    velqa::VelqaSlider range ("range", 0, 0, 0, 0);
    range.setSliderStyle (juce::Slider::TwoValueHorizontal);
    range.setRange (0.0, 10.0, 0.0);
    range.setMinAndMaxValues (3.0, 8.0, juce::dontSendNotification);
    range.setMarkerValue (1.0);
    EXPECT_EQ (range.getMarkerValue(), 3.0);
    range.setMarkerValue (9.0);
    EXPECT_EQ (range.getMarkerValue(), 8.0);
}

TEST_F (ButtonWidgets, ADisabledSliderReadsItsDisabledImages)
{
    velqa::VelqaSlider slider ("s", 0, 0, 0, 0);
    slider.setImage (2, roleImage (2));
    EXPECT_EQ (roleOf (slider.getSliderImage (2)), 2);
    slider.setEnabled (false);
    EXPECT_FALSE (slider.getSliderImage (2).isValid());
    slider.setDisabledImage (2, roleImage (99));
    EXPECT_EQ (roleOf (slider.getSliderImage (2)), 99);

    slider.setEnabled (true);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    EXPECT_FALSE (slider.hasImageSet());
    slider.setImage (0, roleImage (0));
    slider.setImage (1, roleImage (1, 12, 4));
    EXPECT_TRUE (slider.hasImageSet());
    EXPECT_EQ (slider.getThumbHalfSize(), 6);
}

} // namespace
