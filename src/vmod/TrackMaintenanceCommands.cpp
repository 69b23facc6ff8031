#include "vmod/TrackMaintenanceCommands.h"

#include "settings/SettingsManager.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks/TracksSettingsProvider.h"
#include "tracks/Track.h"
#include "vmod/RekordboxExport.h"
#include "vmod/TrackStatusItems.h"

namespace vmod
{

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
