#pragma once

#include "vice/ImageHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The program's slider: drawn by the program's look and feel from images it may keep itself
    (track and thumbs by role 0 to 2 horizontal and 4 to 6 vertical, rotary frames 11 to 75,
    marker frames 76 to 140), with a reference value where a knob's arc starts and a marker value
    drawn as a second thumb or frame while it differs from the value. The four insets place the
    thumb's travel. Message thread only; not copyable. */
class VelqaSlider : public juce::Slider, public juce::ComponentListener
{
public:
    enum Role
    {
        rotaryFrameRole = 11,
        markerFrameRole = 76,
        maxRotaryFrames = 65
    };

    VelqaSlider (const juce::String& name, int insetA, int insetB, int insetC, int insetD);
    ~VelqaSlider() override;

    /** The enabled images become a copy of the map. */
    void setImageMap (const vice::RoleImageMap& map);
    /** The images used while the slider is disabled. */
    void setDisabledImageMap (const vice::RoleImageMap& map);
    void setImage (int role, const juce::Image& image);
    void setDisabledImage (int role, const juce::Image& image);
    const vice::RoleImageMap& getImages() const noexcept { return images; }

    /** From the enabled map while enabled, else from the disabled map; null when absent. */
    juce::Image getSliderImage (int role) const;

    /** A horizontal slider with roles 0, 1 and 2, or a vertical one with 4, 5 and 6. */
    bool hasImageSet() const;

    void setInsets (int a, int b, int c, int d);
    int getInsetA() const noexcept { return insetA; }
    int getInsetB() const noexcept { return insetB; }
    int getInsetC() const noexcept { return insetC; }
    int getInsetD() const noexcept { return insetD; }

    void setReferenceValue (double value) { referenceValue = value; repaint(); }
    double getReferenceValue() const noexcept { return referenceValue; }

    /** Sets the value as juce::Slider does; the marker then always takes the value. */
    void setValue (double newValue, juce::NotificationType notification = juce::sendNotificationAsync);

    /** Constrained to the range and interval, and for two-value sliders between the two thumbs. */
    void setMarkerValue (double value);
    double getMarkerValue() const noexcept { return markerValue; }

    /** The rotary frame (or marker frame) nearest the angle, which is replaced by the frame's own
        angle; a null image and the angle unchanged without frames. */
    juce::Image getRotaryFrame (float& angle) const;
    juce::Image getMarkerRotaryFrame (float& angle) const;

    /** The number of frames of the base role 11 or 76 in the map in use. */
    int getFrameCount (int baseRole) const;

    /** Half the thumb image's length for the slider's orientation, from its own images. */
    int getThumbHalfSize() const;

    const juce::RectangleList<int>& getHitArea() const noexcept { return hitArea; }
    void setHitArea (const juce::RectangleList<int>& area) { hitArea = area; }
    const juce::AffineTransform& getHitTransform() const noexcept { return hitTransform; }
    void setHitTransform (const juce::AffineTransform& t) noexcept { hitTransform = t; }
    vice::ScaledImageCache& getImageCache() noexcept { return imageCache; }

    bool hitTest (int x, int y) override;
    void valueChanged() override;
    void enablementChanged() override;

private:
    const vice::RoleImageMap& mapInUse() const { return isEnabled() ? images : disabledImages; }
    juce::Image frameFor (int baseRole, float& angle) const;
    void updateHitArea();

    juce::RectangleList<int> hitArea;
    juce::AffineTransform hitTransform;
    vice::RoleImageMap disabledImages;
    vice::RoleImageMap images;
    int insetA, insetB, insetC, insetD;
    double referenceValue = 0.0;
    vice::ScaledImageCache imageCache;
    double markerValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelqaSlider)
};

} // namespace velqa
