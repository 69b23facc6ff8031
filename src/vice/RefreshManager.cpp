#include "vice/RefreshManager.h"

#include "core/ProcessSingleton.h"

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

    // One window's answer, renewed after a frame or for another window.
    constexpr juce::uint32 keptMs = 33;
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
    juce::Timer::startTimer (getFramePeriod (registry.frameRate));
}

void RefreshManager::setFrameRate (float framesPerSecond)
{
    if (! (framesPerSecond > 0.0f && std::isfinite (framesPerSecond)) || framesPerSecond == registry.frameRate)
        return;

    registry.frameRate = framesPerSecond;
    juce::Timer::startTimer (getFramePeriod (registry.frameRate));
    sendChangeMessage();
}

RefreshManager::~RefreshManager()
{
    instance.forget (this);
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
    registry.runPass ([this] (double elapsed) { notify (this, Started (elapsed)); },
                      [this] (double elapsed) { notify (this, Finished (elapsed)); },
                      [this] (int id) { juce::MultiTimer::stopTimer (id); });
}

void RefreshManager::timerCallback (int timerId)
{
    if (auto* refreshable = registry.findById (timerId))
        refreshable->dirty.store (true, std::memory_order_relaxed);
}

} // namespace vice
