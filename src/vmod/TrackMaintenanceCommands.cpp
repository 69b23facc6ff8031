#include "vmod/TrackMaintenanceCommands.h"

#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/list/TrackListNode.h"

#include <algorithm>
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/Track.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/Player.h"
#include "vmod/RekordboxExport.h"
#include "vmod/TrackStatusItems.h"

namespace vmod
{

namespace ids = tracks::TrackPropertyIds;

RemoveTracksCommand::RemoveTracksCommand (const stuff::Uri& rows, std::uint32_t modifierKeys)
    : uri (rows), removal (rows, modifierKeys, 0)
{
}

namespace
{
/** The tracks decks A and B hold, unless both decks are free. */
std::vector<const tracks::Track*> getDeckPlayerTracks()
{
    const auto players = getDeckPlayers();
    std::vector<const tracks::Track*> held;
    bool bothFree = true;

    for (std::size_t n = 0; n < players.size() && n < 2; ++n)
    {
        if (players[n] == nullptr)
            continue;

        bothFree = bothFree && players[n]->isFree();

        if (const auto& track = players[n]->getLoadedTrack())
            held.push_back (track.get());
    }

    return bothFree ? std::vector<const tracks::Track*>() : held;
}
} // namespace

bool RemoveTracksCommand::confirm()
{
    const auto rows = stuff::findRows (uri, true);
    bool askedAboutDecks = false;

    {
        const auto held = getDeckPlayerTracks();

        for (int i = 0; rows != nullptr && i < rows->getSize() && ! held.empty(); ++i)
        {
            auto* track = dynamic_cast<tracks::Track*> (rows->getRow (i));

            if (track == nullptr || std::find (held.begin(), held.end(), track) == held.end())
                continue;

            askedAboutDecks = true;

            if (stuff::askQuestion ({ TRANS ("Remove"),
                                      "\n" + TRANS ("Audio playback will be stopped and players will be emptied. Are you sure you want to continue?"),
                                      { juce::String(), juce::String() } })
                != 1)
                return false;

            break;
        }
    }

    if (! askedAboutDecks && ! removal.confirmRemoval (true))
        return false;

    if (rows != nullptr)
        releaseRecordings (*rows);

    return true;
}

void RemoveTracksCommand::releaseRecordings (const stuff::Rows& rows)
{
    std::vector<core::Ref<tracks::Track>> recordings;

    for (int i = 0; i < rows.getSize(); ++i)
        if (auto* track = dynamic_cast<tracks::Track*> (rows.getRow (i)))
            if (track->getValue (ids::isRecording).getBool())
                recordings.push_back (core::Ref<tracks::Track> (track));

    if (recordings.empty())
        return;

    // Cancel keeps the files; the tracks leave the collection all the same.
    if (stuff::askQuestion ({ TRANS ("Delete"), "\n" + TRANS ("Permanently delete related recording files?"), { juce::String(), juce::String() } })
        == 1)
        for (const auto& recording : recordings)
            if (const auto file = recording->getFile(); file.existsAsFile())
                file.deleteFile();

    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    const auto collection = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();

    if (collection == nullptr)
        return;

    for (const auto& recording : recordings)
    {
        const auto path = recording->getValue (ids::recordedSessionPath).toString();

        if (path.isEmpty())
            continue;

        const auto node = stuff::findNode (stuff::Uri (collection->getSchemeKey(), stuff::Path (path)));
        auto* list = dynamic_cast<tracks::TrackListNode*> (node.get());
        auto* session = list != nullptr ? dynamic_cast<tracks_db::HistoryModel*> (list->getModel().get()) : nullptr;

        if (session == nullptr)
            continue;

        // Slot 0, the video, is not the recording's.
        const auto id = recording->getSourceTrack()->getId();
        bool anyLeft = false;

        for (int slot = 1; slot < tracks_db::HistoryModel::recInputCount; ++slot)
        {
            if (session->getRecInputTrack (slot) == id)
                session->setRecInputTrack (slot, lube::Id());

            anyLeft = anyLeft || session->getRecInputTrack (slot).isValid();
        }

        if (anyLeft)
            continue;

        session->setRecording (false);
        session->storeSession();
        list->setIcon (0, session->findIcon (2));

        // Taken out and put back, so that the views draw it as a plain list.
        if (const auto parent = list->getParent())
        {
            const core::Ref<stuff::Node> held (list);
            parent->removeChild (held, true);
            parent->addChild (held, true);
        }
    }
}

std::unique_ptr<lube::CommandResult> RemoveTracksCommand::execute()
{
    if (! confirm())
        return std::make_unique<lube::Status> (0, "Aborted");

    return removal.execute();
}

UpdateTracksTagCommand::UpdateTracksTagCommand (const core::Ref<stuff::Rows>& rowsToWrite) : rows (rowsToWrite) {}

std::unique_ptr<lube::CommandResult> UpdateTracksTagCommand::execute()
{
    if (rows == nullptr)
        return std::make_unique<lube::Status> (0, "OK");

    for (int i = 0; i < rows->getSize(); ++i)
    {
        auto* track = dynamic_cast<tracks::Track*> (rows->getRow (i));
        auto* stored = track != nullptr ? dynamic_cast<tracks_db::CollectionTrack*> (track->getSourceTrack()) : nullptr;

        // A file that refuses its tags keeps them; the collection keeps the values.
        if (stored != nullptr)
            stored->writeAllTags();
    }

    return {};
}

std::unique_ptr<lube::CommandResult> RkbSyncCommand::execute()
{
    auto* store = tracks_db::CollectionTracks::getFollowedSettings();
    const int key = tracks::TracksSettingsProvider::showRekordboxExportTutorial;
    const bool tutorial = store == nullptr || ! store->hasProperty (key) || store->getProperty (key).getBool();

    if (tutorial)
        runRekordboxSyncTutorial();
    else
        exportRekordboxXml();

    return {};
}

ResetPlayedStatusCommand::ResetPlayedStatusCommand (const stuff::Uri& rows) : uri (rows) {}

std::unique_ptr<lube::CommandResult> ResetPlayedStatusCommand::execute()
{
    const auto rows = stuff::findRows (uri, true);

    if (rows == nullptr || rows->getSize() == 0)
        return std::make_unique<lube::Status> (11, "OK");

    for (int i = 0; i < rows->getSize(); ++i)
        if (auto* track = dynamic_cast<tracks::Track*> (rows->getRow (i)))
            track->clearStatusFlag (playedKind);

    return std::make_unique<lube::Status> (0, "OK");
}

} // namespace vmod
