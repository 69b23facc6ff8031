#include "stuff/RepositoryLookAndFeel.h"

namespace stuff
{

void RepositoryLookAndFeel::drawSeparator (juce::Graphics& g, int width, int height, bool vertical)
{
    g.setColour (findColour (separatorColourId));

    if (vertical)
        g.fillRect (0, 0, 1, height);
    else
        g.fillRect (0, 0, width, 1);
}

} // namespace stuff
