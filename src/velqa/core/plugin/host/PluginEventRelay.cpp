#include "velqa/core/plugin/host/PluginEventRelay.h"

#include "pluginsdk/BoundaryText.h"
#include "velqa/core/audio/BeatDevice.h"
#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/core/plugin/host/DeckMedia.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "tracks-db/KeyerObject.h"
#include "tracks/VirtualTrack.h"

#include <cmath>

namespace velqa
{

// A relay without a plug-in object does nothing.
#define ZINDO_RELAY(call)                 \
    if (auto* target = plugin())          \
    {                                     \
        target->call;                     \
    }

PluginEventRelay::PluginEventRelay (std::function<pluginsdk::PluginInterface*()> pluginToUse, Sources& sourcesToUse)
    : getPlugin (std::move (pluginToUse)), sources (sourcesToUse)
{
}

PluginEventRelay::~PluginEventRelay() = default;

juce::String PluginEventRelay::getSlotPath (SamplePlayer* slot) const
{
    const auto found = slotPaths.find (slot);
    return found != slotPaths.end() ? found->second : juce::String();
}

std::pair<double, double> PluginEventRelay::beatShares (double a, double b, double c) noexcept
{
    const double beat = (std::abs (a) + std::abs (b)) * 0.25;

    if (! (beat > 0.0))
        return { 0.0, 0.0 };

    return { std::abs (a * 100.0) / (beat * 4.0), std::abs (c * 100.0) / (beat * 16.0) };
}

void PluginEventRelay::mapLoop (const Loop& loop, TimeMapping mapping, double& in, double& out)
{
    in = loop.isInSet() ? loop.getIn() * mapping.scale + mapping.offset : -1.0;
    out = loop.isOutSet() ? loop.getOut() * mapping.scale + mapping.offset : -1.0;
}

//==============================================================================
void PluginEventRelay::trackAboutToChange (Player*) { ZINDO_RELAY (onDeckEventA()) }
void PluginEventRelay::trackModified (Player*) { ZINDO_RELAY (onDeckMediaUpdated()) }
void PluginEventRelay::trackChanged (Player*) { ZINDO_RELAY (onDeckTrackChanged()) }
void PluginEventRelay::positionChanged (Player*, double) { ZINDO_RELAY (onDeckPositionChanged()) }
void PluginEventRelay::directionChanged (Player*, bool) { ZINDO_RELAY (onDeckReverseModeChanged()) }
void PluginEventRelay::playbackStateChanged (Player*, int, bool) { ZINDO_RELAY (onDeckPlaybackStateChanged()) }
void PluginEventRelay::pitchChanged (Player*, double, double, bool) { ZINDO_RELAY (onDeckPitchChanged()) }
void PluginEventRelay::pitchModeChanged (Player*, int) { ZINDO_RELAY (onDeckPitchModeChanged()) }
void PluginEventRelay::pitchRangeChanged (Player*, int) { ZINDO_RELAY (onDeckPitchRangeChanged()) }
void PluginEventRelay::vinylModeChanged (Player*, int) { ZINDO_RELAY (onDeckVinylModeChanged()) }
void PluginEventRelay::bpmChanged (Player*, double) { ZINDO_RELAY (onDeckTempoChanged()) }
void PluginEventRelay::bendStateChanged (Player*, bool, bool) { ZINDO_RELAY (onDeckBendStateChanged()) }
void PluginEventRelay::pitchStateChanged (Player*, bool, bool, bool) { ZINDO_RELAY (onDeckPitchStateChanged()) }
void PluginEventRelay::endOfTrackAlarmChanged (Player*, bool) { ZINDO_RELAY (onDeckNearEndChanged()) }
void PluginEventRelay::externallyControlledChanged (Player*, bool) { ZINDO_RELAY (onDeckExternallyControlledChanged()) }
void PluginEventRelay::externalControlModesChanged (Player*, int, bool, bool) { ZINDO_RELAY (onDeckExternalControlStateChanged()) }
void PluginEventRelay::leadInOutChanged (Player*, double, double) { ZINDO_RELAY (onDeckLeadInOutChanged()) }
void PluginEventRelay::keylockChanged (Player*, bool) { ZINDO_RELAY (onDeckKeylockChanged()) }
void PluginEventRelay::gainChanged (Player*, float) { ZINDO_RELAY (onDeckGainChanged()) }
void PluginEventRelay::smartSeekLengthChanged (Player*, int) { ZINDO_RELAY (onDeckSmartSeekLengthChanged()) }
void PluginEventRelay::smartSeekStateChanged (Player*, bool, bool) { ZINDO_RELAY (onDeckSmartSeekChanged()) }
void PluginEventRelay::slipStateChanged (Player*, bool, bool) { ZINDO_RELAY (onDeckSlipChanged()) }

void PluginEventRelay::playbackSettingsChanged (Player*, double, int)
{
    // The plug-in is called on the message thread only.
    if (juce::MessageManager::existsAndIsCurrentThread())
        ZINDO_RELAY (onDeckPlaybackSettingsChanged())
}

void PluginEventRelay::cueStateChanged (Player* player, int state)
{
    ZINDO_RELAY (onDeckCueStateChanged (sources.getDeckBit (player), state))
}

void PluginEventRelay::cuePointChanged (Player* player, double positionMs, bool valid)
{
    if (auto* target = plugin())
    {
        const auto mapping = sources.getTimeMapping (player);
        target->onDeckCuePointChanged (sources.getDeckBit (player), positionMs * mapping.scale + mapping.offset, valid);
    }
}

void PluginEventRelay::cueLoopChanged (Player* player, int locator, tracks::CueLoop cueLoop, bool exists)
{
    if (auto* target = plugin())
    {
        const auto mapping = sources.getTimeMapping (player);
        // The out time goes over in deck time, moved only by the deck's offset value.
        target->onDeckCueLoopChanged (sources.getDeckBit (player), locator,
                                      cueLoop.getIn() * mapping.scale + mapping.offset,
                                      cueLoop.getOut() + sources.getCueLoopOutOffset (player), exists);
    }
}

void PluginEventRelay::loopActivated (Player* player)
{
    if (auto* target = plugin())
    {
        const auto loop = sources.getLoop (player);
        double in = -1.0, out = -1.0;
        mapLoop (loop, sources.getTimeMapping (player), in, out);
        target->onDeckLoopStarted (sources.getDeckBit (player), loop.isActive(), in, out);
    }
}

void PluginEventRelay::loopDeactivated (Player* player)
{
    if (auto* target = plugin())
    {
        const auto loop = sources.getLoop (player);
        double in = -1.0, out = -1.0;
        mapLoop (loop, sources.getTimeMapping (player), in, out);
        target->onDeckLoopEnded (sources.getDeckBit (player), loop.isActive(), in, out);
    }
}

void PluginEventRelay::activeLoopChanged (Player* player, Loop loop)
{
    if (auto* target = plugin())
    {
        double in = -1.0, out = -1.0;
        mapLoop (loop, sources.getTimeMapping (player), in, out);
        target->onDeckLoopChanged (sources.getDeckBit (player), loop.isActive(), in, out);
    }
}

//==============================================================================
void PluginEventRelay::sampleAboutToChange (SamplePlayer*) { ZINDO_RELAY (onSamplerEventE()) }
void PluginEventRelay::positionChanged (SamplePlayer*, double) { ZINDO_RELAY (onSamplerPositionChanged()) }
void PluginEventRelay::pitchChanged (SamplePlayer*, float, double) { ZINDO_RELAY (onSamplerPitchChanged()) }
void PluginEventRelay::warpModeChanged (SamplePlayer*, int) { ZINDO_RELAY (onSamplerPitchModeChanged()) }
void PluginEventRelay::bpmChanged (SamplePlayer*, double) { ZINDO_RELAY (onSamplerTempoChanged()) }
void PluginEventRelay::endOfSampleAlarmChanged (SamplePlayer*, bool) { ZINDO_RELAY (onSamplerNearEndChanged()) }
void PluginEventRelay::sampleModified (SamplePlayer*) { ZINDO_RELAY (onSamplerTrackInfoChanged()) }
void PluginEventRelay::playableRangeChanged (SamplePlayer*, double, double) { ZINDO_RELAY (onSamplerEventB()) }
void PluginEventRelay::loadingStateChanged (SamplePlayer*, bool, bool) { ZINDO_RELAY (onSamplerEventC()) }
void PluginEventRelay::spareNotification (SamplePlayer*) { ZINDO_RELAY (onSamplerEventG()) }
void PluginEventRelay::gainChanged (SamplePlayer*, float) { ZINDO_RELAY (onSamplerGainChanged()) }
void PluginEventRelay::syncChanged (SamplePlayer*, bool) { ZINDO_RELAY (onSamplerSyncChanged()) }

void PluginEventRelay::playbackSettingsChanged (SamplePlayer*, double, int)
{
    // A slot tells this one on the thread that changed the settings; the plug-in hears the
    // message thread only.
    if (juce::MessageManager::existsAndIsCurrentThread())
        ZINDO_RELAY (onSamplerPlaybackSettingsChanged())
}

void PluginEventRelay::sampleChanged (SamplePlayer* player)
{
    if (plugin() == nullptr)
        return;

    juce::String path;

    if (const auto file = sources.getSlotTrackFile (player))
    {
        if (file->endsWithIgnoreCase (tracks::VirtualTrack::fileExtension))
        {
            tracks::VirtualTrack virtualTrack;
            virtualTrack.read (juce::File (*file));
            path = virtualTrack.isValid() ? virtualTrack.getVideoPath() : juce::String();
        }
        else if (const auto own = sources.getSlotOwnMediaFile (player); own.isNotEmpty())
        {
            path = own;
        }
        else
        {
            path = *file;
        }
    }

    auto& kept = slotPaths[player];
    kept = path;
    const auto address = sources.getSlotAddress (player);

    // The plug-in may have gone while the virtual track was read.
    ZINDO_RELAY (samplerSlotTrackInfo (address.sampler, address.slot, pluginsdk::wideText (kept)))
}

void PluginEventRelay::playbackStateChanged (SamplePlayer* player, int state, bool)
{
    const auto address = sources.getSlotAddress (player);
    // The plug-in is told whether the slot plays (state 0).
    ZINDO_RELAY (onSamplerPlaybackStateChanged (address.sampler, address.slot, state == 0))
}

void PluginEventRelay::loopActivated (SamplePlayer* player)
{
    if (auto* target = plugin())
    {
        const auto address = sources.getSlotAddress (player);
        const auto loop = sources.getSlotLoop (player);
        double in = -1.0, out = -1.0;
        mapLoop (loop, sources.getSlotTimeMapping (player), in, out);
        target->onSamplerLoopStarted (address.sampler, address.slot, loop.isActive(), in, out);
    }
}

void PluginEventRelay::loopDeactivated (SamplePlayer* player)
{
    if (auto* target = plugin())
    {
        const auto address = sources.getSlotAddress (player);
        const auto loop = sources.getSlotLoop (player);
        double in = -1.0, out = -1.0;
        mapLoop (loop, sources.getSlotTimeMapping (player), in, out);
        target->onSamplerLoopEnded (address.sampler, address.slot, loop.isActive(), in, out);
    }
}

void PluginEventRelay::activeLoopChanged (SamplePlayer* player, Loop)
{
    if (auto* target = plugin())
    {
        const auto address = sources.getSlotAddress (player);
        const auto loop = sources.getSlotLoop (player);
        double in = -1.0, out = -1.0;
        mapLoop (loop, sources.getSlotTimeMapping (player), in, out);
        target->onSamplerLoopChanged (address.sampler, address.slot, loop.isActive(), in, out);
    }
}

void PluginEventRelay::volumeChanged (SamplePlayer* player, float volume)
{
    const auto address = sources.getSlotAddress (player);
    ZINDO_RELAY (onSamplerVolumeChanged (address.sampler, address.slot, volume))
}

void PluginEventRelay::muteChanged (SamplePlayer* player, bool muted)
{
    const auto address = sources.getSlotAddress (player);
    ZINDO_RELAY (onSamplerMuteChanged (address.sampler, address.slot, muted))
}

void PluginEventRelay::keyerChanged (SamplePlayer* player, core::Ref<tracks_db::KeyerObject> keyer)
{
    if (keyer == nullptr)
        return;

    const auto address = sources.getSlotAddress (player);
    ZINDO_RELAY (onSamplerKeyerChanged (address.sampler, address.slot, keyer->getColour(), keyer->getKeyType(),
                                        keyer->getValue (0), keyer->getValue (1)))
}

//==============================================================================
void PluginEventRelay::tempoChanged (BeatClock*, int) { ZINDO_RELAY (onBeatClockChanged()) }

void PluginEventRelay::positionChanged (BeatClock* clock, int ownerId, double, double)
{
    auto* target = plugin();

    if (target == nullptr || clock == nullptr)
        return;

    constexpr int bar = 5;
    const double a = clock->getPreviousGridDistance (bar, 0.0);
    const double b = clock->getNextGridDistance (bar, 0.0);
    const double c = clock->getPreviousGridDistance (BeatClock::cycleUnit, 0.0);
    const auto [barShare, phraseShare] = beatShares (a, b, c);

    // Decks only: the samplers' clocks have no channel of their own to drive.
    if (ownerId != 1 && ownerId != 2 && ownerId != 4 && ownerId != 8)
        return;

    if (! sources.hasLoadedTrack (ownerId))
        return;

    target->onBeatClockTick ((std::uint8_t) ownerId, barShare, phraseShare, sources.isMasterDeck (ownerId));
}

//==============================================================================
void PluginEventRelay::recorderStateChanged (const RecorderState& state)
{
    // While armed the recorder waits for a deck to start: not yet recording.
    ZINDO_RELAY (onRecordingStateChanged (state.recording && ! state.armed))
}

void PluginEventRelay::recordPathChanged (const juce::String& folder) { ZINDO_RELAY (onRecordFolderChanged (folder)) }
void PluginEventRelay::namingPatternChanged (const juce::String& name) { ZINDO_RELAY (onRecordFileNameChanged (name)) }
void PluginEventRelay::recordingFilesChanged (const juce::String& files) { ZINDO_RELAY (onRecordInfoChanged (files)) }

#undef ZINDO_RELAY

//==============================================================================
ProgramRelaySources::ProgramRelaySources (std::function<int()> defaultSyncMode) : syncMode (std::move (defaultSyncMode))
{
}

Player* ProgramRelaySources::findDeck (int deckBit)
{
    for (int deck = 0; deck < getPlayerCount(); ++deck)
        if (auto* player = getPlayer (deck); player != nullptr && player->getDeckBit() == deckBit)
            return player;

    return nullptr;
}

int ProgramRelaySources::getDeckBit (Player* deck)
{
    return deck != nullptr ? deck->getDeckBit() : 0;
}

PluginEventRelay::TimeMapping ProgramRelaySources::getTimeMapping (Player* deck)
{
    // As the media times the render thread reads: only a separate video is mapped.
    const int mode = syncMode != nullptr ? syncMode() : 0;

    if (deck == nullptr || mode == 0 || ! deck->hasSeparateVideoTrack())
        return {};

    const double scale = deck->getVideoBpmRatio();
    return { scale, std::max (0.0, deck->getVideoOffset (mode, scale)) };
}

double ProgramRelaySources::getCueLoopOutOffset (Player* deck)
{
    return deck != nullptr ? deck->getSegmentStartOffset() : 0.0;
}

Loop ProgramRelaySources::getLoop (Player* deck)
{
    return deck != nullptr ? deck->getCurrentLoop() : Loop();
}

bool ProgramRelaySources::hasLoadedTrack (int deckBit)
{
    auto* deck = findDeck (deckBit);
    return deck != nullptr && deck->getLoadedTrack() != nullptr;
}

bool ProgramRelaySources::isMasterDeck (int deckBit)
{
    auto* manager = MasterDeviceManager::getInstance();
    auto* device = dynamic_cast<BeatDevice*> (findDeck (deckBit));
    return manager != nullptr && device != nullptr && manager->isMasterDevice (device);
}

PluginEventRelay::SlotAddress ProgramRelaySources::getSlotAddress (SamplePlayer* slot)
{
    if (slot == nullptr)
        return {};

    return { slot->getSamplerCode() == BeatClock::secondSamplerOwner ? 1 : 0, slot->getSlotNumber() };
}

PluginEventRelay::TimeMapping ProgramRelaySources::getSlotTimeMapping (SamplePlayer*)
{
    return {};
}

Loop ProgramRelaySources::getSlotLoop (SamplePlayer* slot)
{
    return slot != nullptr ? slot->getActiveLoop() : Loop();
}

std::optional<juce::String> ProgramRelaySources::getSlotTrackFile (SamplePlayer* slot)
{
    if (slot == nullptr || slot->getLoadedTrack() == nullptr)
        return std::nullopt;

    return trackFilePath (*slot->getLoadedTrack());
}

juce::String ProgramRelaySources::getSlotOwnMediaFile (SamplePlayer* slot)
{
    // A slot captured from a deck's segment plays a part of the deck's track, whose video it
    // keeps.
    if (slot == nullptr || ! slot->isSegment() || ! slot->hasCaptureVideoTrack())
        return {};

    return trackFilePath (*slot->getCaptureVideoTrack());
}

} // namespace velqa
