#include "velqa/ui/desk/Credits.h"

namespace velqa
{

namespace
{
void layOutText (juce::TextLayout& layout, const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification (36));    // centred across, at the top
    attributed.append (text, font, colour);
    layout.createLayout (attributed, juce::jmax (1.0f, width));
}
} // namespace

Credits::Credits() : clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    setInterceptsMouseClicks (false, false);

    // Drawn over the page's picture unless a skin gives a background.
    Coloured::setColour (0, juce::Colours::transparentBlack);
}

Credits::~Credits() = default;

void Credits::setText (const juce::String& newText)
{
    text = newText;
    layOut();
}

void Credits::setTextColour (juce::Colour colour)
{
    textColour = colour;
    layOut();
}

void Credits::setTextFont (const juce::Font& newFont)
{
    font = newFont;
    layOut();
}

void Credits::setClock (std::function<double()> newClock)
{
    clock = std::move (newClock);
}

void Credits::resized()
{
    layOut();
}

void Credits::layOut()
{
    const auto width = static_cast<float> (getWidth() - 2 * margin);
    layOutText (whole, text, font, textColour, width);
    layOutText (firstPart, text.upToFirstOccurrenceOf ("\n", false, false), font, textColour, width);
    layOutText (secondPart, text.fromFirstOccurrenceOf ("\n", false, false), font, textColour, width);

    const auto now = clock();
    const auto height = firstPart.getHeight();
    animator.cyclesPerSecond = height > 0.0f ? pixelsPerSecond / static_cast<double> (height) : 0.0;
    animator.startTime = now;
    animator.startPosition = 0.0;
    animator.positionOffset = 0.0;
    scrollOffset = 0;

    scrolling = getHeight() > 0 && whole.getHeight() > static_cast<float> (getHeight());

    if (scrolling)
    {
        if (! isRegistered())
            startRefreshing();

        setContinuous (! paused);
    }
    else
    {
        setContinuous (false);
        pausedAt = now;
    }

    repaint();
}

void Credits::setPaused (bool shouldBePaused)
{
    if (paused == shouldBePaused)
        return;

    const auto now = clock();
    paused = shouldBePaused;

    if (paused)
        pausedAt = now;
    else
        animator.startTime += now - pausedAt;

    setContinuous (scrolling && ! paused);
}

void Credits::refreshAt (double nowMs)
{
    if (! scrolling || paused)
        return;

    const auto offset = static_cast<int> (animator.positionAt (nowMs) * static_cast<double> (firstPart.getHeight()));

    if (offset != scrollOffset)
    {
        scrollOffset = offset;

        if (isShowing())
            repaint();
    }
}

void Credits::refresh (double)
{
    refreshAt (clock());
}

void Credits::paint (juce::Graphics& g)
{
    g.fillAll (getColour (0));

    const auto width = static_cast<float> (getWidth() - 2 * margin);

    if (scrolling)
    {
        const auto x = static_cast<float> (margin) + (width - firstPart.getWidth()) / 2.0f;
        const auto top = static_cast<float> (-scrollOffset);
        firstPart.draw (g, { x, top, firstPart.getWidth(), firstPart.getHeight() });
        secondPart.draw (g, { static_cast<float> (margin) + (width - secondPart.getWidth()) / 2.0f, top + firstPart.getHeight(),
                              secondPart.getWidth(), secondPart.getHeight() });
        return;
    }

    const auto x = static_cast<float> (margin) + (width - whole.getWidth()) / 2.0f;
    const auto y = (static_cast<float> (getHeight()) - whole.getHeight()) / 2.0f;
    whole.draw (g, { x, y, whole.getWidth(), whole.getHeight() });
}

} // namespace velqa
