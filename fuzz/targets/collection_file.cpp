// The collection file as the program opens it: a file from anywhere (damaged, another
// program's, an older or later version's), its schema created or upgraded, then every kind of
// record read back (tracks, albums, lists, history, the prepare list, sample banks, smart
// lists, docks) and the stored texts used as REGEXP patterns.
//
// Input: the first byte chooses. Even: the rest is the file's bytes. Odd: the rest is SQL that
// a connection of its own runs on a fresh collection file (what another program or an older
// version may have left in it), before the program opens the file.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "core/OutsideText.h"
#include "lube/IdRegistry.h"
#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "stuff/Row.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionDatabase.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "tracks-db/DockEntry.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackSources.h"

#include <sqlite3.h>

#include <cstdlib>

namespace
{
void readRows (const core::Ref<stuff::NodeRows>& rows)
{
    if (rows == nullptr)
        return;

    for (int i = 0; i < rows->getSize() && i < 64; ++i)
        if (auto* row = rows->getRow (i))
        {
            juce::String text;
            row->getDisplayText (text);
            zindo::fuzz::keep (text.length());

            for (lube::Id property = 1; property <= 51; ++property)
                zindo::fuzz::keep (row->getValue (property).toString().length());
        }
}

void readTree (const core::Ref<stuff::Node>& node, int depth)
{
    if (node == nullptr || depth > 4)
        return;

    node->loadChildren();
    zindo::fuzz::keep (node->getDisplayName().length());

    if (! node->holdsNoRows())
        readRows (node->getRows());

    for (int i = 0; i < node->getNumChildren() && i < 32; ++i)
        readTree (node->getChildAt (i), depth + 1);
}

void runOwnSql (const juce::File& file, const juce::String& sql)
{
    // Nothing beside the file is written: no other database attached, none vacuumed into.
    if (sql.containsIgnoreCase ("vacuum"))
        return;

    sqlite3* connection = nullptr;

    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
    {
        sqlite3_set_authorizer (
            connection,
            [] (void*, int action, const char*, const char*, const char*, const char*) {
                return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
            },
            nullptr);
        // Bounded, as a few statements of a crafted file would be.
        sqlite3_limit (connection, SQLITE_LIMIT_LENGTH, 1 << 20);
        int steps = 0;
        sqlite3_progress_handler (
            connection, 10000, [] (void* count) { return ++*static_cast<int*> (count) > 100 ? 1 : 0; }, &steps);
        sqlite3_exec (connection, sql.toRawUTF8(), nullptr, nullptr, nullptr);
    }

    sqlite3_close (connection);
}
} // namespace

ZINDO_FUZZ_TARGET
{
    static const bool ready = [] {
        juce::MessageManager::getInstance();
        tracks::registerTrackSourceSchemes();
        tracks::registerTrackPropertyNames (*lube::IdRegistry::getInstance());
        tracks_db::registerCollectionModule();
        stuff::setNoticeTeller ([] (const stuff::Notice& notice) { zindo::fuzz::keep (notice.text.length()); });
        return true;
    }();
    zindo::fuzz::keep (ready);

    if (size == 0)
        return 0;

    const auto folder = zindo::fuzz::workFolder ("collection").getChildFile ("c");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto file = folder.getChildFile ("main.zindodb");

    if ((data[0] & 1) == 0)
    {
        if (! file.replaceWithData (data + 1, size - 1))
            return 0;
    }
    else
    {
        {
            tracks_db::CollectionDatabase fresh (file);
            bool firstRun = false;

            if (! fresh.openCollection (firstRun))
                std::abort();
        }

        runOwnSql (file, core::utf8OrLatin1Text (data + 1, size - 1));
    }

    {
        const auto collection = tracks_db::Collection::create (file);

        if (collection != nullptr)
        {
            readTree (collection->getRootNode(), 0);
            readRows (collection->getAlbumsRows());
            readTree (collection->getPrepareNode(), 0);
            readTree (collection->getAutoPlayNode(), 0);

            tracks_db::DockEntries docks;
            collection->getDocks (docks);
            zindo::fuzz::keep (docks.size());

            // The stored texts as patterns, as a smart list's rule hands them to REGEXP.
            auto& database = collection->getCollectionRepository()->getDatabase();
            database.exec ("SELECT count(*) FROM Music WHERE fullpath REGEXP name OR comments REGEXP genre LIMIT 1;");
        }
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
    return 0;
}
