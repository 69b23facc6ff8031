#pragma once

#include "settings/PropertyEditor.h"

namespace settings
{

// The editors of the video plug-in's own kinds of setting: the camera (an integer), the
// active transitions and the effect associations (XML texts the plug-in writes) and the plane
// transform. Each accepts a value of any kind and gives its row a height of its own. Message
// thread only.

/** The capture device the plug-in uses, with a preview of it while the page is on screen:
    a CameraPreviewEditorComponent. */
class CameraPropertyEditor : public PropertyEditor
{
public:
    PropertyEditor* clone() const override { return new CameraPropertyEditor (*this); }
    bool accepts (const PropertyValue&) const override { return true; }
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;
    bool hasOwnHeight() const override { return true; }
    int getPreferredHeight() const override { return 320; }
};

/** The transitions the mixer offers: a FilterMaskListComponent in a 540 x 380 frame titled
    "Active Transitions". */
class FilterMaskListPropertyEditor : public PropertyEditor
{
public:
    PropertyEditor* clone() const override { return new FilterMaskListPropertyEditor (*this); }
    bool accepts (const PropertyValue&) const override { return true; }
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;
    bool hasOwnHeight() const override { return true; }
    int getPreferredHeight() const override { return 380; }
};

/** Which video effect goes with each audio effect: a CorrespondanceListComponent in a
    540 x 380 frame titled "Associations". */
class CorrespondanceListPropertyEditor : public PropertyEditor
{
public:
    PropertyEditor* clone() const override { return new CorrespondanceListPropertyEditor (*this); }
    bool accepts (const PropertyValue&) const override { return true; }
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;
    bool hasOwnHeight() const override { return true; }
    int getPreferredHeight() const override { return 380; }
};

/** A plane's four corners to drag: a PlaneTransformEditorComponent. */
class PlaneTransformPropertyEditor : public PropertyEditor
{
public:
    PropertyEditor* clone() const override { return new PlaneTransformPropertyEditor (*this); }
    bool accepts (const PropertyValue&) const override { return true; }
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;
    bool hasOwnHeight() const override { return true; }
    int getPreferredHeight() const override { return 300; }
};

} // namespace settings
