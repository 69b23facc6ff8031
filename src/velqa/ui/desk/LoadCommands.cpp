#include "velqa/ui/desk/LoadCommands.h"

#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "stuff/Command.h"
#include "stuff/Node.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Rows.h"
#include "tracks-db/Collection.h"
#include "tracks-db/SampleTracks.h"
#include "tracks/Track.h"
#include "velqa/engine/player/DeckDropLoading.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/desk/AvailablePlayer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "vmod/CollectionInputPort.h"

namespace velqa
{

namespace
{

std::unique_ptr<lube::CommandResult> ok()
{
    return std::make_unique<lube::Status> (0, "OK");
}

std::unique_ptr<lube::CommandResult> failure (LoadCommandFailure code, const juce::String& message)
{
    return std::make_unique<lube::Status> (static_cast<std::int32_t> (code), message);
}

/** What putting a node's tracks into the collection gave: the track to load (none after an
    empty transfer) or a failure. */
struct Transfer
{
    core::Ref<tracks::Track> track;
    std::unique_ptr<lube::CommandResult> failed;
};

Transfer transferIntoCollection (const stuff::Uri& uri)
{
    Transfer result;
    auto drop = deckdrops::dropForLoad (uri);

    switch (drop.failure)
    {
        case deckdrops::CollectionDrop::none: result.track = std::move (drop.track); break;
        case deckdrops::CollectionDrop::noCollection: result.failed = failure (noOpenCollection, "No open collection"); break;
        case deckdrops::CollectionDrop::noProvider: result.failed = failure (noNodeCommandProvider, "No node command provider"); break;
        case deckdrops::CollectionDrop::noCommand: result.failed = failure (noDropCommand, "No drop command for " + uri.toString()); break;
    }

    return result;
}

tracks::Track* underlying (tracks::Track* track)
{
    if (track == nullptr)
        return nullptr;

    auto* source = track->getSourceTrack();
    return source != nullptr ? source : track;
}

} // namespace

//==============================================================================
LoadPlayerCommand::LoadPlayerCommand (const stuff::Uri& node, int d, bool f, bool audio, bool video)
    : uri (node), deck (d), force (f), loadAudio (audio), withVideo (video)
{
}

std::unique_ptr<lube::CommandResult> LoadPlayerCommand::execute()
{
    Player* target = nullptr;

    if (deck >= 0 && deck <= 3)
        target = getPlayer (deck);
    else if (deck == 4)
        target = getActivePlayer();
    else if (deck == 5)
        target = findAvailablePlayer();

    if (target == nullptr)
        return ok();

    auto transfer = transferIntoCollection (uri);

    if (transfer.failed != nullptr)
        return std::move (transfer.failed);

    if (transfer.track == nullptr)
        return ok();

    target->setLoadOptions (force, loadAudio, withVideo, nullptr);
    target->getTrackPort().setValue (transfer.track);
    return ok();
}

//==============================================================================
LoadSamplerCommand::LoadSamplerCommand (const stuff::Uri& node, int s, int pad) : uri (node), sampler (s), slot (pad)
{
}

std::unique_ptr<lube::CommandResult> LoadSamplerCommand::execute()
{
    const int target = sampler == 2 ? -1 : sampler;
    const int count = getSamplerSlotCount (target);

    if (slot >= 0 && count > 0)
        slot %= count;

    auto* pad = count > 0 ? getSamplePlayer (target, slot) : nullptr;

    if (pad == nullptr)
        return ok();

    auto nodeRows = stuff::findNodeRows (uri);

    if (auto* bank = dynamic_cast<tracks_db::SampleTracks*> (nodeRows.get()))
    {
        auto selected = stuff::findRows (uri, true);

        if (selected == nullptr || selected->getSize() == 0)
            return ok();

        auto* row = dynamic_cast<tracks::Track*> (bank->getRowById (selected->getRow (0)->getId()));

        if (row == nullptr)
        {
            // The slot refuses an empty load and keeps its sample.
            pad->getTrackPort().setValue (nullptr);
            return ok();
        }

        if (auto& held = pad->getLoadedTrack(); held != nullptr && underlying (held.get()) == underlying (row))
            return ok();

        pad->getTrackPort().setValue (core::Ref<tracks::Track> (row));
        return ok();
    }

    auto transfer = transferIntoCollection (uri);

    if (transfer.failed != nullptr)
        return std::move (transfer.failed);

    if (transfer.track != nullptr)
        pad->getTrackPort().setValue (transfer.track);

    return ok();
}

//==============================================================================
LoadSampleBankCommand::LoadSampleBankCommand (const stuff::Uri& node, int s) : uri (node), sampler (s) {}

std::unique_ptr<lube::CommandResult> LoadSampleBankCommand::execute()
{
    auto node = stuff::findNode (uri);
    auto* layout = maquillage::LayoutManager::getInstance();

    if (node == nullptr || layout == nullptr)
        return ok();

    auto* selector = layout->getComponentById ("sampleBankSelector" + juce::String (sampler + 1));

    if (selector == nullptr)
        return ok();

    if (auto* box = dynamic_cast<maquillage::StylableImageButtonComponent*> (selector->getChild (0)))
        box->setSelectedId (static_cast<int> (node->getId().getValue()));

    return ok();
}

//==============================================================================
std::unique_ptr<lube::Command> createLoadPlayerCommand (const stuff::Uri& uri, int deck, bool force, bool loadAudio, bool withVideo)
{
    return std::make_unique<LoadPlayerCommand> (uri, deck, force, loadAudio, withVideo);
}

std::unique_ptr<lube::Command> createLoadSamplerCommand (const stuff::Uri& uri, int sampler, int slot)
{
    return std::make_unique<LoadSamplerCommand> (uri, sampler, slot);
}

std::unique_ptr<lube::Command> createLoadSampleBankCommand (const stuff::Uri& uri, int sampler)
{
    return std::make_unique<LoadSampleBankCommand> (uri, sampler);
}

} // namespace velqa
