#include "tracks-db/CollectionReader.h"

#include "tracks-db/CollectionDatabase.h"

#include <sqlite3.h>

namespace tracks_db
{

CollectionReader::CollectionReader (const CollectionDatabase& collection) : Database (collection.getFile()) {}

CollectionReader::~CollectionReader() { close(); }

bool CollectionReader::openBeside (const CollectionDatabase& collection)
{
    if (! collection.isOpen() || ! collection.allowsReaders() || collection.getFile() != getFile())
        return false;
    return isOpen() || open();
}

// The collection's own layer: its lock on the file is the process's, which this connection
// shares rather than waits for.
const char* CollectionReader::getVfsName() const { return CollectionDatabase::vfsName; }

void CollectionReader::onOpen()
{
    exec ("PRAGMA query_only = ON;");
    sqlite3_busy_timeout (getConnection(), retryLimitMilliseconds);
}

} // namespace tracks_db
