#include "stuff/FileImport.h"

#include "stuff/ExportRowsCommand.h"
#include "stuff/NodeCommands.h"
#include "stuff/RepositoryRegistry.h"

#include "task/TaskManager.h"

namespace stuff
{

FilesImporter::FilesImporter (const core::Ref<Rows>& importRows, const juce::StringArray& importPaths)
    : vice::ViceThreadWithProgressWindow (juce::translate ("File Import"), true, -1), rows (importRows), paths (importPaths)
{
}

FilesImporter::~FilesImporter() { stopThread (-1); }

void FilesImporter::run()
{
    setStatusMessage (juce::translate ("Scanning Files") + "...");
    setProgress (-1.0);

    // The scan changes no rows: it runs without the lock, which the first import takes.
    if (auto* importer = dynamic_cast<lube::FileImporter*> (rows.get()))
    {
        importer->setListener (this);
        importer->importFiles (paths);
        importer->setListener (nullptr);
    }

    slices.release();
    finishNow();
}

bool FilesImporter::collecting (lube::FileImporter*, const juce::File&, int, float progress)
{
    setProgress (progress);
    return threadShouldExit();
}

void FilesImporter::readingAhead (lube::FileImporter*)
{
    // Reading files takes the disk's time, which the message thread need not wait for.
    slices.release();
}

bool FilesImporter::readAheadDone (lube::FileImporter*)
{
    // Without the lock nothing may be imported.
    return threadShouldExit() || ! slices.hold();
}

bool FilesImporter::importing (lube::FileImporter*, const juce::File& file, int position, int total)
{
    setProgress (total > 0 ? static_cast<double> (position + 1) / total : 1.0);
    setStatusMessage (file.getFileNameWithoutExtension());
    // The lock is given up when its slice runs out, not after every file: taking it again costs
    // a round through the message loop.
    slices.endOfRow();
    return ! slices.hold() || threadShouldExit();
}

//==============================================================================
ImportFilesRowsCommand::ImportFilesRowsCommand (const Uri& target, const juce::StringArray& files, bool keepList)
    : targetUri (target), paths (files), keep (keepList)
{
}

ImportFilesRowsCommand::ImportFilesRowsCommand (const juce::StringArray& files, bool keepList) : paths (files), keep (keepList) {}

std::unique_ptr<lube::CommandResult> transferImportList (Node& importList, const Uri& target, bool keep,
                                                         lube::IdSelection& createdIds, lube::IdSelection& targetIds)
{
    ExportRowsCommand transfer (Uri (importList.getUri(), AllQuery()), target);
    auto transferred = transfer.execute();
    if (transferred == nullptr || transferred->getCode() != 0)
        return transferred;

    createdIds = transfer.getCreatedIds();
    targetIds = transfer.getTargetIds();

    if (keep)
        return transferred;

    return DeleteNodeCommand (importList.getUri(), false, {}).execute();
}

std::unique_ptr<lube::CommandResult> ImportFilesRowsCommand::execute()
{
    auto repository = findRepository ({ "imports-tracks", {} }, true);
    auto root = repository != nullptr ? repository->getRootNode() : nullptr;
    if (root == nullptr)
        return std::make_unique<lube::Status> (10, "OK");

    EmptyReferenceNode list (repository.get());
    list.setCanHaveChildren (false);
    list.rename (juce::Time::getCurrentTime().toString (true, true, true, false));

    CreateNodeCommand create (list, root->getUri());
    auto created = create.execute();
    if (created == nullptr || created->getCode() != 0)
        return created;

    importNode = create.getCreatedNode();
    core::Ref<Rows> rows (importNode->getRows());

    {
        auto* manager = getWorkTaskManager();
        if (manager != nullptr)
            manager->suspendJobs (-1);

        if (paths.size() == 1 && juce::File::isAbsolutePath (paths[0]) && juce::File (paths[0]).existsAsFile())
        {
            if (auto* importer = dynamic_cast<lube::FileImporter*> (rows.get()))
                importer->importFiles (paths);
        }
        else if (rows != nullptr)
        {
            FilesImporter importer (rows, paths);
            importer.runThread (5);
            importer.stopThread (-1);
        }

        if (manager != nullptr)
            manager->resumeJobs();
    }

    if (targetUri.isEmpty())
        return created;

    return transferImportList (*importNode, targetUri, keep, createdIds, targetIds);
}

//==============================================================================
RoutedImportFilesRowsCommand::RoutedImportFilesRowsCommand (const Uri& route, const Uri& target, const juce::StringArray& files, bool keepList)
    : routeUri (route), targetUri (target), paths (files), keep (keepList)
{
}

std::unique_ptr<lube::CommandResult> RoutedImportFilesRowsCommand::execute()
{
    ImportFilesRowsCommand import (routeUri, paths, keep);
    auto imported = import.execute();
    if (imported == nullptr || imported->getCode() != 0)
        return imported;

    flushMessages();

    // In the order of the paths, whatever ids the route gave the tracks before.
    lube::IdSelection created, taken;
    auto result = transferInOrder (routeUri, import.getTargetIds(), targetUri, created, taken);
    if (result != nullptr && result->getCode() == 0)
    {
        createdIds = created;
        targetIds = taken;
    }
    return result;
}

} // namespace stuff
