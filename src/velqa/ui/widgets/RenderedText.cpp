#include "velqa/ui/widgets/RenderedText.h"

#include "vice/BlittedComponentImage.h"

#include <cmath>

namespace velqa
{

RenderedText::RenderedText()
{
    vice::BlittedComponentImage::setBuffered (*this, true);
}

void RenderedText::setText (const juce::String& newText)
{
    if (! lines.textDiffers (newText))
        return;

    lines.setText (newText);

    if (autoHeight)
        updateHeight();

    repaint();
}

juce::String RenderedText::getLine (int index) const
{
    LineBreakIndex::LineIterator line (lines);

    for (int i = 0; ! line.isFinished(); ++i)
    {
        auto text = line.nextLine();
        if (i == index)
            return text;
    }

    return {};
}

void RenderedText::setAutoHeight (bool shouldSizeItself)
{
    autoHeight = shouldSizeItself;

    if (autoHeight)
        updateHeight();
}

int RenderedText::getLineHeight() const
{
    return (int) std::ceil (getFont (0).getHeight());
}

void RenderedText::updateHeight()
{
    sizing = true;
    setSize (getWidth(), getLineHeight() * lines.getNumLines());
    // An unchanged size calls no resized to clear it.
    sizing = false;
}

void RenderedText::resized()
{
    if (autoHeight && ! sizing)
        updateHeight();

    sizing = false;
}

void RenderedText::fontChanged()
{
    // Only the first font sets the line height; for the others this leaves the size as it is.
    if (autoHeight)
        updateHeight();

    repaint();
}

void RenderedText::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));
    g.setFont (getFont (0));
    const int lineHeight = getLineHeight();

    LineBreakIndex::LineIterator line (lines);

    for (int i = 0; ! line.isFinished(); ++i)
        g.drawText (line.nextLine(), 0, i * lineHeight, getWidth(), lineHeight, juce::Justification::centred, true);
}

//==============================================================================
TransientInfoWindow::TransientInfoWindow (const juce::String& message, double seconds, const vice::AnchoredRectangle& where)
    : placement (where)
{
    addAndMakeVisible (text);
    text.setText (message);
    text.setInterceptsMouseClicks (false, false);
    setInterceptsMouseClicks (true, false);
    startTimer (juce::jmax (1, juce::roundToInt (seconds * 1000.0)));
}

TransientInfoWindow::~TransientInfoWindow()
{
    stopTimer();
}

void TransientInfoWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffd3d3d3).withAlpha (0.8f));
    g.setColour (juce::Colour (0xff555555));
    g.drawRect (getLocalBounds(), 2);
}

void TransientInfoWindow::resized()
{
    text.setBounds (getLocalBounds().reduced (10));
}

void TransientInfoWindow::parentSizeChanged()
{
    placement.applyToComponent (*this);
}

void TransientInfoWindow::mouseDown (const juce::MouseEvent&)
{
    dismiss();
}

void TransientInfoWindow::timerCallback()
{
    dismiss();
}

void TransientInfoWindow::dismiss()
{
    stopTimer();
    setVisible (false);
    setBounds (0, 0, 0, 0);

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

} // namespace velqa
