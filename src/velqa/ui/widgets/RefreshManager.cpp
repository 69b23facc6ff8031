#include "velqa/ui/widgets/RefreshManager.h"

#include "vice/RefreshManager.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "settings/SettingsManager.h"

#include <algorithm>

namespace velqa
{

namespace
{
core::ProcessSingleton<RefreshManager> instance;
} // namespace

//==============================================================================
void Notifier::addListener (RefreshManagerCallback* listener)
{
    if (listener == nullptr || std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
        return;

    listeners.push_back (listener);
    listenerAdded (listener);
}

void Notifier::removeListener (RefreshManagerCallback* listener)
{
    const auto found = std::find (listeners.begin(), listeners.end(), listener);

    if (found == listeners.end())
        return;

    listeners.erase (found);
    listenerRemoved (listener);
}

void Notifier::notify (RefreshManager* manager, const AnyNotification& notification)
{
    for (size_t i = 0; i < listeners.size(); ++i)
        notification.call (manager, listeners[i]);
}

//==============================================================================
Refreshable::Refreshable (const juce::String& refreshableName, bool registerNow) : name (refreshableName)
{
    liveCount.fetch_add (1, std::memory_order_relaxed);

    if (registerNow)
        startRefreshing();
}

Refreshable::~Refreshable()
{
    liveCount.fetch_sub (1, std::memory_order_relaxed);

    // After shutdown deleted the manager there is nothing to leave.
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->removeRefreshable (this);
}

void Refreshable::startRefreshing()
{
    if (auto* manager = RefreshManager::getInstance())
    {
        manager->addRefreshable (this);
        registered = true;
    }
}

void Refreshable::refresh (double)
{
    if (auto* component = dynamic_cast<juce::Component*> (this); component != nullptr && vice::isShowingThisFrame (*component))
        component->repaint();
}

void Refreshable::requestRefresh()
{
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->requestRefresh (this);
    else
        dirty.store (true, std::memory_order_relaxed);
}

void Refreshable::setRefreshInterval (int ms)
{
    if (auto* manager = RefreshManager::getInstanceWithoutCreating())
        manager->setRefreshInterval (this, ms);
}

double Refreshable::getRefreshTime() const
{
    auto* manager = RefreshManager::getInstanceWithoutCreating();
    return manager != nullptr ? manager->getElapsedTime() : 0.0;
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
    // The program shell's start-up order is checked against this line.
    core::logStandInCall ("velqa::RefreshManager::getInstance");
    juce::Timer::startTimer (getFramePeriod (registry.frameRate));
}

RefreshManager::~RefreshManager()
{
    instance.forget (this);
    juce::Timer::stopTimer();
}

int RefreshManager::getFramePeriod (float frameRate)
{
    return vice::RefreshRegistry<Refreshable>::framePeriodFor (frameRate);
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
    registry.runPass ([this] (double elapsed) { notify (this, UnaryNotification<&RefreshManagerCallback::refreshStarted> (elapsed)); },
                      [this] (double elapsed) { notify (this, UnaryNotification<&RefreshManagerCallback::refreshFinished> (elapsed)); },
                      [this] (int id) { juce::MultiTimer::stopTimer (id); });
}

void RefreshManager::timerCallback (int timerId)
{
    if (auto* refreshable = registry.findById (timerId))
        refreshable->dirty.store (true, std::memory_order_relaxed);
}

void RefreshManager::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != refreshRateKey || manager == nullptr || ! manager->hasProperty (key))
        return;

    const auto& value = manager->getProperty (key);
    double rate = value.isInt() ? (double) value.getInt() : value.getDouble();

    // A rate outside what the page offers would stop the frames or flood the message thread.
    if (! (rate >= 1.0))
        rate = 1.0;
    rate = std::min (rate, 60.0);

    if ((float) rate == registry.frameRate)
        return;

    registry.frameRate = (float) rate;
    juce::Timer::startTimer (getFramePeriod (registry.frameRate));
    sendChangeMessage();
}

} // namespace velqa
