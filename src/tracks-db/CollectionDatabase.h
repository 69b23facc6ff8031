#pragma once

#include <juce_core/juce_core.h>

namespace tracks_db
{

/** The connection to one collection database file, shared (not owned) by the collection
    repository that owns it and by the background work that reads and writes the collection.

    For now only the file and whether the connection is open: the tables and statements come
    with the database layer. Message thread for opening and closing. Not copyable. */
class CollectionDatabase
{
public:
    CollectionDatabase() = default;

    /** Closes the connection. */
    ~CollectionDatabase();

    /** Points the connection at another file; an open connection is closed first and opened
        again on the new file. The same file changes nothing. True unless that reopening
        failed. */
    bool setFile (const juce::File& newFile);

    const juce::File& getFile() const noexcept { return file; }

    /** Opens the connection to the file; false, leaving it closed, without a file. */
    bool open();

    /** Closed already: nothing. */
    void close();

    bool isOpen() const noexcept { return connected; }

private:
    juce::File file;
    bool connected = false;

    JUCE_DECLARE_NON_COPYABLE (CollectionDatabase)
};

} // namespace tracks_db
