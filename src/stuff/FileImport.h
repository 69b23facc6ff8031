#pragma once

#include "stuff/Command.h"
#include "stuff/Node.h"
#include "stuff/RowsWork.h"
#include "stuff/Uri.h"

#include "core/Ref.h"
#include "lube/FileImporter.h"
#include "vice/ViceThreadWithProgressWindow.h"

namespace stuff
{

class Rows;

/** Fills an import list from file and folder paths on the worker thread of a modal "File
    Import" window with a Cancel button: the list's rows (a lube::FileImporter) scan the paths
    and import each file found. The message manager's lock is held only while the rows change,
    in short slices: never while the folders are scanned nor while the files are read ahead
    (the disk may be slow: a thousand files read under the lock held the window for the whole
    import). */
class FilesImporter : public vice::ViceThreadWithProgressWindow,
                      public lube::FileImporterListener
{
public:
    /** The rows must also be a lube::FileImporter; the paths are borrowed for the run. */
    FilesImporter (const core::Ref<Rows>& rows, const juce::StringArray& paths);
    ~FilesImporter() override;

    void run() override;

    bool collecting (lube::FileImporter* importer, const juce::File& file, int count, float progress) override;
    bool importing (lube::FileImporter* importer, const juce::File& file, int position, int total) override;
    void readingAhead (lube::FileImporter* importer) override;
    bool readAheadDone (lube::FileImporter* importer) override;

private:
    core::Ref<Rows> rows;
    const juce::StringArray& paths;
    MessageLockSlices slices { this };
};

/** The end of an import: exports every row of the import list to the target (createdIds and
    targetIds then hold what the target made and took) and, unless kept, deletes the list. The
    export's failure is the result, the list then left in place. */
std::unique_ptr<lube::CommandResult> transferImportList (Node& importList, const Uri& target, bool keep,
                                                         lube::IdSelection& createdIds, lube::IdSelection& targetIds);

/** "import": makes a new import list (named after the date and time) in the "imports-tracks"
    repository, fills it from the paths (one existing file at once, more behind a window), then
    transfers its rows to the target and deletes the list unless kept. Without a target the
    list stays and the result is 0. */
class ImportFilesRowsCommand : public MoveCommand
{
public:
    ImportFilesRowsCommand (const Uri& target, const juce::StringArray& paths, bool keep);
    ImportFilesRowsCommand (const juce::StringArray& paths, bool keep);

    juce::String getName() const override { return "import"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** The import list made by execute (also after it was deleted from its tree). */
    const core::Ref<Node>& getImportNode() const noexcept { return importNode; }

private:
    const Uri targetUri;
    const juce::StringArray paths;
    const bool keep;
    core::Ref<Node> importNode;
};

/** "routed-import": imports into a route node first (the collection), then transfers the rows
    as they exist there to the target. */
class RoutedImportFilesRowsCommand : public MoveCommand
{
public:
    RoutedImportFilesRowsCommand (const Uri& route, const Uri& target, const juce::StringArray& paths, bool keep);

    juce::String getName() const override { return "routed-import"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    const Uri routeUri;
    const Uri targetUri;
    const juce::StringArray paths;
    const bool keep;
};

} // namespace stuff
