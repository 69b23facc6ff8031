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
    (".orq", ".vlqx", any case) asks the migration choice: "Migrate Now" migrates it into the
    target the user chooses (an existing one asks "Merge" or "Overwrite"), "Migrate Later" opens
    a new default collection and leaves it untouched. An overwritten file, the open collection's
    too once it is closed, is set aside while the migration runs and deleted once the new file
    is there; a migration that leaves no file (an older file that cannot be read) puts it back
    whole, and the collection that was open is opened again.
    A ".zindodb" file is opened, a missing one created. Any other name answers false, with no
    message. A file that cannot be opened shows one alert, with the true cause when it is known
    (a damaged file and the copy kept of it, a full disk, no permission...), and keeps the
    previous collection and the recent list. An opened file goes to the front of the recent
    list, and a migrated older file leaves it. False also when the program has no input.
    Message thread. */
bool openCollectionFile (const juce::File& file, bool confirmed = false);

/** Why a collection file could not be opened, as the user is told it: the file, a title
    ("The collection is damaged", "Collection opening failed"...) and the whole text (what
    happened, what was kept, what to do). */
struct CollectionOpenFailure
{
    juce::File file;
    juce::String title;
    juce::String text;
};

/** openCollectionFile that, given somewhere to put it, hands back why the file could not be
    opened instead of showing it: the caller shows it once, with its own choices. Without one
    the failure is shown in the "Collection opening failed" alert. */
bool openCollectionFile (const juce::File& file, bool confirmed, CollectionOpenFailure* failure);

/** A choice the user makes in a modal alert with two or three buttons (results 1 and 2; 0 for Cancel). Tests answer
    it through a presenter (the alert's title); without one the alert is shown modally. */
using ChoicePresenter = std::function<int (const juce::String& title)>;
void setChoicePresenter (ChoicePresenter presenter);

/** "Zindo collection migration": "Migrate Now" (1, Return) or "Migrate Later" (2, Escape). */
class MigrationChoiceWindow
{
public:
    enum Result { migrateNow = 1, migrateLater = 2 };
    static int show();
};

/** "Zindo collection overwrite": "Merge" (1, Escape) or "Overwrite" (2, Return). */
class OverwriteChoiceWindow
{
public:
    enum Result { merge = 1, overwrite = 2 };
    static int show();
};

/** Why a migration gave no collection: the step that failed and what it found ("FILE:LINE:
    COLUMN: reason" for an older file that cannot be read). */
struct MigrationFailure
{
    juce::String step;
    juce::String reason;
};

/** Migrates an older collection into the target file (vmod::Migration, its steps behind their
    windows) and gives the new collection, or none when the migration fails, with why when
    asked. With replace, an existing target is not merged into: the migration makes a new
    collection beside it, renamed over it at the end (until then the target stays whole). A
    test may install the function that makes the target instead. */
using MigrationFunction
    = std::function<core::Ref<tracks_db::Collection> (const juce::File& older, const juce::File& target, bool replace)>;
core::Ref<tracks_db::Collection> migrateCollection (const juce::File& older, const juce::File& target, bool replace = false,
                                                    MigrationFailure* failure = nullptr);
void setMigrationFunction (MigrationFunction function);

/** A question with the buttons "Yes" (1), "No" (2) and "Cancel" (0), answered through the
    choice presenter when one is set. */
int askYesNoCancel (const juce::String& title, const juce::String& message);

} // namespace vmod
