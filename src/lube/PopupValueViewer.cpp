#include "lube/PopupValueViewer.h"

namespace lube
{

PopupValueViewer::PopupValueViewer()
{
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (inner);
}

PopupValueViewer::~PopupValueViewer()
{
    inner.clearSubject();
}

bool PopupValueViewer::setSubject (Value* value)
{
    return inner.setSubject (value);
}

void PopupValueViewer::getIdealSize (int&, int&)
{
}

void PopupValueViewer::resized()
{
    inner.setBounds (getLocalBounds());
}

void PopupValueViewer::paint (juce::Graphics&, const Style& style)
{
    const bool highlighted = isItemHighlighted();

    if (highlighted == shownHighlighted)
        return;

    shownHighlighted = highlighted;

    if (highlighted)
    {
        auto copy = style;
        copy.setFlag (true);
        inner.setStyle (copy);
    }
    else
    {
        inner.resetStyle();
    }
}

} // namespace lube
