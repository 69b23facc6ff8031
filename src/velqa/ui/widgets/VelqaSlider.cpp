#include "velqa/ui/widgets/VelqaSlider.h"

#include "velqa/ui/widgets/VelqaLookAndFeel.h"

#include <cmath>

namespace velqa
{

VelqaSlider::VelqaSlider (const juce::String& name, int a, int b, int c, int d)
    : juce::Slider (name), insetA (a), insetB (b), insetC (c), insetD (d)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

VelqaSlider::~VelqaSlider() = default;

void VelqaSlider::setImageMap (const vice::RoleImageMap& map)
{
    if (&map == &images)
        return;

    images = map;
    updateHitArea();
    repaint();
}

void VelqaSlider::setDisabledImageMap (const vice::RoleImageMap& map)
{
    if (&map == &disabledImages)
        return;

    disabledImages = map;
    repaint();
}

void VelqaSlider::setImage (int role, const juce::Image& image)
{
    vice::setImage (images, role, image);

    if (role == rotaryFrameRole)
        updateHitArea();

    repaint();
}

void VelqaSlider::setDisabledImage (int role, const juce::Image& image)
{
    vice::setImage (disabledImages, role, image);
    repaint();
}

void VelqaSlider::updateHitArea()
{
    // The knob's own first frame shapes where it takes clicks, as a button's normal image does.
    hitArea.clear();

    if (vice::hasImage (images, rotaryFrameRole))
        vice::findImage (images, rotaryFrameRole).createSolidAreaMask (hitArea, 0.1f);
}

juce::Image VelqaSlider::getSliderImage (int role) const
{
    return vice::findImage (mapInUse(), role);
}

bool VelqaSlider::hasImageSet() const
{
    const auto& map = mapInUse();
    const auto style = getSliderStyle();

    if (style == LinearHorizontal)
        return vice::hasImage (map, 0) && vice::hasImage (map, 1) && vice::hasImage (map, 2);

    if (style == LinearVertical)
        return vice::hasImage (map, 4) && vice::hasImage (map, 5) && vice::hasImage (map, 6);

    return false;
}

void VelqaSlider::setInsets (int a, int b, int c, int d)
{
    insetA = a;
    insetB = b;
    insetC = c;
    insetD = d;
    repaint();
}

void VelqaSlider::setValue (double newValue, juce::NotificationType notification)
{
    juce::Slider::setValue (newValue, notification);
    markerValue = getValue();
    repaint();
}

void VelqaSlider::valueChanged()
{
    // Every change of the value (a drag, a key, a caller) moves the marker with it; only an
    // explicit setMarkerValue sets it apart.
    markerValue = getValue();
}

void VelqaSlider::enablementChanged()
{
    juce::Slider::enablementChanged();
    repaint();
}

void VelqaSlider::setMarkerValue (double value)
{
    // The constraint juce::Slider applies to its own values: the range, then the interval.
    double v = juce::jlimit (getMinimum(), getMaximum(), value);

    if (getInterval() > 0.0)
        v = juce::jlimit (getMinimum(), getMaximum(),
                          getMinimum() + getInterval() * std::round ((v - getMinimum()) / getInterval()));

    const auto style = getSliderStyle();

    if (style == TwoValueHorizontal || style == TwoValueVertical)
        v = juce::jlimit (getMinValue(), getMaxValue(), v);

    if (v != markerValue)
    {
        markerValue = v;
        repaint();
    }
}

int VelqaSlider::getFrameCount (int baseRole) const
{
    if (baseRole != rotaryFrameRole && baseRole != markerFrameRole)
        return 0;

    const auto& map = mapInUse();

    for (int offset = maxRotaryFrames - 1; offset >= 0; --offset)
        if (vice::hasImage (map, baseRole + offset))
            return offset + 1;

    return 0;
}

juce::Image VelqaSlider::frameFor (int baseRole, float& angle) const
{
    const int frame = vice::chooseRotaryFrame (angle, getFrameCount (baseRole));
    return frame < 0 ? juce::Image() : getSliderImage (baseRole + frame);
}

juce::Image VelqaSlider::getRotaryFrame (float& angle) const
{
    return frameFor (rotaryFrameRole, angle);
}

juce::Image VelqaSlider::getMarkerRotaryFrame (float& angle) const
{
    return frameFor (markerFrameRole, angle);
}

int VelqaSlider::getThumbHalfSize() const
{
    if (getSliderStyle() == LinearVertical)
        return getSliderImage (5).getHeight() / 2;

    return getSliderImage (1).getWidth() / 2;
}

bool VelqaSlider::hitTest (int x, int y)
{
    if (auto* lf = dynamic_cast<VelqaLookAndFeel*> (&getLookAndFeel()))
        return lf->hitTestSlider (*this, x, y);

    return juce::Slider::hitTest (x, y);
}

} // namespace velqa
