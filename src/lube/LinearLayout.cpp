#include "lube/LinearLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

void LinearLayout::layOut (juce::Component& component, int direction)
{
    const int width = component.getWidth();
    const int height = component.getHeight();
    const int count = component.getNumChildComponents();

    if (width * height == 0 || count == 0)
        return;

    const bool column = direction == 0 || direction == 1;
    const int length = column ? height : width;
    const int breadth = (column ? width : height) - 2 * margin;
    const int free = length - 2 * margin - (count - 1) * spacing;
    const int cell = free / count;
    const int rest = free % count;
    const bool forward = direction == 1 || direction == 2;

    int position = forward ? margin + rest / 2 : length - margin - rest / 2 - cell;
    const int step = forward ? cell + spacing : -(cell + spacing);

    for (int i = 0; i < count; ++i, position += step)
    {
        auto* child = component.getChildComponent (i);

        if (column)
            child->setBounds (margin, position, breadth, cell);
        else
            child->setBounds (position, margin, cell, breadth);
    }
}

} // namespace lube
