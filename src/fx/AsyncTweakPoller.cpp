#include "fx/AsyncTweakPoller.h"

#include "fx/Fx.h"

#include <cmath>

namespace fx
{

AsyncTweakPoller::AsyncTweakPoller (Fx& effect) : owner (effect)
{
}

AsyncTweakPoller::~AsyncTweakPoller() = default;

void AsyncTweakPoller::addEntry (int tweakIndex, double periodMs)
{
    if (periodMs > 0.0)
        entries.push_back (Entry { tweakIndex, 0.0, periodMs, 0.0, 0.0 });
}

int AsyncTweakPoller::getEntryTweakIndex (int entry) const noexcept
{
    return entry >= 0 && entry < getNumEntries() ? entries[static_cast<std::size_t> (entry)].tweakIndex : -1;
}

void AsyncTweakPoller::prepare (const audio::UnitSetup& setup)
{
    for (auto& e : entries)
    {
        e.sampleRate = setup.sampleRate > 0.0 ? setup.sampleRate : 0.0;
        e.elapsed = e.origin;
    }
}

void AsyncTweakPoller::process (juce::AudioSampleBuffer& block) ZINDO_REALTIME
{
    const int frames = block.getNumSamples();
    bool due = false;

    for (auto& e : entries)
    {
        if (e.sampleRate == 0.0)
            continue;

        const double lastBoundary = e.elapsed - std::fmod (e.elapsed - e.origin, e.period);
        // frames x 1000 / rate rather than frames / (rate / 1000): a block of exactly one
        // period (441 frames of 10 ms at 44.1 kHz) then lands exactly on the boundary.
        e.elapsed += frames * 1000.0 / e.sampleRate;
        if (e.elapsed - lastBoundary > e.period)
            due = true;
    }

    if (due)
        triggerAsyncUpdate();
}

void AsyncTweakPoller::release()
{
    for (auto& e : entries)
        e.sampleRate = 0.0;
}

void AsyncTweakPoller::handleAsyncUpdate()
{
    owner.notifyListeners();
}

} // namespace fx
