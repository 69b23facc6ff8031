#include "audio/Unit.h"

namespace audio
{

void BusLayout::addInput (const juce::String& name)
{
    if (inputCount < maxBuses)
        inputs[inputCount++] = Entry { name, false };
}

void BusLayout::addOutput (const juce::String& name)
{
    if (outputCount < maxBuses)
        outputs[outputCount++] = Entry { name, false };
}

void BusLayout::addInputPair (const juce::String& first, const juce::String& second)
{
    if (inputCount + 2 > maxBuses)
        return;
    inputs[inputCount++] = Entry { first, true };
    inputs[inputCount++] = Entry { second, false };
}

void BusLayout::addOutputPair (const juce::String& first, const juce::String& second)
{
    if (outputCount + 2 > maxBuses)
        return;
    outputs[outputCount++] = Entry { first, true };
    outputs[outputCount++] = Entry { second, false };
}

void BusUnit::describeBuses (BusLayout& layout)
{
    for (int i = 0; i < channelCount; ++i)
    {
        layout.addInput ("Input" + juce::String (i));
        layout.addOutput ("Output" + juce::String (i));
    }
}

} // namespace audio
