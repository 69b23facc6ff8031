#include "vice/RefreshManager.h"

#include "core/PolledAsyncUpdater.h"
#include "core/ProcessSingleton.h"
#include "vice/ToolkitConnection.h"

#include <cmath>

namespace vice
{

namespace
{
core::ProcessSingleton<RefreshManager> instance;

using Started = core::UnaryNotification<RefreshManager, RefreshManagerCallback, double, &RefreshManagerCallback::refreshStarted>;
using Finished = core::UnaryNotification<RefreshManager, RefreshManagerCallback, double, &RefreshManagerCallback::refreshFinished>;
} // namespace

//==============================================================================
bool isShowingThisFrame (const juce::Component& component)
{
    const juce::Component* top = &component;
    for (const auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;
        top = c;
    }

    auto* peer = top->getPeer();
    if (peer == nullptr)
        return false;

    // One window's answer, renewed after a quarter of a second or for another window: the
    // scrolling views ask on every frame, and each renewal is a round trip to the X server.
    // A window just minimised may be drawn a few frames more, which nobody sees.
    constexpr juce::uint32 keptMs = 250;
    static const juce::ComponentPeer* cachedPeer = nullptr;
    static juce::uint32 cachedAt = 0;
    static bool cachedMinimised = false;
    const auto now = juce::Time::getMillisecondCounter();
    if (peer != cachedPeer || now - cachedAt >= keptMs)
    {
        cachedPeer = peer;
        cachedAt = now;
        cachedMinimised = peer->isMinimised();
    }
    return ! cachedMinimised;
}

Refreshable::Refreshable (const juce::String& refreshableName, bool registerNow) : name (refreshableName)
{
    if (registerNow)
        startRefreshing();
}

void Refreshable::startRefreshing()
{
    if (auto* manager = RefreshManager::getInstance())
    {
        manager->addRefreshable (this);
        registered = true;
    }
}

Refreshable::~Refreshable()
{
    // After shutdown deleted the manager there is nothing to leave.
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->removeRefreshable (this);
}

void Refreshable::refresh (double)
{
    if (auto* component = dynamic_cast<juce::Component*> (this); component != nullptr && isShowingThisFrame (*component))
        component->repaint();
}

void Refreshable::requestRefresh()
{
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->requestRefresh (this);
    else
        dirty.store (true, std::memory_order_relaxed);
}

void Refreshable::setContinuous (bool shouldBeContinuous) noexcept
{
    continuous = shouldBeContinuous;

    if (continuous)
        dirty.store (true, std::memory_order_relaxed);
}

//==============================================================================
RefreshManager* RefreshManager::getInstance()
{
    return instance.get ([] { return new RefreshManager(); });
}

RefreshManager* RefreshManager::getInstanceWithoutCreating()
{
    return instance.getWithoutCreating();
}

RefreshManager::RefreshManager()
{
    restartTimer();
}

void RefreshManager::setFrameRate (float framesPerSecond)
{
    if (! (framesPerSecond > 0.0f && std::isfinite (framesPerSecond)) || framesPerSecond == registry.frameRate)
        return;

    registry.frameRate = framesPerSecond;
    restartTimer();
    sendChangeMessage();
}

void RefreshManager::followDisplayFrames (juce::Component* window, double rate)
{
    displayFrames.reset();
    displayRate = window != nullptr && rate > 0.0 && std::isfinite (rate) ? rate : 0.0;
    timerOnlyWatches = false;

    if (displayRate > 0.0)
        displayFrames = std::make_unique<juce::VBlankAttachment> (window, [this] { displayFrame(); });

    restartTimer();
}

void RefreshManager::setPollingUpdaters (bool shouldPoll)
{
    pollingUpdaters = shouldPoll;
    restartTimer();
}

void RefreshManager::restartTimer()
{
    if (! isFollowingDisplayFrames())
        timerOnlyWatches = false;

    // Below 50 frames a second the updaters' callbacks would come later than their own poll's.
    if (const bool onFrames = pollingUpdaters && registry.frameRate >= 50.0f; onFrames != updatersOnFrames)
    {
        updatersOnFrames = onFrames;
        core::PolledAsyncUpdater::setPolledByCaller (onFrames);
    }

    juce::Timer::startTimer (timerOnlyWatches ? displayFrameWatchMs : getFramePeriod (registry.frameRate));
}

void RefreshManager::displayFrame()
{
    if (! isFollowingDisplayFrames())
        return;

    const double now = juce::Time::getMillisecondCounterHiRes();
    lastDisplayFrameMs = now;

    if (! timerOnlyWatches)
    {
        timerOnlyWatches = true;
        restartTimer();
    }

    // The display frame nearest each pass's due time runs it: on average the rate in use,
    // whatever the display's (60 a second on a display of 100 are frames 10 and 20 ms apart).
    const double period = 1000.0 / registry.frameRate;

    if (now + 500.0 / displayRate < nextPassMs)
        return;

    // After a stall the passes start again from now rather than catch up in a burst.
    nextPassMs = nextPassMs < now - period ? now + period : nextPassMs + period;
    runPass();
}

RefreshManager::~RefreshManager()
{
    instance.forget (this);

    if (updatersOnFrames)
        core::PolledAsyncUpdater::setPolledByCaller (false);

    displayFrames.reset();
    juce::Timer::stopTimer();
}

void RefreshManager::addRefreshable (Refreshable* refreshable)
{
    if (refreshable != nullptr)
        registry.add (refreshable);
}

void RefreshManager::removeRefreshable (Refreshable* refreshable)
{
    const int id = registry.remove (refreshable);

    if (id >= 0)
        juce::MultiTimer::stopTimer (id);
}

void RefreshManager::requestRefresh (Refreshable* refreshable)
{
    if (refreshable != nullptr)
        registry.requestRefresh (refreshable);
}

void RefreshManager::setRefreshInterval (Refreshable* refreshable, int ms)
{
    const int id = registry.getId (refreshable);

    if (id < 0)
        return;

    if (ms > 0)
        juce::MultiTimer::startTimer (id, ms);
    else
        juce::MultiTimer::stopTimer (id);
}

void RefreshManager::timerCallback()
{
    if (timerOnlyWatches)
    {
        if (isFollowingDisplayFrames() && juce::Time::getMillisecondCounterHiRes() - lastDisplayFrameMs < displayFrameWatchMs)
            return;

        // The display's frames stopped coming: the timer runs the passes until they come back.
        timerOnlyWatches = false;
        restartTimer();
    }

    runPass();
}

void RefreshManager::runPass()
{
    if (updatersOnFrames)
        core::PolledAsyncUpdater::pollNow();

    registry.runPass ([this] (double elapsed) { notify (this, Started (elapsed)); },
                      [this] (double elapsed) { notify (this, Finished (elapsed)); },
                      [this] (int id) { juce::MultiTimer::stopTimer (id); });

    // The last thing of the pass: the events may do anything, this object's end included.
    deliverQueuedToolkitInput();
}

void RefreshManager::timerCallback (int timerId)
{
    if (auto* refreshable = registry.findById (timerId))
        refreshable->dirty.store (true, std::memory_order_relaxed);
}

} // namespace vice
