#include "tracks-db/commands/CollectionTrackCommands.h"

#include "core/PrivateFolder.h"

#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"

#include "sqlite_wrapper/Statement.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/Questions.h"
#include "stuff/RowsCommands.h"
#include "stuff/RowsWork.h"
#include "task/TaskManager.h"
#include "trace/Traces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "remote_media/ServiceManager.h"
#include "tracks-db/AutoPlaylistController.h"
#include "tracks-db/CollectionTrack.h"
#include "lube/types/ObjectType.h"
#include "tracks/ArtworkObject.h"
#include "tracks/RepositoryLookAndFeel.h"
#include "tracks-db/TrackListEntries.h"
#include "tracks-db/TrackListModels.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

#include <cmath>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tracks_db
{

namespace
{
const juce::String idsTableName ("BelongsToHistoryTrackIds");

bool askRemove (const juce::String& text)
{
    return stuff::askQuestion ({ juce::translate ("Remove"), text, { juce::String(), juce::String() } }) == 1;
}
} // namespace

RemoveCollectionTracksCommand::RemoveCollectionTracksCommand (const stuff::Uri& tracks, std::uint32_t modifierKeys,
                                                              std::uint32_t ask)
    : tracksUri (tracks), modifiers (modifierKeys), askFlag (ask)
{
}

std::unique_ptr<lube::CommandResult> RemoveCollectionTracksCommand::execute()
{
    // No analysis or artwork job may touch the collection while the question is open or the
    // rows go; the guard resumes them on every way out, an exception included.
    std::optional<task::TaskManager::ScopedSuspend> suspended;
    if (auto* manager = stuff::getWorkTaskManager())
        suspended.emplace (*manager);

    if (! confirmRemoval (askFlag != 0))
        return std::make_unique<lube::Status> (0, "Aborted");

    return stuff::RemoveRowsCommand (tracksUri).execute();
}

bool RemoveCollectionTracksCommand::confirmRemoval (bool ask)
{
    const auto question = juce::translate ("Are you sure you want to remove the selected tracks?");

    if (ask && belongsToHistory())
        return askRemove (juce::translate ("One or several tracks belong to the History.") + "\n" + question);

    const bool ctrl = (modifiers & ctrlFlag) != 0;
    const bool ctrlNow = juce::ModifierKeys::currentModifiers.isCtrlDown();
    if (ctrl || ((modifiers & rightButtonFlag) != 0 && ctrlNow) || ! ask)
        return true;

    return askRemove (question + "\n(" + juce::translate ("Press CTRL + Delete to remove immediately") + ")");
}

bool RemoveCollectionTracksCommand::belongsToHistory()
{
    auto rows = stuff::findRows (tracksUri, true);
    auto node = stuff::findNode (tracksUri);
    auto* repository = node != nullptr ? dynamic_cast<CollectionRepository*> (node->getRepository()) : nullptr;
    if (rows == nullptr || repository == nullptr)
    {
        trace::trace ("RemoveCollectionTracks", "The history check found no collection for " + tracksUri.toString());
        return true;
    }

    return rowsBelongToHistory (repository->getDatabase(), *rows);
}

bool rowsBelongToHistory (CollectionDatabase& database, const stuff::Rows& rows)
{
    const auto history = database.getHistoryTracksTable().getName();

    database.begin (true);
    dropTable (database, idsTableName);
    bool found = true;
    if (createIdsTable (database, idsTableName, rows))
    {
        sqlite_wrapper::Statement select (database, "SELECT trackID FROM " + idsTableName + " LEFT JOIN " + history + " ON "
                                                        + idsTableName + ".id = " + history + ".trackID"
                                                        + " WHERE trackID IS NOT NULL LIMIT 1;");
        if (database.prepare (select))
            found = select.step() && select.hasRow();
        else
            trace::trace ("RemoveCollectionTracks", "The history check did not run: the tracks count as in the history");
        select.finalize();
    }
    database.exec ("DROP TABLE " + idsTableName + ";");
    database.commit();
    return found;
}

//==============================================================================
namespace
{
namespace ids = tracks::TrackPropertyIds;

juce::String textOf (const stuff::Row& row, lube::Id property) { return row.getValue (property).toString(); }

std::int32_t startOf (stuff::Row& row)
{
    auto* entry = dynamic_cast<HistoryTrack*> (&row);
    if (entry == nullptr)
        return 0;

    // The session keeps the start in seconds.
    const auto seconds = entry->getHistoryEntry().relativeStartTime.toDouble();
    return std::isfinite (seconds) ? (std::int32_t) std::llround (seconds * 1000.0) : 0;
}

} // namespace

juce::Image getShareArtwork (stuff::Row& row)
{
    // An entry of a list shares the artwork of the collection track it stands for.
    auto* track = dynamic_cast<tracks::Track*> (&row);
    auto* source = track != nullptr ? dynamic_cast<CollectionTrack*> (track->getSourceTrack()) : nullptr;
    const auto value = source != nullptr ? source->getArtworkNow() : row.getValue (ids::artwork);
    if (const auto artwork = value.getObjectRef<tracks::ArtworkObject>(); artwork != nullptr && artwork->getImage().isValid())
        return artwork->getImage();

    if (auto* lookAndFeel = dynamic_cast<tracks::RepositoryLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        return lookAndFeel->getMissingCoverImage (textOf (row, ids::name), textOf (row, ids::artist));
    return {};
}

SharOnCommand::SharOnCommand (const stuff::Uri& tracks, stuff::Node* historyNode, const juce::String& service)
    : serviceName (service), rows (stuff::findRows (tracks, true)), history (historyNode)
{
}

juce::String SharOnCommand::makeTrackListText() const
{
    auto historyRows = history != nullptr ? history->getRows() : nullptr;
    if (historyRows == nullptr || historyRows->getSize() == 0)
        return "\n";

    juce::String text ("Tracklist:\n\n");
    for (int i = 0; i < historyRows->getSize(); ++i)
    {
        auto* row = historyRows->getRow (i);
        const auto artist = row != nullptr ? textOf (*row, ids::artist) : juce::String();
        const auto title = row != nullptr ? textOf (*row, ids::name) : juce::String();
        text << (i + 1) << ". " << artist << (artist.isNotEmpty() && title.isNotEmpty() ? " - " : "") << title << "\n";
    }
    return text + "\n\n";
}

juce::File SharOnCommand::getPrivateUploadFolder()
{
    const auto folder = core::getPrivateTemporaryFolder ("zindo-uploads");
    if (folder == juce::File())
        trace::trace ("SharOnCommand", "The private upload folder is not the user's own: not used");
    return folder;
}

juce::File SharOnCommand::createPrivateFile (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    if (folder == juce::File())
        return {};

    auto& random = juce::Random::getSystemRandom();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto file = folder.getChildFile (".temp_" + juce::String (random.nextInt (1 << 30)) + name + extension);
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close (fd);
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

std::unique_ptr<lube::CommandResult> SharOnCommand::execute()
{
    auto* services = remote_media::ServiceManager::getInstance();
    if (services == nullptr || rows == nullptr || rows->getSize() == 0 || rows->getRow (0) == nullptr)
        return std::make_unique<lube::Status> (0, "OK");

    auto* track = dynamic_cast<tracks::Track*> (rows->getRow (0));
    const auto file = track != nullptr ? track->getFile() : juce::File();
    if (! file.existsAsFile())
        return std::make_unique<lube::Status> (0, "OK");

    // A kept instance: the share goes on (login, form, upload) after this command returns.
    const auto service = services->getService (serviceName, true);
    if (service == nullptr)
        return std::make_unique<lube::Status> (0, "OK");

    remote_media::UploadDetails description;
    description.sourcePath = description.uploadPath = file.getFullPathName();
    description.title = textOf (*track, ids::name);
    description.artwork = getShareArtwork (*track);
    description.useDefaultArtwork = description.artwork.isNull() ? 1 : 0;
    description.description = makeTrackListText() + "Performed with Brelvox " + services->getProgramName() + "\n";
    // The maker's name is the one tag the program adds: a fixed tag, sent once and never
    // placed among the user's own tags in the details form.
    description.fixedTags.add ("Brelvox");

    if (service->acceptsTrackList())
        if (auto historyRows = history != nullptr ? history->getRows() : nullptr)
            for (int i = 0; i < historyRows->getSize(); ++i)
                if (auto* row = historyRows->getRow (i))
                    description.trackList.add (
                        { textOf (*row, ids::artist), textOf (*row, ids::name), startOf (*row), getShareArtwork (*row) });

    const auto extension = file.getFileExtension();
    if (! service->acceptsFile (file.getFileName()))
    {
        auto chosen = extension;
        for (auto pattern : juce::StringArray::fromTokens (service->getWildcards(), ";", {}))
        {
            pattern = pattern.fromFirstOccurrenceOf ("*", false, true).trim();
            if (pattern.isNotEmpty() && services->canConvert (extension, pattern))
            {
                chosen = pattern;
                break;
            }
        }

        const auto target = createPrivateFile (getPrivateUploadFolder(), file.getFileNameWithoutExtension(), chosen);
        if (target == juce::File())
        {
            services->releaseLater (service.get());
            stuff::tellUser ({ juce::translate ("Share"), juce::translate ("The file to upload could not be prepared.") });
            return std::make_unique<lube::Status> (0, "OK");
        }
        description.uploadPath = target.getFullPathName();
    }

    service->shareWith (description);
    return std::make_unique<lube::Status> (0, "OK");
}

//==============================================================================
AutoBlendTrackCommand::AutoBlendTrackCommand (AutoPlaylistController* autoPlay, const stuff::Uri& tracks, std::int32_t playerNumber)
    : controller (autoPlay), tracksUri (tracks), player (playerNumber)
{
}

std::unique_ptr<lube::CommandResult> AutoBlendTrackCommand::execute()
{
    if (controller != nullptr)
        if (auto selected = stuff::findRows (tracksUri, true); selected != nullptr && selected->getSize() > 0)
            if (auto* track = dynamic_cast<tracks::Track*> (selected->getRow (0)))
                controller->play (track, player);

    return std::make_unique<lube::Status> (0, "OK");
}

} // namespace tracks_db
