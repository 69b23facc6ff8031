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

bool PluginManager::isVideoRecordingEnabled() const
{
    return false;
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
    {
        topComponent->addComponentListener (this);

        // A window already on screen tells no change of its visibility.
        if (topComponent->isShowing())
            componentVisibilityChanged (*topComponent);
    }
}

bool PluginManager::setFxGateOn (int, bool) { return false; }
bool PluginManager::setFxGateFirstValue (int, double) { return false; }
bool PluginManager::setFxGateSecondValue (int, double) { return false; }
bool PluginManager::selectFxGateEffect (int, int) { return false; }
bool PluginManager::toggleFxGateEffect (int, int) { return false; }
bool PluginManager::getFxGateControlValue (int, int, control::ControlValue&) { return false; }
bool PluginManager::isFxGateOn (int) { return false; }
bool PluginManager::getFxGateState (int, bool&, int&, double&, double&) { return false; }
bool PluginManager::getFxGateFirstValue (int, double&) { return false; }
bool PluginManager::getFxGateSecondValue (int, double&) { return false; }
bool PluginManager::getFxGateEffectPosition (int, int&) { return false; }
bool PluginManager::getFxGateActiveEffectPosition (int, int&) { return false; }
void PluginManager::setFxTweakDepth (bool) {}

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

int PluginManager::getHotSamplingMode() const
{
    return 0;
}

bool PluginManager::isLoaded (const juce::String&) const
{
    return false;
}

void PluginManager::deckTrackInfo (int deckNumber, const juce::String& path, std::uint64_t trackId, bool replaced,
                                   bool hasLink)
{
    core::logStandInCall ("PluginManager::deckTrackInfo " + juce::String (deckNumber) + " " + path + " "
                          + juce::String (static_cast<juce::int64> (trackId)) + " " + juce::String (replaced ? 1 : 0) + " "
                          + juce::String (hasLink ? 1 : 0));
}

} // namespace velqa
