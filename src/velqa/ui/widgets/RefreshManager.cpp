#include "velqa/ui/widgets/RefreshManager.h"

#include "core/DisplaySession.h"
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
Refreshable::Refreshable (const juce::String& refreshableName, bool registerNow)
    : vice::Refreshable (refreshableName, false)
{
    liveCount.fetch_add (1, std::memory_order_relaxed);

    if (registerNow)
        startRefreshing();
}

Refreshable::~Refreshable()
{
    liveCount.fetch_sub (1, std::memory_order_relaxed);
}

void Refreshable::startRefreshing()
{
    // The program's side first, so that a view never runs at the toolkit's own rate.
    if (RefreshManager::getInstance() != nullptr)
        vice::Refreshable::startRefreshing();
}

void Refreshable::setRefreshInterval (int ms)
{
    if (auto* clock = vice::RefreshManager::getInstanceWithoutCreating())
        clock->setRefreshInterval (this, ms);
}

double Refreshable::getRefreshTime() const
{
    auto* clock = vice::RefreshManager::getInstanceWithoutCreating();
    return clock != nullptr ? clock->getElapsedTime() : 0.0;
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

    if (auto* clock = getClock())
        clock->setFrameRate ((float) getDisplayFrameRate());
}

double RefreshManager::getDisplayFrameRate()
{
    const double rate = core::displayRefreshRate();
    return rate >= 1.0 ? std::min (rate, maximumFrameRate) : defaultFrameRate;
}

double RefreshManager::frameRateFor (double settingValue, double displayRate)
{
    // 0, the default, and anything that is not a rate follow the display.
    if (! (settingValue > 0.0))
        return displayRate >= 1.0 ? std::min (displayRate, maximumFrameRate) : defaultFrameRate;

    return std::clamp (settingValue, 1.0, maximumFrameRate);
}

void RefreshManager::giveDisplaysTheRestRate()
{
    // The list is JUCE's own, handed out read-only; it is read again only when the desktop's
    // scale or DPI setting changes, and windows then keep the rate they started with until
    // they move (at the display's own rate the clock only no longer rests).
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    for (auto& display : displays.displays)
        display.verticalFrequencyHz = vice::RefreshManager::restFrameRate;
}

RefreshManager::~RefreshManager()
{
    instance.forget (this);
}

void RefreshManager::followWindow (juce::Component* window)
{
    auto* clock = getClock();

    if (clock == nullptr)
        return;

    // The rate JUCE paces the window's frames at: the rest rate (see giveDisplaysTheRestRate),
    // or 100 frames a second where the display tells none.
    double rate = 100.0;

    if (window != nullptr)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds()))
            if (display->verticalFrequencyHz.value_or (0.0) >= 1.0)
                rate = *display->verticalFrequencyHz;

    clock->followDisplayFrames (window, rate);
    // The passes wake the message thread anyway (the slow frames at rest, the rate in use
    // otherwise): the updaters' poll rides them rather than waking it at moments of its own.
    clock->setPollingUpdaters (window != nullptr);
}

vice::RefreshManager* RefreshManager::getClock()
{
    return vice::RefreshManager::getInstance();
}

void RefreshManager::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != refreshRateKey || manager == nullptr || ! manager->hasProperty (key))
        return;

    const auto& value = manager->getProperty (key);
    // A rate outside 1 to 240 would stop the frames or flood the message thread.
    const double rate = frameRateFor (value.isInt() ? (double) value.getInt() : value.getDouble(), getDisplayFrameRate());

    if (auto* clock = getClock())
        clock->setFrameRate ((float) rate);
}

} // namespace velqa
