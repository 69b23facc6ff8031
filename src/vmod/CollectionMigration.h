#pragma once

#include "core/Ref.h"
#include "lube/Command.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace tracks_db
{
class Collection;
}

namespace vmod
{

/** The central open: the file becomes the open collection of the program's collection input.

    The open collection's own file answers true and changes nothing. An older collection
    (".orq", ".vlqx", any case) asks the migration choice: "Migrate Now" migrates it into its
    suggested target, "Migrate Later" opens a new default collection and leaves it untouched.
    A ".zindodb" file is opened, a missing one created. Any other name answers false, with no
    message. A file that cannot be opened shows the "Collection opening failed" alert and keeps
    the previous collection and the recent list. An opened file goes to the front of the recent
    list, and a migrated older file leaves it. False also when the program has no input.
    Message thread. */
bool openCollectionFile (const juce::File& file, bool confirmed = false);

/** A choice the user makes in a modal alert with two buttons (results 1 and 2). Tests answer
    it through a presenter (the alert's title); without one the alert is shown modally. */
using ChoicePresenter = std::function<int (const juce::String& title)>;
void setChoicePresenter (ChoicePresenter presenter);

/** "Migrate Now" (1) or "Migrate Later" (2): an older collection was found. */
class MigrationChoiceWindow
{
public:
    enum Result { migrateNow = 1, migrateLater = 2 };
    static int show();
};

/** "Merge" (1) or "Overwrite" (2): the target of a migration exists. */
class OverwriteChoiceWindow
{
public:
    enum Result { merge = 1, overwrite = 2 };
    static int show();
};

/** Migrates an older collection into the target file and gives the new collection, or none
    when the migration fails. So far there is no migration of older formats: it gives none,
    unless a test installs the function that makes the target. */
using MigrationFunction = std::function<core::Ref<tracks_db::Collection> (const juce::File& older, const juce::File& target)>;
core::Ref<tracks_db::Collection> migrateCollection (const juce::File& older, const juce::File& target);
void setMigrationFunction (MigrationFunction function);

/** Backs up the collection file; so far it records its argument in the stand-in log and answers
    "OK": the backup comes with the library import and export. */
class BackupCollectionCommand : public lube::Command
{
public:
    explicit BackupCollectionCommand (const juce::File& collectionFile) : file (collectionFile) {}
    juce::String getName() const override { return "backupCollection"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    juce::File file;
};

/** Restores a backed-up collection and reopens it with openCollectionFile; so far the restored
    file is the one set here (none: nothing is reopened). Answers "OK". */
class RestoreCollectionCommand : public lube::Command
{
public:
    juce::String getName() const override { return "restoreCollection"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    static void setRestoredFile (const juce::File& file);
};

} // namespace vmod
