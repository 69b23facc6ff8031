#include "velqa/core/plugin/PluginInterface.h"

#include "maquillage/LayoutManager.h"
#include "velqa/core/audio/DeviceMapper.h"

#include <atomic>

namespace velqa
{

namespace
{
std::atomic<bool> automaticPlayback { false };
} // namespace

void setAutomaticPlaybackActive (bool active) noexcept
{
    automaticPlayback.store (active, std::memory_order_relaxed);
}

bool isAutomaticPlaybackActive() noexcept
{
    return automaticPlayback.load (std::memory_order_relaxed);
}

//==============================================================================
void PluginInterface::registerDevice (DeviceMapper& table)
{
    if (auto* device = getControlDevice())
        table.addDevice (device, videoFamily, getControlDeviceInstance());
}

void PluginInterface::unregisterDevice (DeviceMapper& table)
{
    if (auto* device = getControlDevice())
        table.removeDevice (device, videoFamily);
}

//==============================================================================
PluginInterface::PluginInterface (maquillage::LayoutManager* layoutManager)
    : layout (layoutManager),
      settingsManager (std::make_unique<PluginSettingsManager>()),
      musicDropRequest (std::make_unique<MusicDropRequest> (*this)),
      videoDropRequest (std::make_unique<VideoDropRequest> (*this))
{
    if (layout != nullptr)
    {
        layout->registerRequest (*musicDropRequest);
        layout->registerRequest (*videoDropRequest);
    }
}

PluginInterface::~PluginInterface()
{
    releaseDropRequests();
}

void PluginInterface::releaseDropRequests()
{
    // The skin must not ask a host that is going.
    if (layout != nullptr && musicDropRequest != nullptr)
    {
        layout->unregisterRequest (musicDropRequest->getName());
        layout->unregisterRequest (videoDropRequest->getName());
    }

    musicDropRequest.reset();
    videoDropRequest.reset();
}

bool PluginInterface::acceptsMedia (int, int)
{
    return false;
}

//==============================================================================
MediaDropRequest::MediaDropRequest (const juce::String& name, PluginInterface& hostObject, int mediaKind)
    : maquillage::Request (name), host (hostObject), kind (mediaKind)
{
}

bool MediaDropRequest::answer (const juce::String& deckName)
{
    if (isAutomaticPlaybackActive())
        return false;

    if (deckName == "playerA")
        return host.acceptsMedia (0, kind);

    if (deckName == "playerB")
        return host.acceptsMedia (1, kind);

    return false;
}

MusicDropRequest::MusicDropRequest (PluginInterface& hostObject)
    : MediaDropRequest ("isAudioMediaLoadingAllowed", hostObject, PluginInterface::music)
{
}

VideoDropRequest::VideoDropRequest (PluginInterface& hostObject)
    : MediaDropRequest ("isVideoMediaLoadingAllowed", hostObject, PluginInterface::video)
{
}

} // namespace velqa
