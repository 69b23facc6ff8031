#pragma once

#include "lube/Index.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace lube
{

class FileImporter;

/** Watches an import and may stop it: each operation answers true to stop. Both answer false
    here. Called on the thread that runs the import. */
class FileImporterListener
{
public:
    virtual ~FileImporterListener() = default;

    /** A file was taken into the list to import; count is the list's length with it, progress
        the estimated share of the search done (0 to 1). Stopping empties the list. */
    virtual bool collecting (FileImporter* importer, const juce::File& file, int count, float progress);

    /** A collected file was offered to the importer (position counted from 0 of total).
        Stopping ends the import with what was imported so far. */
    virtual bool importing (FileImporter* importer, const juce::File& file, int position, int total);

    /** The importer reads the next few files ahead (FileImporter::readAhead): until
        readAheadDone, nothing of the importer's rows changes, so a listener that holds a lock
        for the import may give it up. Nothing here. */
    virtual void readingAhead (FileImporter* importer);

    /** The files read ahead are imported next. Stopping ends the import with what was imported
        so far. False here. */
    virtual bool readAheadDone (FileImporter* importer);
};

/** Imports files dropped on a table or handed over by a command: folders are searched
    recursively, every file the importer's filter accepts is collected, then each is offered to
    importFile. The base accepts nothing and imports nothing. */
class FileImporter
{
public:
    FileImporter() = default;
    virtual ~FileImporter() = default;

    /** Collects the files to import from the paths (files as they are, folders searched with
        the pattern "*", hidden entries skipped, symbolic links followed but never round a loop),
        then imports them in order, a few at a time: the next files are read ahead (readAhead,
        between the listener's readingAhead and readAheadDone), then imported (importFile).
        Answers the number of files that importFile took. A listener that stops the collecting
        leaves nothing imported. */
    virtual int importFiles (const juce::StringArray& paths);

    /** Reads of the file what importFile will take from it (its tags, say), so that importFile
        only adds what was read. Called on the importing thread while the rows do not change
        (a worker may hold no lock meanwhile), for each file before its importFile, in order.
        Nothing here. */
    virtual void readAhead (const juce::File& file);

    /** A hook for the callers that wrap an import (the table editors, the track importers);
        importFiles does not call it. Empty here. */
    virtual void beforeImport (Index expectedCount);

    /** Imports one file: its index, or -1 when the file is not taken (always, here). */
    virtual Index importFile (const juce::File& file);

    /** A hook like beforeImport: the indexes that importFile answered for the files it took.
        Empty here. */
    virtual void afterImport (const std::vector<Index>& imported);

    /** The filter that picks the files to import: here the shared filter described
        "emptyPattern", which accepts no file and no folder. */
    virtual const juce::FileFilter& getFileFilter() const;

    /** The shared filter that accepts nothing, made on first use. */
    static const juce::FileFilter& getEmptyFileFilter();

    /** Not owned; null to watch nothing. */
    void setListener (FileImporterListener* newListener) noexcept { listener = newListener; }
    FileImporterListener* getListener() const noexcept { return listener; }

private:
    /** Step one: the files to import, or nothing when the listener stopped. */
    juce::Array<juce::File> collectFiles (const juce::StringArray& paths);

    FileImporterListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FileImporter)
};

} // namespace lube
