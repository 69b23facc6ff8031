#include "velqa/ui/mixer/SegmentedStereoVuMeter.h"

namespace velqa
{

SegmentedStereoVuMeter::SegmentedStereoVuMeter (const juce::String& name) : juce::Component (name)
{
    startTimerHz (30);
}

SegmentedStereoVuMeter::~SegmentedStereoVuMeter()
{
    stopTimer();
}

void SegmentedStereoVuMeter::meterChanged (int channel, float level, float peak, float remainingHold, bool clip) noexcept
{
    updates.fetch_add (1, std::memory_order_relaxed);
    if (channel < 0 || channel >= static_cast<int> (channels.size()))
        return;

    auto& c = channels[static_cast<std::size_t> (channel)];
    c.level.store (level, std::memory_order_relaxed);
    c.peak.store (peak, std::memory_order_relaxed);
    c.remainingHold.store (remainingHold, std::memory_order_relaxed);
    c.clip.store (clip, std::memory_order_relaxed);
    dirty.store (true, std::memory_order_release);
}

SegmentedStereoVuMeter::Levels SegmentedStereoVuMeter::getLevels (int channel) const noexcept
{
    if (channel < 0 || channel >= static_cast<int> (channels.size()))
        return {};

    const auto& c = channels[static_cast<std::size_t> (channel)];
    return { c.level.load (std::memory_order_relaxed), c.peak.load (std::memory_order_relaxed),
             c.remainingHold.load (std::memory_order_relaxed), c.clip.load (std::memory_order_relaxed) };
}

void SegmentedStereoVuMeter::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const float half = area.getHeight() / 2.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto levels = getLevels (ch);
        const float width = area.getWidth() * juce::jlimit (0.0f, 1.0f, levels.level);
        g.setColour (levels.clip ? juce::Colour (255, 30, 0) : juce::Colour (250, 250, 124));
        g.fillRect (area.getX(), area.getY() + half * static_cast<float> (ch), width, half - 1.0f);
    }
}

void SegmentedStereoVuMeter::visibilityChanged() { updateShowing(); }
void SegmentedStereoVuMeter::parentHierarchyChanged() { updateShowing(); }

void SegmentedStereoVuMeter::updateShowing()
{
    showing.store (isShowing(), std::memory_order_relaxed);
}

void SegmentedStereoVuMeter::timerCallback()
{
    if (dirty.exchange (false, std::memory_order_acquire))
        repaint();
}

} // namespace velqa
