#pragma once

#include "sqlite_wrapper/Database.h"

namespace tracks_db
{

class CollectionDatabase;

/** A connection of its own to an open collection's file, for reads that must not wait for the
    shared connection while it writes (the history's lists, the full check): the file's
    write-ahead log gives each read the state of the last commit before it began. It writes
    nothing (query_only), trusts no schema code, and waits at most 5 s for a busy file. Made
    and used on one thread at a time; it must close before the collection does. Not copyable. */
class CollectionReader : public sqlite_wrapper::Database
{
public:
    /** For the collection's file; not open yet. */
    explicit CollectionReader (const CollectionDatabase& collection);
    ~CollectionReader() override;

    /** Opens beside the collection's connection; false (nothing opened) when that is closed or
        its file has no write-ahead log, so that a reader would stop the writer. */
    bool openBeside (const CollectionDatabase& collection);

protected:
    const char* getVfsName() const override;
    void onOpen() override;

    JUCE_DECLARE_NON_COPYABLE (CollectionReader)
};

} // namespace tracks_db
