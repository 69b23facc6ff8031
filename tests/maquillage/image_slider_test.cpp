#include "ImageSkin.h"

#include "maquillage/LayoutComponentFactory.h"
#include "maquillage/SkinSource.h"
#include "maquillage/StylableImageSliderComponent.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace maquillage;
using zindo::test::ImageSkin;
using zindo::test::solid;
using zindo::test::styleOf;

constexpr auto pi = juce::MathConstants<float>::pi;

zindo::test::ImageSkin sliderSkin()
{
    using zindo::test::solid;
    return zindo::test::ImageSkin ({ { "strip.png", solid (400, 100, juce::Colours::transparentBlack) },
                                     { "clear.png", solid (10, 10, juce::Colours::transparentBlack) },
                                     { "opaque.png", solid (10, 10, juce::Colours::black) },
                                     { "thumb.png", solid (10, 4, juce::Colours::red) } });
}

juce::Image paintOf (juce::Component& component)
{
    juce::Image canvas (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (canvas);
    component.paint (g);
    return canvas;
}

template <typename Slider>
std::unique_ptr<Slider> configured (ImageSkin& skin, const juce::String& elementText, const StyleProperties& style = {})
{
    auto slider = std::make_unique<Slider>();
    const auto element = juce::parseXML (elementText);
    slider->configure (style, {}, &skin, nullptr, element.get());
    return slider;
}

class ImageSliderTest : public zindo::test::GuiTest
{
protected:
    ImageSkin skin = sliderSkin();
};

TEST_F (ImageSliderTest, TheKnobShowsTheFrameOfItsAngleOnAStripCoveringAWholeTurn)
{
    auto knob = configured<StylableImageRotarySliderComponent> (skin, "<slider-rotary/>");
    EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);

    const std::pair<double, int> frames[] = { { 0.0, 38 }, { 1.0, 25 }, { 0.5, 63 }, { 0.51, 0 } };
    for (const auto& [value, frame] : frames)
    {
        knob->setValue (value);
        EXPECT_EQ (knob->getCurrentFrameIndex(), frame) << value;
    }

    EXPECT_EQ (StylableImageRotarySliderComponent::frameIndexForAngle (0.0f, 64), 0);
    EXPECT_EQ (StylableImageRotarySliderComponent::frameIndexForAngle (1.0f, 0), 0);
    EXPECT_EQ (StylableImageRotarySliderComponent::frameIndexForAngle (5.0f * pi, 4), 2);

    // Only Normal values move the knob.
    knob->setControlValue (control::ControlValue::makeNormal (0.25));
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25);
    knob->setControlValue (control::ControlValue::makeInteger (1));
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25);
    EXPECT_DOUBLE_EQ (knob->getControlValue().getDouble(), 0.25);
}

TEST_F (ImageSliderTest, StyleAnglesAreHalfTurnsAndStripsCanRunDownwards)
{
    auto knob = configured<StylableImageRotarySliderComponent> (
        skin, "<slider-rotary/>",
        styleOf ({ { "button-angle-start", "0.5" }, { "button-slice-horizontal", "false" }, { "button-slice-count", "4" } }));
    EXPECT_FLOAT_EQ (knob->getStartAngle(), pi / 2.0f);
    EXPECT_FLOAT_EQ (knob->getEndAngle(), 2.8f * pi);
    EXPECT_FALSE (knob->isHorizontalStrip());
    EXPECT_EQ (knob->frameSource (solid (10, 400, juce::Colours::black), 2), juce::Rectangle<int> (0, 200, 10, 100));

    auto across = configured<StylableImageRotarySliderComponent> (skin, "<slider-rotary/>",
                                                                  styleOf ({ { "button-slice-count", "4" } }));
    EXPECT_EQ (across->frameSource (solid (400, 10, juce::Colours::black), 3), juce::Rectangle<int> (300, 0, 100, 10));
}

TEST_F (ImageSliderTest, TheValueArcGrowsFromTheOriginAndTheMaskCutsItAway)
{
    const auto style = styleOf ({ { "button-normal", "strip.png" }, { "button-slice-count", "4" },
                                  { "button-mask", "clear.png" } });
    // "start" 0.5 with the default angles puts the origin at twelve o'clock.
    auto knob = configured<StylableImageRotarySliderComponent> (skin, "<slider-rotary><param name=\"start\" value=\"0.5\"/>"
                                                                      "</slider-rotary>",
                                                                style);
    EXPECT_FLOAT_EQ (knob->getOriginAngle(), 2.0f * pi);
    knob->setSize (100, 100);

    const auto white = juce::Colours::white, black = juce::Colours::black;
    knob->setValue (0.25);
    auto canvas = paintOf (*knob);
    EXPECT_EQ (canvas.getPixelAt (35, 10), white) << "below 0.5 the arc grows to the left";
    EXPECT_EQ (canvas.getPixelAt (65, 10), black);

    knob->setValue (0.75);
    canvas = paintOf (*knob);
    EXPECT_EQ (canvas.getPixelAt (35, 10), black);
    EXPECT_EQ (canvas.getPixelAt (65, 10), white) << "above 0.5 to the right";

    auto masked = configured<StylableImageRotarySliderComponent> (
        skin, "<slider-rotary/>", styleOf ({ { "button-normal", "strip.png" }, { "button-slice-count", "4" },
                                             { "button-mask", "opaque.png" } }));
    masked->setSize (100, 100);
    masked->setValue (0.9);
    canvas = paintOf (*masked);
    EXPECT_EQ (canvas.getPixelAt (65, 10).getAlpha(), 0) << "an opaque mask leaves no arc";

    // Knobs keep their arc layers between paints; a new value or size still shows at once.
    knob->setValue (0.25);
    paintOf (*knob);
    knob->setSize (50, 50);
    knob->setValue (0.75);
    canvas = paintOf (*knob);
    EXPECT_EQ (canvas.getPixelAt (32, 5), white);
    EXPECT_EQ (canvas.getPixelAt (17, 5), black);

    // A strip without slices draws no frame and paints without dividing by zero.
    auto sliceless = configured<StylableImageRotarySliderComponent> (
        skin, "<slider-rotary/>", styleOf ({ { "button-normal", "strip.png" }, { "button-slice-count", "0" },
                                             { "button-mask", "clear.png" } }));
    sliceless->setSize (100, 100);
    canvas = paintOf (*sliceless);
    EXPECT_EQ (canvas.getPixelAt (50, 10).getAlpha(), 0);
}

TEST_F (ImageSliderTest, TheFaderThumbTravelsBetweenThePaddingsAndCanBeInverted)
{
    auto fader = configured<StylableImageLinearSliderComponent> (
        skin, "<slider-vertical><param name=\"invert\" value=\"true\"/></slider-vertical>",
        styleOf ({ { "button-normal", "thumb.png" }, { "padding-top", "5" }, { "padding-bottom", "7" } }));
    EXPECT_EQ (fader->getSliderStyle(), juce::Slider::LinearVertical);
    fader->setSize (20, 100);

    const auto thumb = solid (10, 4, juce::Colours::red);
    EXPECT_EQ (fader->thumbPosition (1.0, thumb), juce::Point<int> (5, 5));
    EXPECT_EQ (fader->thumbPosition (0.0, thumb), juce::Point<int> (5, 89));

    // Inverted: the control's 0.25 shows as 0.75, and 0.75 goes back as 0.25.
    fader->setControlValue (control::ControlValue::makeNormal (0.25));
    EXPECT_DOUBLE_EQ (fader->getValue(), 0.75);
    EXPECT_DOUBLE_EQ (fader->getControlValue().getDouble(), 0.25);

    auto horizontal = configured<StylableImageLinearSliderComponent> (
        skin, "<slider-horizontal/>", styleOf ({ { "padding-left", "3" }, { "padding-right", "7" } }));
    EXPECT_EQ (horizontal->getSliderStyle(), juce::Slider::LinearHorizontal);
    horizontal->setSize (110, 20);
    EXPECT_EQ (horizontal->thumbPosition (0.5, thumb), juce::Point<int> (48, 8));

    // Painting puts the thumb where the value says.
    fader->setValue (1.0);
    const auto canvas = paintOf (*fader);
    EXPECT_EQ (canvas.getPixelAt (8, 6), juce::Colours::red);
    EXPECT_EQ (canvas.getPixelAt (8, 90).getAlpha(), 0);
}

TEST_F (ImageSliderTest, TheTakeOverMarkerShowsUntilTheValueChanges)
{
    auto fader = configured<StylableImageLinearSliderComponent> (skin, "<slider-horizontal/>",
                                                                 styleOf ({ { "button-normal", "thumb.png" } }));
    fader->setSize (110, 20);
    fader->setValue (0.0);

    fader->setTakeOverValue (0.0);
    auto canvas = paintOf (*fader);
    EXPECT_EQ (canvas.getPixelAt (55, 10).getAlpha(), 0) << "a take-over at the value draws no marker";

    fader->setTakeOverValue (0.50049);
    EXPECT_DOUBLE_EQ (fader->getTakeOverValue(), 0.5) << "snapped to the interval";
    canvas = paintOf (*fader);
    EXPECT_NEAR (canvas.getPixelAt (52, 10).getAlpha(), 166, 2) << "drawn at 0.65 opacity";
    EXPECT_EQ (canvas.getPixelAt (2, 10), juce::Colours::red);

    fader->setTakeOverValue (4.0);
    EXPECT_DOUBLE_EQ (fader->getTakeOverValue(), 1.0) << "kept in the range";

    // Any change of the value, as a drag makes it through the framework, removes the marker.
    static_cast<juce::Slider&> (*fader).setValue (0.3);
    EXPECT_DOUBLE_EQ (fader->getTakeOverValue(), 0.3);
}

TEST_F (ImageSliderTest, ParamsSetThePositionTheDoubleClickValueAndVelocityDragging)
{
    auto plain = configured<StylableImageLinearSliderComponent> (
        skin, "<slider-horizontal><param name=\"position\" value=\"0.5\"/><param name=\"tooltipText\" value=\"Gain\"/>"
              "<param name=\"velocityBased\" value=\"1\"><param name=\"sensitivity\" value=\"2.5\"/>"
              "<param name=\"threshold\" value=\"4\"/><param name=\"userCanPressKeyToSwapMode\" value=\"no\"/>"
              "</param></slider-horizontal>");
    EXPECT_DOUBLE_EQ (plain->getValue(), 0.5);
    EXPECT_TRUE (plain->isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (plain->getDoubleClickReturnValue(), 0.5);
    EXPECT_EQ (plain->getTooltip(), "Gain");
    EXPECT_TRUE (plain->getVelocityBasedMode());
    EXPECT_DOUBLE_EQ (plain->getVelocitySensitivity(), 2.5);
    EXPECT_EQ (plain->getVelocityThreshold(), 4);
    EXPECT_DOUBLE_EQ (plain->getVelocityOffset(), 0.0);
    EXPECT_FALSE (plain->getVelocityModeIsSwappable());

    auto withDefault = configured<StylableImageRotarySliderComponent> (
        skin, "<slider-rotary><param name=\"defaultPosition\" value=\"0\"/><param name=\"position\" value=\"0.5\"/>"
              "<param name=\"position\"/></slider-rotary>");
    EXPECT_DOUBLE_EQ (withDefault->getValue(), 0.5);
    EXPECT_DOUBLE_EQ (withDefault->getDoubleClickReturnValue(), 0.0);
}

TEST_F (ImageSliderTest, DebugSlidersAreFrameworkSlidersExchangingProportions)
{
    LayoutComponentFactory factory;
    std::unique_ptr<juce::Component> made (factory.createElementComponent ("debug-slider-rotary"));
    auto* slider = dynamic_cast<StylableDebugSliderComponent*> (made.get());
    ASSERT_NE (slider, nullptr);
    const auto element = juce::parseXML ("<slider-rotary/>");
    slider->configure ({}, {}, nullptr, nullptr, element.get());
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::Rotary);
    EXPECT_DOUBLE_EQ (slider->getMaximum(), 10.0);

    slider->setControlValue (control::ControlValue::makeNormal (0.5));
    EXPECT_DOUBLE_EQ (slider->getValue(), 5.0);
    slider->setValue (2.0);
    EXPECT_DOUBLE_EQ (slider->getControlValue().getDouble(), 0.2);

    const std::pair<const char*, const std::type_info*> kinds[] = {
        { "slider-rotary", &typeid (StylableImageRotarySliderComponent) },
        { "slider-vertical", &typeid (StylableImageLinearSliderComponentVertical) },
        { "slider-horizontal", &typeid (StylableImageLinearSliderComponentHorizontal) },
        { "debug-slider-vertical", &typeid (StylableDebugSliderComponentVertical) },
        { "debug-slider-horizontal", &typeid (StylableDebugSliderComponentHorizontal) },
    };
    for (const auto& [name, type] : kinds)
    {
        std::unique_ptr<juce::Component> component (factory.createElementComponent (name));
        ASSERT_NE (component, nullptr) << name;
        EXPECT_EQ (typeid (*component), *type) << name;
    }
}

} // namespace
