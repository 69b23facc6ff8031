#include "FxModel.h"

#include <cmath>
#include <limits>

namespace video
{

namespace
{
bool differs (double a, double b) noexcept
{
    return std::abs (a - b) > std::numeric_limits<double>::epsilon();
}
} // namespace

const juce::String& FxModel::getUri (bool clear)
{
    if (clear)
        uriChanged = false;
    return uri;
}

double FxModel::getIntensity (bool clear)
{
    if (clear)
        valuesChanged = false;
    return intensity;
}

double FxModel::getParameter (bool clear)
{
    if (clear)
        valuesChanged = false;
    return parameter;
}

double FxModel::getBarClock (bool clear)
{
    if (clear)
        clocksChanged = false;
    return barClock;
}

double FxModel::getCycleClock (bool clear)
{
    if (clear)
        clocksChanged = false;
    return cycleClock;
}

double FxModel::getAudioEnergy (bool clear)
{
    if (clear)
        energyChanged = false;
    return audioEnergy;
}

void FxModel::setTarget (int newTarget)
{
    if (newTarget == target)
        return;

    previousTarget = target;
    target = newTarget;
    setAllFlags (true);
}

void FxModel::setEnabled (bool on)
{
    if (on == enabled)
        return;

    enabled = on;
    setAllFlags (true);
}

void FxModel::setIntensity (double value)
{
    if (differs (value, intensity))
    {
        intensity = value;
        valuesChanged = true;
    }
}

void FxModel::setParameter (double value)
{
    if (differs (value, parameter))
    {
        parameter = value;
        valuesChanged = true;
    }
}

void FxModel::setBarClock (double value)
{
    if (differs (value, barClock))
    {
        barClock = value;
        clocksChanged = true;
    }
}

void FxModel::setCycleClock (double value)
{
    if (differs (value, cycleClock))
    {
        cycleClock = value;
        clocksChanged = true;
    }
}

bool FxModel::setAudioEnergy (double value)
{
    if (! differs (value, audioEnergy))
        return false;

    audioEnergy = value;
    energyChanged = true;
    return true;
}

void FxModel::setFx (int index, const juce::String& newUri)
{
    fxIndex = index;

    if (newUri == uri)
        return;

    uri = newUri;
    timeUsed = newUri.contains ("time=");
    uriChanged = true;
    clocksChanged = true;
    energyChanged = true;
}

void FxModel::setAllFlags (bool set)
{
    uriChanged = valuesChanged = clocksChanged = energyChanged = set;
}

} // namespace video
