#include "velqa/ui/player/WaveformSettings.h"

#include "settings/SettingsManager.h"

namespace velqa
{

namespace
{
settings::SettingsManager* store = nullptr;
} // namespace

void setWaveformSettings (settings::SettingsManager* newStore)
{
    store = newStore;
}

settings::SettingsManager* getWaveformSettings()
{
    return store;
}

int readWaveformSetting (int key, int fallback)
{
    if (store == nullptr || ! store->hasProperty (key))
        return fallback;

    const auto& value = store->getProperty (key);

    if (value.isBool())
        return value.getBool() ? 1 : 0;

    return value.isInt() ? value.getInt() : fallback;
}

WaveformSettingsListener::~WaveformSettingsListener()
{
    if (followed != nullptr && followed == store)
        followed->removeListener (this);
}

void WaveformSettingsListener::startFollowingSettings()
{
    if (store == nullptr || followed != nullptr)
        return;

    followed = store;
    followed->addListener (this);
    followed->sendAllSettingsTo (*this);
}

} // namespace velqa
