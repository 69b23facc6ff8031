#include "velqa/core/plugin/PluginManager.h"

#include "core/StandInLog.h"

#include <mutex>

namespace velqa
{

namespace
{

std::mutex& creationLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

std::atomic<PluginManager*> PluginManager::instance { nullptr };

PluginManager::~PluginManager()
{
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

PluginManager* PluginManager::getInstance()
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    const std::lock_guard<std::mutex> lock (creationLock());
    auto* manager = instance.load (std::memory_order_acquire);
    if (manager == nullptr)
    {
        manager = new PluginManager();
        instance.store (manager, std::memory_order_release);
    }
    return manager;
}

PluginManager* PluginManager::getInstanceWithoutCreating() noexcept
{
    return instance.load (std::memory_order_acquire);
}

void PluginManager::deleteInstance()
{
    const std::lock_guard<std::mutex> lock (creationLock());
    delete instance.exchange (nullptr, std::memory_order_acq_rel);
}

void PluginManager::setInstance (std::unique_ptr<PluginManager> manager)
{
    const std::lock_guard<std::mutex> lock (creationLock());
    delete instance.exchange (manager.release(), std::memory_order_acq_rel);
}

bool PluginManager::isPluginLoaded() const
{
    return false;
}

bool PluginManager::isPluginRecordingVideo() const
{
    return false;
}

void PluginManager::leaveActiveState()
{
    core::logStandInCall ("velqa::PluginManager::leaveActiveState");
}

void PluginManager::stopPlugins()
{
    core::logStandInCall ("velqa::PluginManager::stopPlugins");
}

void PluginManager::unloadPlugins (bool quitting)
{
    core::logStandInCall ("velqa::PluginManager::unloadPlugins " + juce::String (quitting ? "true" : "false"));
}

bool PluginManager::offerCrossfader (float, float, float, bool)
{
    return false;
}

bool PluginManager::queryCrossfaderGains (float&, float&)
{
    return false;
}

void PluginManager::noticeCrossfaderAssign (int, int)
{
}

bool PluginManager::queryFaderValue (ChannelFaderWithVuMeterAudioProcessor*, float&)
{
    return false;
}

bool PluginManager::offerFaderValue (ChannelFaderWithVuMeterAudioProcessor*, float)
{
    return false;
}

bool PluginManager::isPluginFormat (const juce::AudioFormat*) const
{
    return false;
}

int PluginManager::getPluginFlags() const
{
    return 0;
}

bool PluginManager::isPluginLoaded (const juce::String&) const
{
    return false;
}

void PluginManager::setDeckVideo (int deckIndex, const juce::String& location, std::uint64_t trackId, bool differs,
                                  bool separateVideoTrack)
{
    core::logStandInCall ("PluginManager::setDeckVideo " + juce::String (deckIndex) + " " + location + " "
                          + juce::String (static_cast<juce::int64> (trackId)) + " " + juce::String (differs ? 1 : 0) + " "
                          + juce::String (separateVideoTrack ? 1 : 0));
}

void PluginManager::clearDeckVideo (int deckIndex, const juce::String& first, const juce::String& second)
{
    core::logStandInCall ("PluginManager::clearDeckVideo " + juce::String (deckIndex) + " " + first + " " + second);
}

} // namespace velqa
