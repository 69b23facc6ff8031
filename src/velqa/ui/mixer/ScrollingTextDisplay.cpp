#include "velqa/ui/mixer/ScrollingTextDisplay.h"

#include <cmath>

namespace velqa
{

double ScrollingTextDisplay::PhaseGenerator::phaseAt (double t) const noexcept
{
    if (t < start || frequency == 0.0)
        return phase0;

    const double period = 1000.0 / frequency;
    double phase = std::fmod (period * (phase0 + offset) + (t - start), period);

    // A drag to the right gives a negative offset: it runs round the other way, not to 0.
    if (phase < 0.0)
        phase += period;

    return juce::jlimit (0.0, 1.0, phase / period);
}

ScrollingTextDisplay::ScrollingTextDisplay (bool rockingMotion, juce::Justification justificationToUse)
    : rocking (rockingMotion), justification (justificationToUse)
{
    setSpeed (defaultSpeed);
}

double ScrollingTextDisplay::now() const
{
    return clock ? clock() : getRefreshTime();
}

bool ScrollingTextDisplay::moves() const noexcept
{
    return image.isValid() && getWidth() < imageWidth;
}

void ScrollingTextDisplay::setText (const juce::String& newText)
{
    if (newText == getText())
        return;

    lines = juce::StringArray (newText);
    rebuildImage();
    scrollOffset = 0;
    setSpeed (speed);

    if (! moves() || paused)
    {
        pausedAt = now();
        setRefreshing (false);
    }
    else
    {
        setRefreshing (true);
        rockPhase.start = loopPhase.start = now() + startDelayMs;
    }

    requestRefresh();
    repaint();
}

void ScrollingTextDisplay::setJustification (juce::Justification newJustification)
{
    justification = newJustification;
}

void ScrollingTextDisplay::setSpeed (double pixelsPerSecond)
{
    speed = pixelsPerSecond;

    if (! image.isValid() || imageWidth <= 0 || speed <= 0.0)
        return;

    const double t = now();

    // One period is the time imageWidth pixels take at the speed.
    for (auto* generator : { &rockPhase, &loopPhase })
    {
        generator->start = t;
        generator->phase0 = 0.0;
        generator->frequency = 1.0 / ((imageWidth / speed * 1000.0) / 1000.0);
    }
}

void ScrollingTextDisplay::setRefreshing (bool shouldRefresh)
{
    if (shouldRefresh && ! isRegistered())
        startRefreshing();

    refreshing = shouldRefresh;
    setContinuous (shouldRefresh);
}

void ScrollingTextDisplay::resume (bool fresh)
{
    if (! moves())
        return;

    if (! refreshing)
        setRefreshing (true);

    const double t = now();

    for (auto* generator : { &rockPhase, &loopPhase })
        generator->start = fresh ? t + startDelayMs : generator->start + (t - pausedAt);
}

void ScrollingTextDisplay::startOrStop()
{
    if (! moves())
    {
        scrollOffset = 0;
        setRefreshing (false);
        return;
    }

    if (! paused && ! refreshing)
        resume (true);
}

void ScrollingTextDisplay::refresh (double t)
{
    if (! moves() || paused)
        return;

    int offset = 0;

    if (rocking)
        offset = juce::roundToInt ((std::sin (juce::MathConstants<double>::twoPi * rockPhase.phaseAt (t) - juce::MathConstants<double>::halfPi) + 1.0)
                                   * 0.5 * (imageWidth - getWidth()));
    else
        offset = juce::roundToInt (loopPhase.phaseAt (t) * imageWidth);

    if (offset != scrollOffset)
    {
        scrollOffset = offset;
        repaint();
    }
}

void ScrollingTextDisplay::paint (juce::Graphics& g)
{
    if (! image.isValid())
    {
        g.fillAll (getColour (0));
        return;
    }

    g.drawImageAt (image, -scrollOffset, 0);

    // The running loop joins its end to its beginning.
    if (imageWidth - scrollOffset < getWidth())
        g.drawImageAt (image, imageWidth - scrollOffset, 0);
}

void ScrollingTextDisplay::resized()
{
    rebuildImage();
    setSpeed (speed);

    // The box may have been sized after its text was set: whether the text moves is decided
    // again with the box it has now.
    startOrStop();
}

void ScrollingTextDisplay::rebuildImage()
{
    if (getWidth() == 0 || getHeight() == 0)
        return;

    const int count = juce::jmax (1, lines.size());
    const int lineHeight = getHeight() / count;
    const auto font = getFont (0);

    int textWidth = 0;
    for (const auto& line : lines)
        textWidth = juce::jmax (textWidth, font.getStringWidth (line));
    textWidth = juce::jmax (getWidth(), textWidth + 2 * margin);

    if (! image.isValid() || image.getWidth() != textWidth || image.getHeight() != getHeight())
        image = juce::Image (juce::Image::ARGB, textWidth, getHeight(), true);
    else
        image.clear (image.getBounds());

    imageWidth = textWidth;
    imageHeight = getHeight();

    juce::Graphics g (image);
    g.fillAll (getColour (0));
    g.setColour (getColour (3));
    g.setFont (font);

    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], 0, (int) (font.getHeight() * (float) i), textWidth, lineHeight, justification, false);
}

void ScrollingTextDisplay::mouseDown (const juce::MouseEvent&)
{
    dragStartOffset = (rocking ? rockPhase : loopPhase).offset;
}

void ScrollingTextDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! image.isValid())
        return;

    const double d = e.getDistanceFromDragStartX();
    const double across = rocking ? imageWidth : getWidth();

    if (across <= 0.0)
        return;

    for (auto* generator : { &rockPhase, &loopPhase })
        generator->offset = dragStartOffset + std::fmod (-d, across) / across;

    requestRefresh();
}

void ScrollingTextDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    if (paused)
    {
        paused = false;
        resume (false);
    }
    else
    {
        paused = true;
        pausedAt = now();
        setRefreshing (false);
    }
}

void ScrollingTextDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    rocking = ! rocking;
    requestRefresh();
}

void ScrollingTextDisplay::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const double y = wheel.deltaY;
    const double step = y < 0.0 ? juce::jlimit (-10.0, -1.0, y * 10.0) : juce::jlimit (1.0, 10.0, y * 10.0);
    setSpeed (juce::jlimit (minimumSpeed, maximumSpeed, (double) juce::roundToInt (speed + step)));
}

} // namespace velqa
