#include "velqa/core/audio/Syncer.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "core/ProcessSingleton.h"
#include "settings/SettingsManager.h"

namespace velqa
{

namespace
{
constinit core::ProcessSingleton<Syncer> instance;
std::atomic<bool> syncLink{false};
} // namespace

Syncer* Syncer::getInstance()
{
    return instance.get();
}

void Syncer::deleteInstance()
{
    instance.destroy();
}

Syncer::Syncer() = default;

Syncer::~Syncer()
{
    stopFollowingSettings();
}

void Syncer::followSettings (settings::SettingsManager& store)
{
    stopFollowingSettings();
    followed = &store;
    store.addListener (this);
    readSetting (store, syncModeSetting);
    readSetting (store, syncLinkSetting);
}

void Syncer::stopFollowingSettings()
{
    if (followed != nullptr)
        followed->removeListener (this);
    followed = nullptr;
}

int Syncer::syncUnitFor (int settingValue) noexcept ZINDO_REALTIME
{
    if (settingValue == 0)
        return 3;
    if (settingValue == 2)
        return 6;
    return 5;
}

int Syncer::getSyncUnit() const noexcept ZINDO_REALTIME
{
    return syncUnitFor (syncMode.load (std::memory_order_relaxed));
}

bool Syncer::isSyncLinkOn() noexcept
{
    return syncLink.load (std::memory_order_relaxed);
}

bool Syncer::matchTempo (BeatClock* target, BeatClock* reference)
{
    return request (target, reference, true);
}

bool Syncer::synchronise (BeatClock* target, BeatClock* reference)
{
    return request (target, reference, false);
}

bool Syncer::request (BeatClock* target, BeatClock* reference, bool tempoOnly)
{
    if (target == nullptr || reference == nullptr || target == reference || requestSink == nullptr)
        return false;
    return requestSink->postSyncRequest ({target, reference, tempoOnly, getSyncUnit(), 0});
}

void Syncer::readSetting (settings::SettingsManager& store, int key)
{
    if (!store.hasProperty (key))
        return;
    if (key == syncModeSetting)
        syncMode.store (store.getProperty (key).getInt(), std::memory_order_relaxed);
    else if (key == syncLinkSetting)
        syncLink.store (store.getProperty (key).getBool(), std::memory_order_relaxed);
}

void Syncer::settingChanged (settings::SettingsManager* store, int key)
{
    if (store != nullptr)
        readSetting (*store, key);
}

void Syncer::syncRequested (tracks_db::AutoPlaylistController*, int deck)
{
    auto* centre = control::ControlCenter::getInstance();
    if (centre == nullptr || deck < 1 || deck > 0xfd)
        return;
    const control::ControlAddress address (control::ControlAddress::player, static_cast<std::uint8_t> (deck),
                                           static_cast<std::uint8_t> (syncWithMasterControl));
    centre->perform (control::ControlCommand (address, control::ControlAction::getTrigger()), control::Modifiers());
}

} // namespace velqa
