#include "tracks-db/CollectionRepository.h"

#include "tracks-db/CollectionNodes.h"
#include "tracks-db/CollectionTracks.h"

#include "sqlite_wrapper/Statement.h"
#include "stuff/Node.h"
#include "stuff/Questions.h"
#include "trace/Traces.h"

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

CollectionRepository::~CollectionRepository()
{
    check.reset();
}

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

    // A file made just now has nothing to find.
    if (! created)
        checkInBackground (false);
    return true;
}

void CollectionRepository::checkInBackground (bool tellWhole)
{
    if (! database.isOpen())
        return;
    if (check == nullptr)
        check = std::make_unique<IntegrityCheck> (database);
    check->start ([this, tellWhole] (const IntegrityCheck::Result& result) { checkEnded (result, tellWhole, false); });
}

void CollectionRepository::checkEnded (const IntegrityCheck::Result& result, bool tellWhole, bool afterRebuild)
{
    const auto path = database.getFile().getFullPathName().quoted();
    if (! result.completed)
    {
        if (tellWhole || afterRebuild)
            stuff::tellUser ({ juce::translate ("The collection could not be checked"),
                               "The full check of the collection file " + path + " could not run ("
                                   + result.findings.joinIntoString ("; ").substring (0, 300) + ")." });
        return;
    }

    if (result.whole)
    {
        if (database.isWritingStopped())
            database.stopWriting (false);
        if (afterRebuild)
            stuff::tellUser ({ juce::translate ("The collection is mended"),
                               "The indexes of the collection file " + path
                                   + " were rebuilt and the full check finds it whole: changes are written into it again." });
        else if (tellWhole)
            stuff::tellUser ({ juce::translate ("The collection is whole"),
                               "The full check of the collection file " + path + " found nothing wrong." });
        return;
    }

    database.stopWriting (true);
    juce::StringArray shown;
    for (int n = 0; n < result.findings.size() && n < 5; ++n)
        shown.add (result.findings[n]);
    const auto found = shown.joinIntoString ("; ").substring (0, 400) + (result.findings.size() > 5 ? "..." : "");
    const auto kept = result.copy.existsAsFile() ? "A copy of it as it is was kept as " + result.copy.getFullPathName().quoted() + ". "
                                                 : juce::String ("No copy could be made beside it: copy it somewhere safe yourself. ");

    if (afterRebuild)
    {
        stuff::tellUser ({ juce::translate ("The collection is damaged"),
                           "Rebuilding the indexes did not mend the collection file " + path + ": the full check still finds damage ("
                               + found + "). Nothing more is written into it. " + kept
                               + "Restore the collection from a backup." });
        return;
    }

    const stuff::Question question { juce::translate ("The collection is damaged"),
                                     "The full check of the collection file " + path + " found damage (" + found
                                         + "). Nothing more is written into it until it is mended; your changes wait. " + kept
                                         + "Damage to an index alone is mended by rebuilding the indexes, after which the file is "
                                           "checked again.",
                                     { juce::translate ("Rebuild Indexes"), juce::translate ("Later") } };
    if (stuff::askQuestion (question) == 1)
        rebuildIndexes();
}

void CollectionRepository::rebuildIndexes()
{
    if (! database.isOpen())
        return;

    // In a transaction of its own: a change of the update thread under way ends first, and
    // none joins the rebuild. Writing stays stopped again until the check says the file is whole.
    database.stopWriting (false);
    bool rebuilt = false;
    if (database.beginTransaction (true))
    {
        rebuilt = database.exec ("REINDEX;");
        rebuilt = database.commitTransaction() && rebuilt;
    }
    if (! rebuilt)
        database.reportError ("rebuild of the indexes");
    database.stopWriting (true);

    if (check == nullptr)
        check = std::make_unique<IntegrityCheck> (database);
    check->start ([this] (const IntegrityCheck::Result& result) { checkEnded (result, false, true); });
}

namespace
{
CollectionRepository::OpenProblemHolder*& currentHolder()
{
    static CollectionRepository::OpenProblemHolder* holder = nullptr;
    return holder;
}
} // namespace

CollectionRepository::OpenProblemHolder::OpenProblemHolder() : previous (currentHolder())
{
    currentHolder() = this;
}

CollectionRepository::OpenProblemHolder::~OpenProblemHolder()
{
    currentHolder() = previous;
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
                                    : problem == Problem::foreignCode ? "The collection carries code from elsewhere"
                                                                      : "The collection cannot be opened");
    notice.text = database.getOpenProblemText();
    if (auto* holder = currentHolder())
    {
        trace::trace (trace::here(), notice.title + ": " + notice.text);
        holder->problem = notice;
    }
    else
        stuff::tellUser (notice);
}

void CollectionRepository::doClose()
{
    // Its connection goes before the shared one.
    check.reset();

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

    // The compacted pages go through the write-ahead log: moved into the file at once, so that
    // the file itself shrinks now rather than at some later checkpoint.
    if (database.exec ("VACUUM;"))
        return ! database.allowsReaders() || database.exec ("PRAGMA wal_checkpoint(TRUNCATE);");

    error = database.getErrorMessage();
    return false;
}

} // namespace tracks_db
