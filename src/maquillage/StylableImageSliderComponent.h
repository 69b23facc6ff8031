#pragma once

#include "maquillage/BackgroundPainter.h"
#include "maquillage/ComponentAdditionalBehaviour.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <tuple>

namespace maquillage
{

/** A slider drawn from skin images, exchanging a proportion 0..1 with a Normal control. Besides
    its value it can show a second marker: the take-over position the control centre reports for
    the bound control, until the slider's own value changes. Message thread only. */
class StylableImageSliderComponent : public juce::Slider, public ComponentAdditionalBehaviour
{
public:
    StylableImageSliderComponent();

    /** The position is constrained to the range and snapped to the interval; a change repaints. */
    virtual void setTakeOverValue (double value);
    virtual double getTakeOverValue() const { return takeOverValue; }

    bool interceptsMouseClicks() const override { return true; }

    /** Sets the value as the framework slider does, then puts the take-over marker on it. */
    void setValue (double newValue, juce::NotificationType notification = juce::sendNotificationAsync);

    /** Reads the "param" children: "position", "defaultPosition", "start" (rotary only), "invert"
        (linear only), "tooltipText" and "velocityBased" with its own parameter children. */
    void readSliderParams (const juce::XmlElement& element);

protected:
    /** Any change of the value, the mouse's included, removes the take-over marker. */
    void valueChanged() override;

    virtual void readStartParam (double) {}
    virtual void readInvertParam (bool) {}

    double takeOverValue = 0.0;
};

/** The "slider-rotary" element: a knob whose face is one frame of an image strip covering a whole
    turn from twelve o'clock, with a value arc and a track arc cut by a mask image. */
class StylableImageRotarySliderComponent : public StylableImageSliderComponent
{
public:
    StylableImageRotarySliderComponent();

    juce::String getElementName() const override { return "slider-rotary"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;

    /** Only a Normal value moves the knob. */
    void setControlValue (const control::ControlValue& value) override;
    control::ControlValue getControlValue() const override;

    /** The frame of a strip of sliceCount frames that shows the angle (radians, clockwise from
        twelve o'clock). */
    static int frameIndexForAngle (float angle, int sliceCount) noexcept;

    int getCurrentFrameIndex() const;
    float getOriginAngle() const noexcept { return originAngle; }
    float getStartAngle() const noexcept { return startAngle; }
    float getEndAngle() const noexcept { return endAngle; }
    int getSliceCount() const noexcept { return sliceCount; }
    bool isHorizontalStrip() const noexcept { return horizontalStrip; }

    /** The source rectangle of a frame within the strip. */
    juce::Rectangle<int> frameSource (const juce::Image& strip, int index) const;

    void paint (juce::Graphics& g) override;

protected:
    void readStartParam (double value) override;

private:
    void updateArcLayers (float fittedWidth, float fittedHeight, float angle);

    struct ArcLayers
    {
        int width = 0, height = 0;
        float fittedWidth = 0.0f, fittedHeight = 0.0f;
        const juce::ImagePixelData* maskFrom = nullptr;
        juce::Image scaledMask, track, value;
        using Key = std::tuple<float, float, juce::uint32>;
        Key trackKey {}, valueKey {};
    };

    ArcLayers arcs;
    juce::Image backgroundImage, normalFrames, overFrames, takeOverFrames, mask;
    float originAngle = 1.2f * juce::MathConstants<float>::pi;
    float startAngle = 1.2f * juce::MathConstants<float>::pi;
    float endAngle = 2.8f * juce::MathConstants<float>::pi;
    juce::Colour trackColour = juce::Colours::black, valueColour = juce::Colours::white;
    int sliceCount = 64;
    bool horizontalStrip = true;
};

/** A fader: a thumb image moving along a padded track over the style's background. */
class StylableImageLinearSliderComponent : public StylableImageSliderComponent
{
public:
    StylableImageLinearSliderComponent();

    juce::String getElementName() const override { return "slider"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;

    /** The value's number (1 minus it when inverted) becomes the slider's proportion. */
    void setControlValue (const control::ControlValue& value) override;
    control::ControlValue getControlValue() const override;

    bool isInverted() const noexcept { return invert; }

    /** Where the thumb's top-left corner goes for a proportion. */
    juce::Point<int> thumbPosition (double proportion, const juce::Image& thumb) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    void readInvertParam (bool flag) override { invert = flag; }

private:
    StyleValue<juce::uint32> backgroundColour;
    BackgroundPainter backgroundPainter;
    juce::Image normalThumb, overThumb;
    int paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
    bool invert = false;
};

class StylableImageLinearSliderComponentVertical : public StylableImageLinearSliderComponent
{
public:
    juce::String getElementName() const override { return "slider-vertical"; }
};

class StylableImageLinearSliderComponentHorizontal : public StylableImageLinearSliderComponent
{
public:
    juce::String getElementName() const override { return "slider-horizontal"; }
};

/** The debug sliders: the framework's own slider (range 0..10) exchanging 0..1 with a control. */
class StylableDebugSliderComponent : public juce::Slider, public ComponentAdditionalBehaviour
{
public:
    juce::String getElementName() const override { return "debugSliderComponent"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;
    void setStyle (const StyleProperties&, SkinSource*, bool repaintNow) override
    {
        if (repaintNow)
            repaint();
    }
    bool interceptsMouseClicks() const override { return true; }
    void setControlValue (const control::ControlValue& value) override;
    control::ControlValue getControlValue() const override;
};

class StylableDebugSliderComponentVertical : public StylableDebugSliderComponent
{
public:
    juce::String getElementName() const override { return "debug-slider-vertical"; }
};

class StylableDebugSliderComponentHorizontal : public StylableDebugSliderComponent
{
public:
    juce::String getElementName() const override { return "debug-slider-horizontal"; }
};

class StylableDebugSliderComponentRotary : public StylableDebugSliderComponent
{
public:
    juce::String getElementName() const override { return "debug-slider-rotary"; }
};

} // namespace maquillage
