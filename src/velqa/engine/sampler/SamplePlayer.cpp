#include "velqa/engine/sampler/SamplePlayer.h"

#include "velqa/engine/player/CallLog.h"

#include <algorithm>

namespace velqa
{

SamplePlayer::SamplePlayer (int samplerIndex, int slotIndex) : sampler (samplerIndex), slot (slotIndex)
{
}

bool SamplePlayer::isIdle() const
{
    getStandInCallLog().add ("SamplePlayer " + juce::String (sampler + 1) + "." + juce::String (slot + 1) + ": isIdle");
    return ! busy;
}

void SamplePlayer::addListener (SamplePlayerListener* listener)
{
    listeners.push_back (listener);
}

void SamplePlayer::removeListener (SamplePlayerListener* listener)
{
    std::erase (listeners, listener);
}

} // namespace velqa
