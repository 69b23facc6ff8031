#include "VideoPluginInterface.h"

#include "control/ControlAction.h"
#include "control/ControlCenter.h"
#include "pluginsdk/BoundaryText.h"
#include "pluginsdk/DeckNumbers.h"
#include "pluginsdk/PluginShell.h"
#include "video/ControlMessage.h"

namespace lumapanecore
{

namespace
{
constexpr const char* deviceScheme = "device://";

// The Video controls this file publishes.
constexpr int lockVideoTrackControl[2] { 75, 76 };
constexpr int differentVideoControl[2] { 77, 78 };
constexpr int videoTrackTitleControl[2] { 79, 81 };
constexpr int videoTrackArtistControl[2] { 80, 82 };

bool isDeviceAddress (const juce::String& text)
{
    return text.startsWith (deviceScheme);
}

/** The number at the end of a device address; 0 when it ends in no digit. */
int deviceNumber (const juce::String& address)
{
    int start = address.length();

    while (start > 0 && juce::CharacterFunctions::isDigit (address[start - 1]))
        --start;

    const auto digits = address.substring (start);
    return digits.isEmpty() || digits.length() > 9 ? 0 : digits.getIntValue();
}

int channelOfDeck (int deckBit)
{
    return pluginsdk::videoChannelOfDeckBit (deckBit);
}

/** Whether the controls were registered, so that publications have an owner. */
bool hasControlOwner (const control::Controlled& owner)
{
    std::uint8_t family = 0, instance = 0;
    juce::String name;
    owner.getOwnerInfo (family, instance, name);
    return family != 0;
}

juce::String utf8Path (pluginsdk::WideText path)
{
    return path == nullptr ? juce::String() : pluginsdk::boundaryText (path);
}
} // namespace

//==============================================================================
bool VideoPluginInterface::loadChannelMedia (int channel, const juce::String& path, std::int64_t trackId,
                                             bool hardwareDecoding, bool sampler, bool force)
{
    if (! juce::isPositiveAndBelow (channel, channelCount))
        return false;

    auto& record = channels[(size_t) channel];

    if (isDeviceAddress (path))
    {
        if (! loadDevice (channel, path))
            return false;
    }
    else
    {
        record.mediaPath = path;
        record.trackId = trackId;
        record.sampler = sampler;

        // The camera stays on screen; reloading the deck's video brings the file back.
        if (record.deviceLoaded && ! force)
            return true;

        bool queued = false;

        {
            const juce::ScopedLock guard (loadLock);

            // An empty path unloads the channel; while the load thread has work it waits its turn
            // behind the loads queued before it.
            if (path.isNotEmpty() || loadInProgress || ! loadQueue.empty())
            {
                loadQueue.push_back ({ channel, path, trackId, hardwareDecoding, sampler });
                queued = true;
            }
        }

        if (queued)
        {
            notify();
            return true;
        }
    }

    if (core != nullptr && core->setSource (channel, path, trackId, hardwareDecoding, sampler))
        return true;

    record.mediaPath = {};
    record.trackId = 0;
    return false;
}

bool VideoPluginInterface::loadDevice (int channel, const juce::String& address)
{
    auto& record = channels[(size_t) channel];

    if (record.deviceLoaded)
        releaseDevice (channel);

    record.deviceLoaded = true;
    record.deviceAddress = address;

    const int index = deviceNumber (address) - 1;

    // The settings page holds the device it previews.
    if (shell != nullptr && shell->hasPluginSettings() && (deviceWord & 0xff) == index)
        return false;

    const auto names = getCaptureDeviceNames();

    if (juce::isPositiveAndBelow (index, names.size()))
    {
        record.deviceName = names[index];

        if (index < 24)
            deviceWord |= 1 << (8 + index);

        if (shell != nullptr)
            shell->setSettingInteger (liveCameraSetting, deviceWord);
    }

    return true;
}

void VideoPluginInterface::releaseDevice (int channel)
{
    const int number = deviceNumber (channels[(size_t) channel].deviceAddress);

    if (number >= 1 && number <= 24)
        deviceWord &= ~(1 << (7 + number));

    if (shell != nullptr)
        shell->setSettingInteger (liveCameraSetting, deviceWord);
}

void VideoPluginInterface::reloadDeckVideo (int deck)
{
    auto& record = channels[(size_t) deck];

    if (record.deviceLoaded)
    {
        releaseDevice (deck);
        record.deviceLoaded = false;
    }

    loadChannelMedia (deck, record.mediaPath, record.trackId, hardwareAcceleration, record.sampler, false);
}

//==============================================================================
void VideoPluginInterface::cloneFromOtherDeck (int target, const char* alias, bool notifyHost)
{
    const auto& source = channels[(size_t) (1 - target)];
    auto* translator = getAliasTranslator();
    auto* centre = getControlCenter();
    control::ControlAddress address;

    // An alias the translator does not know leaves an empty address, which the centre drops.
    if (translator != nullptr)
        translator->getAddressForAlias (alias, address);

    if (centre != nullptr)
        centre->perform (control::ControlCommand (address, control::ControlAction (control::ControlAction::setString,
                                                                                    control::ControlValue::makeString (source.mediaPath))),
                         control::Modifiers());

    if (notifyHost && shell != nullptr)
        shell->ignoreNotification (target == 0 ? 2 : 1, target == 0 ? 1 : 2);
}

void VideoPluginInterface::cloneAudioVideoToPlayerA()
{
    DBG ("lumapanecore::VideoPluginInterface::cloneAudioVideoToPlayerA");
    cloneFromOtherDeck (0, "fam(Tracker).LoadTrackInPlayerAByPath", true);
}

void VideoPluginInterface::cloneAudioVideoToPlayerB()
{
    DBG ("lumapanecore::VideoPluginInterface::cloneAudioVideoToPlayerB");
    cloneFromOtherDeck (1, "fam(Tracker).LoadTrackInPlayerBByPath", true);
}

void VideoPluginInterface::cloneAudioOnlyToPlayerA()
{
    DBG ("lumapanecore::VideoPluginInterface::cloneAudioOnlyToPlayerA");
    cloneFromOtherDeck (0, "fam(Tracker).LoadAudioInPlayerAByPath", false);
}

void VideoPluginInterface::cloneAudioOnlyToPlayerB()
{
    DBG ("lumapanecore::VideoPluginInterface::cloneAudioOnlyToPlayerB");
    cloneFromOtherDeck (1, "fam(Tracker).LoadAudioInPlayerBByPath", false);
}

void VideoPluginInterface::cloneVideoOnlyToPlayerA()
{
    DBG ("lumapanecore::VideoPluginInterface::cloneVideoOnlyToPlayerA");
    const auto& source = channels[1];
    loadVideoByPath (0, source.deviceLoaded ? source.deviceAddress : source.mediaPath);
}

void VideoPluginInterface::cloneVideoOnlyToPlayerB()
{
    DBG ("lumapanecore::VideoPluginInterface::cloneVideoOnlyToPlayerB");
    const auto& source = channels[0];
    loadVideoByPath (1, source.deviceLoaded ? source.deviceAddress : source.mediaPath);
}

//==============================================================================
bool VideoPluginInterface::isDeckVideoInUse (int deckBit)
{
    const int channel = channelOfDeck (deckBit);
    return core != nullptr && channel >= 0 && ! core->isSlotFree (channel);
}

void VideoPluginInterface::deckMediaChanged (int deckBit)
{
    changedDeckMedia.add (deckBit);

    if (deckBit != 1 && deckBit != 2)
        return;

    const int deck = deckBit == 1 ? 0 : 1;
    const auto& record = channels[(size_t) deck];

    if (! isDeckVideoInUse (deckBit))
    {
        setDeckVideoCoupling (deck, record.trackId, false, false);
        return;
    }

    bool linked = false, different = false;

    if (record.mediaPath.isNotEmpty() && shell != nullptr)
    {
        linked = shell->isDeckTrackVideoLink (deck, record.mediaPath);
        different = ! shell->isDeckTrackFile (deck, record.mediaPath.toRawUTF8());
    }

    setDeckVideoCoupling (deck, record.trackId, different, linked);
}

void VideoPluginInterface::setDeckVideoCoupling (int deck, std::int64_t trackId, bool different, bool locked)
{
    if (deck != 0 && deck != 1)
        return;

    deckDifferentVideo[deck] = different;
    deckLocked[deck] = different && locked;
    publishDeckCoupling (deck, trackId);
}

void VideoPluginInterface::publishDeckCoupling (int deck, std::int64_t trackId)
{
    if (shell == nullptr || ! hasControlOwner (*this))
        return;

    shell->lookupTrack (deck, lube::Id (trackId));
    publishLogic (lockVideoTrackControl[deck], deckLocked[deck]);
    publishLogic (differentVideoControl[deck], deckDifferentVideo[deck]);
}

void VideoPluginInterface::answerTrackLookup (int deckNumber, pluginsdk::WideText artist, pluginsdk::WideText title)
{
    // The host names the deck by its number (1 deck A); the texts are kept by deck index.
    const int deck = pluginsdk::deckIndexOfNumber (deckNumber);

    if (! juce::isPositiveAndBelow (deck, pluginsdk::deckindex::videoDeckCount))
        return;

    deckArtists[deck] = utf8Path (artist);
    deckTitles[deck] = utf8Path (title);

    if (shell == nullptr)
        return;

    const bool shown = deckDifferentVideo[deck] || deckLocked[deck];
    shell->publishControlText (ownFamily, ownInstance, videoTrackArtistControl[deck],
                               shown ? deckArtists[deck].toRawUTF8() : "");
    shell->publishControlText (ownFamily, ownInstance, videoTrackTitleControl[deck],
                               shown ? deckTitles[deck].toRawUTF8() : "");
}

void VideoPluginInterface::deckTrackInfo (int deckNumber, pluginsdk::WideText path, std::int64_t trackId,
                                          bool pathReplaced, bool hasLink)
{
    const int channel = channelOfDeck (deckNumber);

    if (channel < 0 || deckNumber == pluginsdk::deckbit::secondSampler)
        return;

    const auto text = utf8Path (path);
    loadChannelMedia (channel, text, trackId, hardwareAcceleration, false, false);

    if ((deckNumber == pluginsdk::deckbit::deckA || deckNumber == pluginsdk::deckbit::deckB) && path != nullptr)
    {
        const bool empty = text.isEmpty();
        setDeckVideoCoupling (channel, trackId, ! empty && pathReplaced, ! empty && hasLink);
    }
}

void VideoPluginInterface::setDeckVideoLocked (int deck, bool locked)
{
    auto& record = channels[(size_t) deck];

    if (locked)
    {
        if (shell != nullptr)
            shell->writeDeckVideoLink (deck, record.mediaPath, record.trackId);

        deckMediaChanged (deck == 0 ? 1 : 2);
        return;
    }

    deckLocked[deck] = false;

    if (shell == nullptr)
        return;

    if (hasControlOwner (*this))
    {
        shell->lookupTrack (deck, lube::Id (record.trackId));
        publishLogic (lockVideoTrackControl[deck], false);
        publishLogic (differentVideoControl[deck], deckDifferentVideo[deck]);
    }

    // The track loses its saved video, whether it had one or not.
    shell->writeDeckVideoLink (deck, {}, 0);
}

//==============================================================================
void VideoPluginInterface::loadVideoByPath (int deck, const juce::String& text)
{
    const bool device = isDeviceAddress (text);

    if (! device)
    {
        if (! separateLoading || shell == nullptr
            || ! (deck == 0 ? shell->canReplaceDeckAMedia (true) : shell->canReplaceDeckBMedia (true)))
            return;

        if (! juce::File::isAbsolutePath (text) || ! juce::File (text).existsAsFile())
        {
            shell->refreshDeckItem (deck);
            return;
        }
    }

    const bool loaded = loadChannelMedia (deck, text, 0, hardwareAcceleration, false, false);

    if (loaded && ! device && shell != nullptr)
        shell->loadFileInDeck (deck, text);

    const auto list = juce::String (deck == 0 ? "data://video/devicesA" : "data://video/devicesB");

    if (device)
        selectDataSourceEntry (list, deviceNumber (text), loaded);
    else
        selectDataSourceEntry (list, 0, true);
}

void VideoPluginInterface::loadVideoByDragHash (int deck, const juce::String& address)
{
    if (! separateLoading || shell == nullptr
        || ! (deck == 0 ? shell->canReplaceDeckAMedia (true) : shell->canReplaceDeckBMedia (true)))
        return;

    pluginsdk::WideText resolved = nullptr;
    double start = 0.0, end = -1.0;
    std::int64_t trackId = 0;
    shell->getTrackVideoSource (address, &resolved, &start, &end, &trackId);
    const auto path = utf8Path (resolved);

    if (! isDeviceAddress (path) && (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile()))
    {
        shell->refreshDeckItem (deck);
        return;
    }

    if (! loadChannelMedia (deck, path, trackId, hardwareAcceleration, false, false))
        return;

    shell->loadUriInDeck (deck, address);

    if (path.isNotEmpty())
    {
        const bool linked = shell->isDeckTrackVideoLink (deck, path);
        const bool file = shell->isDeckTrackFile (deck, path.toRawUTF8());
        deckDifferentVideo[deck] = ! file;
        deckLocked[deck] = linked && ! file;
        publishDeckCoupling (deck, trackId);
    }

    if (core != nullptr && end > 0.0)
        post ({ deck, video::ControlMessage::PartialTrack, start, end });
}

} // namespace lumapanecore
