#include "stuff/SeparatorBar.h"

#include "stuff/RepositoryLookAndFeel.h"

namespace stuff
{

SeparatorBar::SeparatorBar (bool isVertical) : vertical (isVertical) {}

void SeparatorBar::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<RepositoryLookAndFeel*> (&getLookAndFeel()))
    {
        look->drawSeparatorBar (g, getWidth(), getHeight(), vertical);
        return;
    }

    g.setColour (findColour (RepositoryLookAndFeelColourCatalog::separatorBarLineColourId, true));
    if (vertical)
        g.fillRect (0, 0, 1, getHeight());
    else
        g.fillRect (0, 0, getWidth(), 1);
}

} // namespace stuff
