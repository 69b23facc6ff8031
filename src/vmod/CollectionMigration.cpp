#include "vmod/CollectionMigration.h"

#include "core/StandInLog.h"
#include "settings/RecentlyOpenedSessionsSettings.h"
#include "tracks-db/Collection.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vmod
{
namespace
{
ChoicePresenter& choicePresenter()
{
    static ChoicePresenter presenter;
    return presenter;
}

MigrationFunction& migrationFunction()
{
    static MigrationFunction function;
    return function;
}

juce::File& restoredFile()
{
    static juce::File file;
    return file;
}

int choose (const juce::String& title, const juce::String& message, const juce::String& first, const juce::String& second)
{
    if (choicePresenter())
        return choicePresenter() (title);

#if JUCE_MODAL_LOOPS_PERMITTED
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::QuestionIcon);
    window.addButton (first, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (second, 2, juce::KeyPress (juce::KeyPress::escapeKey));
    return window.runModalLoop();
#else
    juce::ignoreUnused (message, first, second);
    return 2;
#endif
}
} // namespace

bool openCollectionFile (const juce::File& file, bool confirmed)
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;

    if (input == nullptr || file == juce::File())
        return false;

    // Asked first, even for the open file: the user asked for a switch.
    if (! confirmed && arePlayersInUse() && ! confirmCollectionSwitch (file))
        return false;

    const auto open = input->getValue();

    // One path, one file: case counts on Linux.
    if (open != nullptr && open->getFile() != juce::File() && open->getFile().getFullPathName() == file.getFullPathName())
        return true;

    const auto extension = file.getFileExtension().toLowerCase();
    core::Ref<tracks_db::Collection> collection;
    juce::File opened = file;
    juce::File migrated;

    if (extension == ".orq" || extension == ".vlqx")
    {
        const int choice = MigrationChoiceWindow::show();

        if (choice == 1)
        {
            opened = chooseMigratedCollectionFile (getMigratedCollectionFile (file));

            if (opened == juce::File())
                return false;

            collection = migrateCollection (file, opened);

            if (collection == nullptr)
            {
                showCollectionOpenFailure (file);
                return false;
            }

            migrated = file;
        }
        else if (choice == 2)
        {
            opened = getDefaultNewCollectionFile();
        }
        else
        {
            return false;
        }
    }
    else if (extension != getCollectionFileExtension())
    {
        return false;
    }

    if (collection == nullptr)
    {
        if (opened.getParentDirectory().createDirectory())
            collection = tracks_db::Collection::create (opened);

        if (collection == nullptr)
        {
            showCollectionOpenFailure (opened);
            return false;
        }
    }

    if (auto* recent = getRecentCollections())
    {
        if (migrated != juce::File())
            recent->removeFile (migrated);

        recent->addFile (opened);
    }

    input->setValue (collection);
    return true;
}

void setChoicePresenter (ChoicePresenter presenter) { choicePresenter() = std::move (presenter); }

int MigrationChoiceWindow::show()
{
    return choose (TRANS ("Migrate Collection"), TRANS ("An older collection was found."), TRANS ("Migrate Now"), TRANS ("Migrate Later"));
}

int OverwriteChoiceWindow::show()
{
    return choose (TRANS ("Collection Exists"), TRANS ("The target collection exists already."), TRANS ("Merge"), TRANS ("Overwrite"));
}

core::Ref<tracks_db::Collection> migrateCollection (const juce::File& older, const juce::File& target)
{
    core::logStandInCall ("vmod::migrateCollection " + older.getFileName() + " " + target.getFileName());
    return migrationFunction() ? migrationFunction() (older, target) : core::Ref<tracks_db::Collection>();
}

void setMigrationFunction (MigrationFunction function) { migrationFunction() = std::move (function); }

std::unique_ptr<lube::CommandResult> BackupCollectionCommand::execute()
{
    core::logStandInCall ("vmod::BackupCollectionCommand " + file.getFullPathName());
    return std::make_unique<lube::Status> (0, "OK");
}

void RestoreCollectionCommand::setRestoredFile (const juce::File& file) { restoredFile() = file; }

std::unique_ptr<lube::CommandResult> RestoreCollectionCommand::execute()
{
    core::logStandInCall ("vmod::RestoreCollectionCommand");

    if (restoredFile() != juce::File())
        openCollectionFile (restoredFile());

    return std::make_unique<lube::Status> (0, "OK");
}

} // namespace vmod
