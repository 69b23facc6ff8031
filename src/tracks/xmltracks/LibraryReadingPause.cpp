#include "tracks/xmltracks/LibraryReadingPause.h"

#include <atomic>

namespace tracks
{

namespace
{
std::atomic<int> pauseMilliseconds { 1 };

constexpr std::uint32_t readingBetweenPauses = 10; // ms
} // namespace

void LibraryReadingPause::setMilliseconds (int milliseconds) noexcept { pauseMilliseconds.store (juce::jmax (0, milliseconds)); }
int LibraryReadingPause::getMilliseconds() noexcept { return pauseMilliseconds.load(); }

void LibraryReadingPause::afterItem()
{
    const auto pause = pauseMilliseconds.load (std::memory_order_relaxed);
    if (pause <= 0)
        return;

    const auto now = juce::Time::getMillisecondCounter();
    if (now - lastPause < readingBetweenPauses)
        return;

    juce::Thread::sleep (pause);
    lastPause = juce::Time::getMillisecondCounter();
}

} // namespace tracks
