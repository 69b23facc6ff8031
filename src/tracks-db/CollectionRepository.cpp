#include "tracks-db/CollectionRepository.h"

#include "tracks-db/CollectionNodes.h"
#include "tracks-db/CollectionTracks.h"

#include "sqlite_wrapper/Statement.h"
#include "stuff/Node.h"
#include "stuff/Questions.h"

#include <sqlite3.h>

namespace tracks_db
{

namespace
{
constexpr const char* statusColumn = "analysisStatus";

/** "UPDATE Music SET analysisStatus = ? WHERE analysisStatus IS ?;" with the two codes. */
bool replaceStatus (CollectionDatabase& database, const char* newCode, const char* oldCode)
{
    sqlite_wrapper::Statement update (database, "UPDATE " + database.getTracksTable().getName() + " SET "
                                                    + statusColumn + " = ? WHERE " + statusColumn + " IS ?;");
    return database.prepare (update) && update.bindText (newCode) && update.bindText (oldCode) && update.step();
}
} // namespace

CollectionRepository::~CollectionRepository() = default;

const juce::String& CollectionRepository::getClassName() const
{
    static const juce::String name ("CollectionRepository");
    return name;
}

bool CollectionRepository::open (const juce::String& authority)
{
    // An authority that is not a full path names no file.
    if (! juce::File::isAbsolutePath (authority))
        return false;

    if (! database.setFile (juce::File (authority)))
        return false;

    bool created = false;
    if (! database.openCollection (created))
    {
        tellOpenProblem();
        return false;
    }
    newCollection = created;

    // An analysis that ran when the program last stopped is marked as crashing, a queued one
    // as missing. A failure leaves the states as they were.
    if (database.beginTransaction (true))
    {
        if (replaceStatus (database, "CR", "ST") && replaceStatus (database, "MI", "QU"))
            database.commitTransaction();
        else
        {
            database.reportError ("repair of analysis states");
            database.rollback();
        }
    }

    core::Ref<CollectionNode> root (new CollectionNode (this, database));
    setRootNode (root);
    root->loadChildren();
    return true;
}

void CollectionRepository::tellOpenProblem() const
{
    using Problem = CollectionDatabase::OpenProblem;
    const auto problem = database.getOpenProblem();
    if (problem == Problem::none)
        return;

    stuff::Notice notice;
    notice.title = juce::translate (problem == Problem::damaged       ? "The collection is damaged"
                                    : problem == Problem::newerFormat ? "The collection is of a later version"
                                                                      : "The collection cannot be opened");
    notice.text = database.getOpenProblemText();
    stuff::tellUser (notice);
}

void CollectionRepository::doClose()
{
    // Every queued change reaches the file before it closes.
    if (auto* music = getCollectionTracks())
        music->finishUpdates();

    sqlite_wrapper::Statement update (database, "UPDATE " + database.getTracksTable().getName() + " SET "
                                                    + statusColumn + " = ? WHERE " + statusColumn + " IN (?, ?);");
    if (! (database.prepare (update) && update.bindText ("MI") && update.bindText ("ST") && update.bindText ("QU")
           && update.step()))
        database.reportError ("analysis states at close");
    update.finalize();

    setRootNode (nullptr);
    database.close();
}

core::Ref<stuff::NodeRows> CollectionRepository::getMusicRows() const { return core::Ref<stuff::NodeRows> (getCollectionTracks()); }

CollectionTracks* CollectionRepository::getCollectionTracks() const
{
    const auto root = getRootNode();
    if (root == nullptr)
        return nullptr;

    auto* music = dynamic_cast<MusicNode*> (root->getChildAt (0).get());
    return music != nullptr ? music->getCollectionTracks() : nullptr;
}

bool CollectionRepository::readDocks (DockEntries& entries)
{
    entries.clear();
    auto& table = database.getDocksTable();
    const auto authority = database.getFile().getFullPathName();

    if (! table.select ({}))
        return database.isOpen();

    for (;;)
    {
        DockEntry entry;
        DocksRecord record (entry);
        if (! table.readNext (record))
            break;

        if ((entry.flags & DockEntry::collectionAuthorityFlag) != 0)
            entry.uri = entry.uri.withAuthority (authority);
        entries.push_back (std::move (entry));
    }
    return true;
}

bool CollectionRepository::writeDocks (const DockEntries& entries)
{
    auto& table = database.getDocksTable();
    const auto authority = database.getFile().getFullPathName();

    if (! database.beginTransaction (true))
        return false;

    // A savepoint inside the (possibly shared) transaction: a failure takes back this write
    // only, never another thread's work in the same transaction.
    bool written = database.exec ("SAVEPOINT docks;");
    const bool saved = written;
    written = written && table.removeAll();
    for (auto it = entries.begin(); written && it != entries.end(); ++it)
    {
        DockEntry stored;
        stored.flags = it->flags;
        stored.uri = it->uri;
        if (it->uri.getAuthority() == authority)
        {
            stored.uri = it->uri.withoutAuthority();
            stored.flags |= DockEntry::collectionAuthorityFlag;
        }
        DocksRecord record (stored);
        written = table.insert (record);
    }

    if (! written)
    {
        database.reportError ("docks not written");
        if (saved)
            database.exec ("ROLLBACK TO docks;");
    }
    if (saved)
        database.exec ("RELEASE docks;");

    return database.commitTransaction() && written;
}

bool CollectionRepository::vacuum (juce::String& error)
{
    auto* connection = database.getConnection();
    if (connection == nullptr)
    {
        error = "The collection is not open";
        return false;
    }

    // VACUUM fails while any statement of the connection is mid-step: reset those first (a
    // select read only in part, say).
    for (auto* statement = sqlite3_next_stmt (connection, nullptr); statement != nullptr;
         statement = sqlite3_next_stmt (connection, statement))
        if (sqlite3_stmt_busy (statement))
            sqlite3_reset (statement);

    if (database.exec ("VACUUM;"))
        return true;

    error = database.getErrorMessage();
    return false;
}

} // namespace tracks_db
