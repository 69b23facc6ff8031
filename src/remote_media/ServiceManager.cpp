#include "remote_media/ServiceManager.h"

#include "lube/ProgramWideInstance.h"

namespace remote_media
{

namespace
{
lube::ProgramWideInstance<ServiceManager, false> manager;
} // namespace

ServiceManager* ServiceManager::getInstance() { return manager.get(); }

void ServiceManager::deleteInstance() { manager.destroy(); }

ServiceManager::ServiceManager() = default;
ServiceManager::~ServiceManager() = default;

bool ServiceManager::offerUri (const juce::String& text)
{
    offeredUris.add (text);

    if (offeredUris.size() > maximumKeptUris)
        offeredUris.removeRange (0, offeredUris.size() - maximumKeptUris);

    return false;
}

std::unique_ptr<juce::InputStream> ServiceManager::openRemoteTrack (const juce::String& location, bool preview, int& httpStatus)
{
    httpStatus = 0;
    if (! remoteTrackOpener)
        return nullptr;
    return remoteTrackOpener (location, preview, httpStatus);
}

void ServiceManager::setRemoteTrackOpener (RemoteTrackOpener opener)
{
    remoteTrackOpener = std::move (opener);
}

} // namespace remote_media
