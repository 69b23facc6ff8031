#pragma once

#include "settings/PropertyEditor.h"

#include <limits>

namespace settings
{

// The editors of the video plug-in's own kinds of setting. For now each edits its value as a
// plain number or text; the preferences' video page gives them their own faces.

/** The capture device shown on a deck: an integer setting (the device word). */
class CameraPropertyEditor : public IntPropertyEditor
{
public:
    CameraPropertyEditor() : IntPropertyEditor (0, std::numeric_limits<int>::max()) {}
    PropertyEditor* clone() const override { return new CameraPropertyEditor (*this); }
};

/** The list of filter masks: a text setting. */
class FilterMaskListPropertyEditor : public StringPropertyEditor
{
public:
    PropertyEditor* clone() const override { return new FilterMaskListPropertyEditor (*this); }
};

/** The list of correspondences: a text setting. */
class CorrespondanceListPropertyEditor : public StringPropertyEditor
{
public:
    PropertyEditor* clone() const override { return new CorrespondanceListPropertyEditor (*this); }
};

/** A plane's transform: a text setting. */
class PlaneTransformPropertyEditor : public StringPropertyEditor
{
public:
    PropertyEditor* clone() const override { return new PlaneTransformPropertyEditor (*this); }
};

} // namespace settings
