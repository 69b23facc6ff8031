#include "maquillage/StylableImageSliderComponent.h"

#include "maquillage/GuiActionManager.h"
#include "maquillage/SkinSource.h"
#include "maquillage/StylableEditComponent.h"

#include <cmath>

namespace maquillage
{

namespace
{

constexpr auto pi = juce::MathConstants<float>::pi;
constexpr auto twoPi = juce::MathConstants<float>::twoPi;

juce::Image imageOf (SkinSource& source, const StyleValue<juce::String>& property)
{
    return property.isSet ? source.getImage (property.value) : juce::Image();
}

/** A W × H layer holding one pie segment of the square that reaches the layer's corners. */
juce::Image pieLayer (int width, int height, float fittedWidth, float fittedHeight, float from, float to, juce::Colour colour)
{
    juce::Image layer (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);
    const auto m = std::min (fittedWidth * 0.5f, fittedHeight * 0.5f);
    juce::Path pie;
    pie.addPieSegment (fittedWidth * 0.5f - 2.0f * m, fittedHeight * 0.5f - 2.0f * m, 4.0f * m, 4.0f * m, from, to, 0.0f);
    juce::Graphics g (layer);
    g.setColour (colour);
    g.fillPath (pie);
    return layer;
}

/** Multiplies every channel of the layer by (256 - mask alpha) / 256: the mask's opaque pixels cut
    the layer away. The mask has the layer's size. */
void cutWithMask (juce::Image& layer, const juce::Image& scaled)
{
    juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData cut (scaled, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < pixels.height; ++y)
    {
        for (int x = 0; x < pixels.width; ++x)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const auto keep = 256 - (int) reinterpret_cast<const juce::PixelARGB*> (cut.getPixelPointer (x, y))->getAlpha();
            pixel->setARGB ((juce::uint8) (pixel->getAlpha() * keep / 256), (juce::uint8) (pixel->getRed() * keep / 256),
                            (juce::uint8) (pixel->getGreen() * keep / 256), (juce::uint8) (pixel->getBlue() * keep / 256));
        }
    }
}

// The framework's conversion is not const, though it changes nothing.
double proportionOf (const juce::Slider& slider, double value)
{
    return const_cast<juce::Slider&> (slider).valueToProportionOfLength (value);
}

void readVelocityParams (juce::Slider& slider, const juce::XmlElement& param)
{
    auto sensitivity = slider.getVelocitySensitivity();
    auto threshold = slider.getVelocityThreshold();
    auto offset = slider.getVelocityOffset();
    auto keySwap = slider.getVelocityModeIsSwappable();

    for (const auto* child : param.getChildIterator())
    {
        if (! child->hasAttribute ("name") || ! child->hasAttribute ("value"))
            continue;

        const auto name = child->getStringAttribute ("name");
        const auto value = child->getStringAttribute ("value");

        if (name == "sensitivity")
            sensitivity = value.getDoubleValue();
        else if (name == "threshold")
            threshold = value.getIntValue();
        else if (name == "offset")
            offset = value.getDoubleValue();
        else if (name == "userCanPressKeyToSwapMode")
            keySwap = isParamFlagTrue (value.trimStart());
    }

    slider.setVelocityModeParameters (sensitivity, threshold, offset, keySwap);
}

} // namespace

//==================================================================================================
StylableImageSliderComponent::StylableImageSliderComponent()
{
    setRange (0.0, 1.0, 0.001);
}

void StylableImageSliderComponent::setTakeOverValue (double value)
{
    // Constrained as the slider constrains its own value: into the range, onto the interval.
    const auto minimum = getMinimum(), maximum = getMaximum(), interval = getInterval();
    auto constrained = juce::jlimit (minimum, maximum, value);

    if (interval > 0.0)
        constrained = juce::jlimit (minimum, maximum, minimum + interval * std::round ((constrained - minimum) / interval));

    constrained = snapValue (constrained, juce::Slider::notDragging);

    if (constrained != takeOverValue)
    {
        takeOverValue = constrained;
        repaint();
    }
}

void StylableImageSliderComponent::setValue (double newValue, juce::NotificationType notification)
{
    juce::Slider::setValue (newValue, notification);
    takeOverValue = getValue();
    repaint();
}

void StylableImageSliderComponent::valueChanged()
{
    takeOverValue = getValue();
    repaint();
}

void StylableImageSliderComponent::readSliderParams (const juce::XmlElement& element)
{
    for (const auto* param : element.getChildWithTagNameIterator ("param"))
    {
        if (! param->hasAttribute ("name") || ! param->hasAttribute ("value"))
            continue;

        const auto name = param->getStringAttribute ("name");
        const auto text = param->getStringAttribute ("value");
        const auto number = text.trimStart().getDoubleValue();

        if (name == "position")
        {
            const auto value = proportionOfLengthToValue (number);

            if (! isDoubleClickReturnEnabled())
                setDoubleClickReturnValue (true, value);

            setValue (value, juce::sendNotificationAsync);
        }
        else if (name == "defaultPosition")
        {
            setDoubleClickReturnValue (true, proportionOfLengthToValue (number));
        }
        else if (name == "start")
        {
            readStartParam (number);
        }
        else if (name == "invert")
        {
            readInvertParam (isParamFlagTrue (text.trimStart()));
        }
        else if (name == "tooltipText")
        {
            setTooltip (text);
        }
        else if (name == "velocityBased")
        {
            setVelocityBasedMode (isParamFlagTrue (text.trimStart()));
            readVelocityParams (*this, *param);
        }
    }
}

//==================================================================================================
StylableImageRotarySliderComponent::StylableImageRotarySliderComponent() = default;

void StylableImageRotarySliderComponent::configure (const StyleProperties& style, const juce::String&,
                                                    SkinSource* source, GuiActionManager* host,
                                                    const juce::XmlElement* element)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (element != nullptr)
        readSliderParams (*element);

    setStyle (style, source, false);

    if (host != nullptr)
        addListener (host);
}

void StylableImageRotarySliderComponent::readStartParam (double value)
{
    originAngle = startAngle + (float) value * (endAngle - startAngle);
}

void StylableImageRotarySliderComponent::setStyle (const StyleProperties& style, SkinSource* source, bool repaintNow)
{
    if (source != nullptr)
    {
        backgroundImage = imageOf (*source, style.backgroundImage);
        normalFrames = imageOf (*source, style.buttonNormal);
        overFrames = imageOf (*source, style.buttonOver);
        mask = imageOf (*source, style.buttonMask);

        if (style.buttonGhost.isSet)
            takeOverFrames = source->getImage (style.buttonGhost.value);
    }

    if (style.color.isSet)
        valueColour = juce::Colour (style.color.value);
    if (style.backgroundColor.isSet)
        trackColour = juce::Colour (style.backgroundColor.value);
    if (style.buttonSliceCount.isSet)
        sliceCount = style.buttonSliceCount.value;
    if (style.buttonAngleOrigin.isSet)
        originAngle = style.buttonAngleOrigin.value * pi;
    if (style.buttonAngleStart.isSet)
        startAngle = style.buttonAngleStart.value * pi;
    if (style.buttonAngleEnd.isSet)
        endAngle = style.buttonAngleEnd.value * pi;
    if (style.buttonSliceHorizontal.isSet)
        horizontalStrip = style.buttonSliceHorizontal.value.read();

    if (repaintNow)
        repaint();
}

void StylableImageRotarySliderComponent::setControlValue (const control::ControlValue& value)
{
    if (value.isNormal())
        setValue (proportionOfLengthToValue (value.getDouble()), juce::dontSendNotification);
}

control::ControlValue StylableImageRotarySliderComponent::getControlValue() const
{
    return control::ControlValue::makeNormal (proportionOf (*this, getValue()));
}

int StylableImageRotarySliderComponent::frameIndexForAngle (float angle, int count) noexcept
{
    if (count <= 0)
        return 0;

    if (angle == 0.0f)
        return 0;

    if (angle == twoPi)
        return count - 1;

    return (int) (std::fmod (angle, twoPi) / twoPi * (float) count) % count;
}

int StylableImageRotarySliderComponent::getCurrentFrameIndex() const
{
    const auto proportion = (float) proportionOf (*this, getValue());
    return frameIndexForAngle (startAngle + (endAngle - startAngle) * proportion, sliceCount);
}

juce::Rectangle<int> StylableImageRotarySliderComponent::frameSource (const juce::Image& strip, int index) const
{
    const auto slices = std::max (1, sliceCount);

    if (horizontalStrip)
    {
        const auto width = juce::roundToInt (strip.getWidth() / (double) slices);
        return { index * width, 0, width, strip.getHeight() };
    }

    const auto height = juce::roundToInt (strip.getHeight() / (double) slices);
    return { 0, index * height, strip.getWidth(), height };
}

void StylableImageRotarySliderComponent::paint (juce::Graphics& g)
{
    const auto proportion = (float) valueToProportionOfLength (getValue());
    const auto angle = startAngle + (endAngle - startAngle) * proportion;
    const auto index = frameIndexForAngle (angle, sliceCount);
    const auto hovered = isMouseOverOrDragging();
    const auto& frames = hovered && overFrames.isValid() ? overFrames : normalFrames;
    // Without slices there is no frame to cut from the strip.
    const auto source = sliceCount > 0 ? frameSource (frames, index) : juce::Rectangle<int>();

    const auto drawFrame = [&g, this] (const juce::Image& strip, juce::Rectangle<int> from)
    {
        if (! strip.isValid() || from.isEmpty())
            return;

        const auto x = juce::roundToInt (getWidth() / 2.0 - from.getWidth() / 2.0);
        const auto y = juce::roundToInt (getHeight() / 2.0 - from.getHeight() / 2.0);
        g.drawImage (strip, x, y, from.getWidth(), from.getHeight(), from.getX(), from.getY(), from.getWidth(),
                     from.getHeight());
    };

    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, backgroundImage.getWidth(),
                     backgroundImage.getHeight());

    if (mask.isValid() && ! source.isEmpty())
    {
        const auto fitted = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                .appliedTo (source.toFloat(), getLocalBounds().toFloat());

        if ((int) fitted.getWidth() > 0 && (int) fitted.getHeight() > 0)
        {
            updateArcLayers (fitted.getWidth(), fitted.getHeight(), angle);
            const auto x = (int) fitted.getX(), y = (int) fitted.getY();
            g.drawImageAt (arcs.track, x, y);
            g.drawImageAt (arcs.value, x, y);
        }
    }

    drawFrame (frames, source);

    const auto takeOverAngle = startAngle + (endAngle - startAngle) * (float) valueToProportionOfLength (takeOverValue);

    if (takeOverAngle != angle && takeOverFrames.isValid() && sliceCount > 0)
        drawFrame (takeOverFrames, frameSource (takeOverFrames, frameIndexForAngle (takeOverAngle, sliceCount)));
}

void StylableImageRotarySliderComponent::updateArcLayers (float fittedWidth, float fittedHeight, float angle)
{
    // Knobs repaint at the meter rate: the mask is rescaled and the track cut once per size, the
    // value layer again only when its angle moves.
    const auto width = (int) fittedWidth, height = (int) fittedHeight;

    if (width != arcs.width || height != arcs.height || fittedWidth != arcs.fittedWidth
        || fittedHeight != arcs.fittedHeight || mask.getPixelData() != arcs.maskFrom)
    {
        arcs = {};
        arcs.width = width;
        arcs.height = height;
        arcs.fittedWidth = fittedWidth;
        arcs.fittedHeight = fittedHeight;
        arcs.maskFrom = mask.getPixelData();
        arcs.scaledMask = mask.rescaled (width, height, juce::Graphics::mediumResamplingQuality)
                              .convertedToFormat (juce::Image::ARGB);
    }

    const ArcLayers::Key trackKey { startAngle, endAngle, trackColour.getARGB() };
    const ArcLayers::Key valueKey { originAngle, angle, valueColour.getARGB() };

    if (! arcs.track.isValid() || trackKey != arcs.trackKey)
    {
        arcs.track = pieLayer (width, height, fittedWidth, fittedHeight, startAngle, endAngle, trackColour);
        cutWithMask (arcs.track, arcs.scaledMask);
        arcs.trackKey = trackKey;
    }

    if (! arcs.value.isValid() || valueKey != arcs.valueKey)
    {
        arcs.value = pieLayer (width, height, fittedWidth, fittedHeight, originAngle, angle, valueColour);
        cutWithMask (arcs.value, arcs.scaledMask);
        arcs.valueKey = valueKey;
    }
}

//==================================================================================================
StylableImageLinearSliderComponent::StylableImageLinearSliderComponent() = default;

void StylableImageLinearSliderComponent::configure (const StyleProperties& style, const juce::String&,
                                                    SkinSource* source, GuiActionManager* host,
                                                    const juce::XmlElement* element)
{
    const auto vertical = element != nullptr && element->getTagName() == "slider-vertical";
    setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (host != nullptr)
        addListener (host);

    if (element != nullptr)
        readSliderParams (*element);

    setStyle (style, source, false);
}

void StylableImageLinearSliderComponent::setStyle (const StyleProperties& style, SkinSource* source, bool repaintNow)
{
    backgroundPainter.setStyle (style, source);
    backgroundColour = style.backgroundColor;

    if (source != nullptr)
    {
        normalThumb = imageOf (*source, style.buttonNormal);
        overThumb = imageOf (*source, style.buttonOver);
    }

    paddingTop = style.paddingTop.isSet ? style.paddingTop.value : 0;
    paddingBottom = style.paddingBottom.isSet ? style.paddingBottom.value : 0;
    paddingLeft = style.paddingLeft.isSet ? style.paddingLeft.value : 0;
    paddingRight = style.paddingRight.isSet ? style.paddingRight.value : 0;

    if (repaintNow)
        repaint();
}

void StylableImageLinearSliderComponent::setControlValue (const control::ControlValue& value)
{
    const auto number = value.getDouble();
    setValue (proportionOfLengthToValue (invert ? 1.0 - number : number), juce::dontSendNotification);
}

control::ControlValue StylableImageLinearSliderComponent::getControlValue() const
{
    const auto proportion = proportionOf (*this, getValue());
    return control::ControlValue::makeNormal (invert ? 1.0 - proportion : proportion);
}

juce::Point<int> StylableImageLinearSliderComponent::thumbPosition (double proportion, const juce::Image& thumb) const
{
    const auto tw = thumb.getWidth(), th = thumb.getHeight();

    if (isHorizontal())
        return { (int) (proportion * (getWidth() - paddingRight - paddingLeft - tw) + paddingLeft),
                 (int) (getHeight() / 2.0 - th / 2.0 + paddingTop) };

    const auto travel = (double) (getHeight() - paddingBottom - paddingTop - th);
    return { (int) ((getWidth() / 2) - tw / 2.0 + paddingLeft), (int) (travel - proportion * travel + paddingTop) };
}

void StylableImageLinearSliderComponent::paint (juce::Graphics& g)
{
    if (backgroundColour.isSet)
        g.fillAll (juce::Colour (backgroundColour.value));

    backgroundPainter.setEnabled (isEnabled());
    backgroundPainter.paint (g);

    // Without an over image the normal thumb stays while hovered or dragged.
    const auto& thumb = isMouseOverOrDragging() && overThumb.isValid() ? overThumb : normalThumb;

    if (! thumb.isValid())
        return;

    const auto proportion = valueToProportionOfLength (getValue());
    const auto takeOver = valueToProportionOfLength (takeOverValue);

    if (takeOver != proportion)
    {
        const auto at = thumbPosition (takeOver, thumb);
        g.setOpacity (0.65f);
        g.drawImageAt (thumb, at.x, at.y);
    }

    const auto at = thumbPosition (proportion, thumb);
    g.setOpacity (isEnabled() ? 1.0f : 0.5f);
    g.drawImageAt (thumb, at.x, at.y);
}

void StylableImageLinearSliderComponent::resized()
{
    juce::Slider::resized();
    backgroundPainter.setSize (getWidth(), getHeight());
}

//==================================================================================================
void StylableDebugSliderComponent::configure (const StyleProperties& style, const juce::String&, SkinSource* source,
                                              GuiActionManager* host, const juce::XmlElement* element)
{
    const auto tag = element != nullptr ? element->getTagName() : juce::String();
    setSliderStyle (tag == "slider-vertical" ? juce::Slider::LinearVertical
                    : tag == "slider-rotary" ? juce::Slider::Rotary
                                             : juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (host != nullptr)
        addListener (host);

    setStyle (style, source, false);
}

void StylableDebugSliderComponent::setControlValue (const control::ControlValue& value)
{
    setValue (proportionOfLengthToValue (value.getDouble()), juce::dontSendNotification);
}

control::ControlValue StylableDebugSliderComponent::getControlValue() const
{
    return control::ControlValue::makeNormal (proportionOf (*this, getValue()));
}

} // namespace maquillage
