#include "velqa/ui/mixer/CrossfaderCurveSettingDisplay.h"

#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/widgets/Coloured.h"

namespace velqa
{

CrossfaderCurvesPainterComponent::CrossfaderCurvesPainterComponent() = default;

void CrossfaderCurvesPainterComponent::setCurve (CrossfaderCurve* newCurve, double newShape)
{
    curve = newCurve;
    shape = newShape;
}

void CrossfaderCurvesPainterComponent::paint (juce::Graphics& g)
{
    if (curve == nullptr)
        return;

    const int w = getWidth();
    const float h = (float) (getHeight() - 8);
    g.fillAll (juce::Colour (128, 128, 128));

    for (int side = 0; side < 2; ++side)
    {
        g.setColour (side == 0 ? getPaletteColour4() : getPaletteColour5());
        juce::Point<float> previous;

        for (int i = 0; i < w; ++i)
        {
            double left = 0.0, right = 0.0;
            curve->getGains ((double) i / (double) w, left, right, shape);
            const float gain = (float) (side == 0 ? left : right);
            const juce::Point<float> point ((float) i, h - gain * h + 4.0f);

            if (i > 0)
                g.drawLine ({ previous, point }, 2.0f);

            previous = point;
        }
    }

    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);
}

//==============================================================================
CrossfaderCurveSettingDisplay::CrossfaderCurveSettingDisplay (settings::SettingsManager& settingsStore)
    : store (settingsStore)
{
    addAndMakeVisible (painter);
    store.addListener (this);
    store.sendAllSettingsTo (*this);
}

CrossfaderCurveSettingDisplay::~CrossfaderCurveSettingDisplay()
{
    store.removeListener (this);
}

void CrossfaderCurveSettingDisplay::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr || (key != crossfaderPresetKey && key != crossfaderCurveKey && key != crossfaderReverseKey))
        return;

    if (! manager->hasProperty (key))
        return;

    if (key == crossfaderPresetKey)
        curves.setCurveIndex (juce::jlimit (0, CrossfaderCurves::numCurves - 1, manager->getProperty (key).getInt()));
    else if (key == crossfaderReverseKey)
        curves.setReversed (manager->getProperty (key).getBool());

    const double shape = manager->hasProperty (crossfaderCurveKey) ? manager->getProperty (crossfaderCurveKey).getDouble() : 0.0;
    painter.setCurve (&curves, shape);
    painter.repaint();
}

void CrossfaderCurveSettingDisplay::resized()
{
    painter.setBounds (getLocalBounds());
}

} // namespace velqa
