#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks_db
{

/** The editor of a track's keyer object. For now an empty component that the keyer's
    createEditor hands out; the collection views give it its controls. */
class KeyerObjectEditor : public juce::Component
{
public:
    KeyerObjectEditor() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (KeyerObjectEditor)
};

} // namespace tracks_db
