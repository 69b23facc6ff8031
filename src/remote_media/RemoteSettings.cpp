#include "remote_media/RemoteSettings.h"

#include "core/ProcessSingleton.h"

namespace remote_media
{

namespace
{
constinit core::ProcessSingleton<RemoteSettings> remoteSettings;
}

RemoteSettings* RemoteSettings::getInstance()
{
    return remoteSettings.get ([] { return new RemoteSettings(); });
}

void RemoteSettings::deleteInstance()
{
    remoteSettings.destroy();
}

RemoteSettings::RemoteSettings() = default;

RemoteSettings::~RemoteSettings() = default;

} // namespace remote_media
