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
    setTopComponent (nullptr);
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

bool PluginManager::isPluginRecordingVideo() const
{
    return false;
}

void PluginManager::leaveActiveState()
{
    core::logStandInCall ("velqa::PluginManager::leaveActiveState");
}

void PluginManager::startPlugins()
{
    active = true;
}

void PluginManager::stopPlugins()
{
    core::logStandInCall ("velqa::PluginManager::stopPlugins");
    active = false;
}

void PluginManager::setSamplerLines (bool lineCShowsSampler, bool lineDShowsSampler)
{
    samplerLineC = lineCShowsSampler;
    samplerLineD = lineDShowsSampler;
}

void PluginManager::setTopComponent (juce::Component* component)
{
    if (topComponent != nullptr)
        topComponent->removeComponentListener (this);

    topComponent = component;

    if (topComponent != nullptr)
        topComponent->addComponentListener (this);
}

bool PluginManager::setMiniFxActive (int, bool) { return false; }
bool PluginManager::setMiniFxAmount (int, double) { return false; }
bool PluginManager::setMiniFxDepth (int, double) { return false; }
bool PluginManager::selectMiniFx (int, int) { return false; }
bool PluginManager::selectAndToggleMiniFx (int, int) { return false; }
bool PluginManager::getMiniFxControlValue (int, int, control::ControlValue&) { return false; }
bool PluginManager::isMiniFxActive (int) { return false; }
bool PluginManager::getMiniFxState (int, bool&, int&, double&, double&) { return false; }
bool PluginManager::getMiniFxAmount (int, double&) { return false; }
bool PluginManager::getMiniFxDepth (int, double&) { return false; }
bool PluginManager::getMiniFxSelection (int, int&) { return false; }
bool PluginManager::getMiniFxSelectAndToggle (int, int&) { return false; }
void PluginManager::setMiniFxDualMode (bool) {}

void PluginManager::unloadPlugins (bool quitting)
{
    core::logStandInCall ("velqa::PluginManager::unloadPlugins " + juce::String (quitting ? "true" : "false"));
}

bool PluginManager::setMixerGateCrossfader (float, float, float, bool)
{
    return false;
}

bool PluginManager::getMixerGateCrossfader (float&, float&)
{
    return false;
}

void PluginManager::setChannelCrossfaderSide (int, int)
{
}

bool PluginManager::getChannelGateVolume (ChannelFaderWithVuMeterAudioProcessor*, float&)
{
    return false;
}

bool PluginManager::setChannelGateVolume (ChannelFaderWithVuMeterAudioProcessor*, float)
{
    return false;
}

bool PluginManager::ownsAudioFormat (const juce::AudioFormat*) const
{
    return false;
}

int PluginManager::getPluginFlags() const
{
    return 0;
}

bool PluginManager::isLoaded (const juce::String&) const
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
