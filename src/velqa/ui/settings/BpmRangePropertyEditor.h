#pragma once

#include "settings/PropertyEditor.h"

namespace velqa
{

/** The editor of the tempo detection range ("BPM detection range", an integer pair). For now
    a text field over the pair's text form ("75,150"); the media page brings its own range
    control. */
class BpmRangePropertyEditor : public settings::DefaultPropertyEditor
{
public:
    settings::PropertyEditor* clone() const override { return new BpmRangePropertyEditor (*this); }
};

} // namespace velqa
