#include "vice/RefreshManager.h"

#include "core/PolledAsyncUpdater.h"
#include "core/ProcessSingleton.h"
#include "vice/ToolkitConnection.h"

#include <cmath>
#include <utility>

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
/** Hears every repaint that reaches the followed window's peer: JUCE hands each one to a
    component's cached image before it goes up, and a window's own picture is never asked of it
    (its peer paints the window whole), so the watch only listens. */
class RefreshManager::RepaintWatch final : public juce::CachedComponentImage
{
public:
    RepaintWatch (juce::Component& watched, RefreshManager& watchingManager) : component (watched), manager (watchingManager) {}

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
    bool invalidateAll() override
    {
        manager.windowRepainted();
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        manager.windowRepainted();
        return true;
    }
    void releaseResources() override {}

private:
    juce::Component& component;
    RefreshManager& manager;
};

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
    if (auto* followed = followedWindow.getComponent())
        if (dynamic_cast<RepaintWatch*> (followed->getCachedComponentImage()) != nullptr)
            followed->setCachedComponentImage (nullptr);

    displayFrames.reset();
    followedWindow = nullptr;
    displayRate = window != nullptr && rate > 0.0 && std::isfinite (rate) ? rate : 0.0;
    timerOnlyWatches = false;
    resting = repainted = false;
    lastChangeMs = lastDisplayFrameMs = juce::Time::getMillisecondCounterHiRes();

    if (displayRate > 0.0)
    {
        displayFrames = std::make_unique<juce::VBlankAttachment> (window, [this] { displayFrame(); });
        followedWindow = window;

        // A window that keeps a picture of its own is not watched: its repaints made at rest
        // then show on its next slow frame.
        if (window->getCachedComponentImage() == nullptr)
            window->setCachedComponentImage (new RepaintWatch (*window, *this));
    }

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

    if (! canRestOnDisplayFrames())
        resting = false;

    // Below 50 frames a second the updaters' callbacks would come later than their own poll's.
    if (const bool onFrames = pollingUpdaters && registry.frameRate >= 50.0f; onFrames != updatersOnFrames)
    {
        updatersOnFrames = onFrames;
        core::PolledAsyncUpdater::setPolledByCaller (onFrames);
    }

    juce::Timer::startTimer (timerOnlyWatches ? displayFrameWatchMs : resting ? restWatchMs : getFramePeriod (registry.frameRate));
}

void RefreshManager::displayFrame()
{
    const double now = juce::Time::getMillisecondCounterHiRes();

    if (canRestOnDisplayFrames())
    {
        lastDisplayFrameMs = now;

        // JUCE paints the window's waiting repaints right after this call. Frames faster than
        // the rate they were told to come at (the displays read again) do not pass more often.
        const double period = 1000.0 / displayRate;

        if (resting && now + 0.5 * period >= nextPassMs)
        {
            nextPassMs = nextPassMs < now - period ? now + period : nextPassMs + period;
            runPass();
        }

        return;
    }

    if (! isFollowingDisplayFrames())
        return;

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

void RefreshManager::restOrWake (int refreshed)
{
    const double now = juce::Time::getMillisecondCounterHiRes();
    bool anotherWindowShows = false, painted = false;

    // The windows' frames come at the slow rate: while awake, the waiting repaints of every
    // window are painted after each pass rather than on those frames.
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* peer = juce::ComponentPeer::getPeer (i);

        if (peer == nullptr)
            continue;

        if (! resting)
        {
            // As JUCE does on a window's frame: the server's answers for the last pictures
            // taken first, since it paints only once they are in.
            countUnansweredPictures (peer->getComponent());
            peer->performAnyPendingRepaintsNow();
            painted = true;
        }

        // A menu, a dialog or a video window is not watched: the clock stays awake while one shows.
        if (&peer->getComponent() != followedWindow.getComponent() && peer->getComponent().isVisible())
            anotherWindowShows = true;
    }

    // The pictures go to the server now rather than with whatever writes to it next.
    if (painted)
        flushToolkitConnection();

    const bool changed = refreshed > 0 || std::exchange (repainted, false) || anotherWindowShows
                      || now - lastDisplayFrameMs >= restWatchMs;

    if (changed)
    {
        lastChangeMs = now;

        if (resting)
            wake();
    }
    else if (! resting && now - lastChangeMs >= restAfterMs)
    {
        resting = true;
        restartTimer();
    }
}

void RefreshManager::windowRepainted()
{
    repainted = true;

    if (resting)
        wake();
}

void RefreshManager::wake()
{
    resting = false;
    lastChangeMs = juce::Time::getMillisecondCounterHiRes();
    restartTimer();
}

RefreshManager::~RefreshManager()
{
    instance.forget (this);

    if (auto* followed = followedWindow.getComponent())
        if (dynamic_cast<RepaintWatch*> (followed->getCachedComponentImage()) != nullptr)
            followed->setCachedComponentImage (nullptr);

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
    else if (resting)
    {
        if (juce::Time::getMillisecondCounterHiRes() - lastDisplayFrameMs < restWatchMs)
            return;

        // The window's frames stopped coming (it left the display): awake on the timer.
        wake();
    }

    runPass();
}

void RefreshManager::runPass()
{
    if (updatersOnFrames)
        core::PolledAsyncUpdater::pollNow();

    const int refreshed = registry.runPass ([this] (double elapsed) { notify (this, Started (elapsed)); },
                                            [this] (double elapsed) { notify (this, Finished (elapsed)); },
                                            [this] (int id) { juce::MultiTimer::stopTimer (id); });

    if (canRestOnDisplayFrames())
        restOrWake (refreshed);

    // The last thing of the pass: the events may do anything, this object's end included.
    deliverQueuedToolkitInput();
}

void RefreshManager::timerCallback (int timerId)
{
    if (auto* refreshable = registry.findById (timerId))
        refreshable->dirty.store (true, std::memory_order_relaxed);
}

} // namespace vice
