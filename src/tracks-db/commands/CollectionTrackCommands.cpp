#include "tracks-db/commands/CollectionTrackCommands.h"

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

#include <optional>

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

    auto& database = repository->getDatabase();
    const auto history = database.getHistoryTracksTable().getName();

    database.begin (true);
    dropTable (database, idsTableName);
    bool found = true;
    if (createIdsTable (database, idsTableName, *rows))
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

} // namespace tracks_db
