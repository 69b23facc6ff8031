#include "maquillage/StylableSpinningWaitComponent.h"

namespace maquillage
{

void StylableSpinningWaitComponent::setStyle (const StyleProperties& style, SkinSource*, bool repaintNow)
{
    if (style.backgroundColor.isSet)
        background.set (style.backgroundColor.value);
    if (style.color.isSet)
        foreground.set (style.color.value);

    if (repaintNow)
        repaint();
}

void StylableSpinningWaitComponent::paint (juce::Graphics& g)
{
    if (background.isSet)
        g.fillAll (juce::Colour (background.value));

    const auto area = getLocalBounds();
    getLookAndFeel().drawSpinningWaitAnimation (g, juce::Colour (foreground.value), area.getX(), area.getY(),
                                                area.getWidth(), area.getHeight());
}

void StylableSpinningWaitComponent::followShowing()
{
    if (isShowing())
        startTimer (tickMs);
    else
        stopTimer();
}

void StylableSpinningWaitComponent::timerCallback()
{
    // A hidden ancestor tells the component nothing: the tick notices and stops.
    if (isShowing())
        repaint();
    else
        stopTimer();
}

void StylableSpinningWaitComponent::visibilityChanged()
{
    followShowing();
}

void StylableSpinningWaitComponent::parentHierarchyChanged()
{
    followShowing();
}

} // namespace maquillage
