#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

/** The component shown for a node that has no editor of its own. It shows nothing yet. */
class EmptyNodeContentEditor : public juce::Component
{
public:
    EmptyNodeContentEditor() = default;
};

} // namespace stuff
