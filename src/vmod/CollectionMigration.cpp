#include "vmod/CollectionMigration.h"

#include "settings/RecentlyOpenedSessionsSettings.h"
#include "sqlite_wrapper/Database.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "vmod/CollectionFiles.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/Migration.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>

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

/** A warning alert with two buttons, results 1 and 2, each with its key. */
int choose (const juce::String& title, const juce::String& message, const juce::String& first, const juce::KeyPress& firstKey,
            const juce::String& second, const juce::KeyPress& secondKey, int fallback)
{
    if (choicePresenter())
        return choicePresenter() (title);

#if JUCE_MODAL_LOOPS_PERMITTED
    juce::ignoreUnused (fallback);
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::WarningIcon);
    window.addButton (first, 1, firstKey);
    window.addButton (second, 2, secondKey);

    // The keys answer as the buttons' own keys say: a button with the keyboard focus would take
    // Return for itself, and the first button gets the focus.
    for (int i = 0; i < window.getNumChildComponents(); ++i)
        if (auto* button = dynamic_cast<juce::Button*> (window.getChildComponent (i)))
            button->setWantsKeyboardFocus (false);

    window.centreWithSize (window.getWidth(), window.getHeight());
    return window.runModalLoop();
#else
    juce::ignoreUnused (message, first, firstKey, second, secondKey);
    return fallback;
#endif
}
} // namespace

bool openCollectionFile (const juce::File& file, bool confirmed) { return openCollectionFile (file, confirmed, nullptr); }

namespace
{
/** The failure told once: handed back to a caller that asked for it, else in the alert. */
void reportFailure (CollectionOpenFailure* failure, const juce::File& file, const tracks_db::CollectionRepository::OpenProblemHolder& held,
                    const juce::String& cause = {})
{
    CollectionOpenFailure told { file, {}, {} };
    if (held.hasProblem())
    {
        told.title = held.getProblem().title;
        told.text = held.getProblem().text;
    }
    else
    {
        told.title = TRANS ("Collection opening failed");
        told.text = TRANS ("Could not open") + ": " + file.getFullPathName() + "\n"
                    + (cause.isNotEmpty() ? cause : TRANS ("The file is not a valid collection file, or it may be locked by another process."));
    }

    if (failure != nullptr)
        *failure = told;
    else
        showCollectionOpenFailure (told);
}
} // namespace


bool openCollectionFile (const juce::File& file, bool confirmed, CollectionOpenFailure* failure)
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;

    if (input == nullptr || file == juce::File())
        return false;

    // Asked first, even for the open file: the user asked for a switch.
    if (! confirmed && arePlayersInUse() && ! confirmCollectionSwitch (file))
        return false;

    auto open = input->getValue();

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
            bool replace = false;
            opened = chooseMigratedCollectionFile (getMigratedCollectionFile (file), replace);

            if (opened == juce::File())
                return false;

            const tracks_db::CollectionRepository::OpenProblemHolder held;
            bool closedOpen = false;

            if (replace)
            {
                // The open collection's file is replaced only once nothing has it open any more.
                if (open != nullptr && open->getFile().getFullPathName() == opened.getFullPathName())
                {
                    const auto key = open->getSchemeKey();
                    open = nullptr;
                    input->setValue (nullptr);
                    closedOpen = true;

                    // The views let go of its nodes as they hear of the change, on this thread.
                    const auto stillOpen = [&key]
                    {
                        const auto repository = stuff::findExistingRepository (key);
                        return repository != nullptr && repository->isOpen();
                    };
#if JUCE_MODAL_LOOPS_PERMITTED
                    for (int wait = 0; wait < 40 && stillOpen(); ++wait)
                        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
#endif
                    if (stillOpen())
                    {
                        input->setValue (tracks_db::Collection::create (opened));
                        reportFailure (failure, opened, held, TRANS ("The collection is still in use and cannot be overwritten."));
                        return false;
                    }
                }
            }

            // An overwrite stays beside the old file until its end: a migration that fails or is
            // killed leaves the old collection where it was, whole.
            MigrationFailure why;
            collection = migrateCollection (file, opened, replace, &why);

            if (collection == nullptr)
            {
                // The collection that was open stays the open one, as it is now on the disk.
                if (closedOpen)
                    input->setValue (tracks_db::Collection::create (opened));

                // An older file that cannot be read is named with its line and the reason.
                reportFailure (failure, file, held, why.reason);
                return false;
            }

            // Merged into the open collection: that one stays open, the rows added now among its
            // own (a second collection of the same file put in its place left the views empty).
            if (open != nullptr && open->getFile().getFullPathName() == opened.getFullPathName())
                collection = open;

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
        // The opening's own reason (damage, a later format, a full disk...) is the one told.
        const tracks_db::CollectionRepository::OpenProblemHolder held;
        juce::String cause;
        const auto folder = opened.getParentDirectory();
        errno = 0;
        if (const auto made = folder.createDirectory(); made.wasOk())
            collection = tracks_db::Collection::create (opened);
        else
        {
            const auto reason = sqlite_wrapper::Database::describeFailure (0, errno);
            cause = TRANS ("The folder") + " " + folder.getFullPathName().quoted() + " " + TRANS ("cannot be made") + ": "
                    + (reason.isNotEmpty() ? reason : made.getErrorMessage()) + ".";
        }

        if (collection == nullptr)
        {
            reportFailure (failure, opened, held, cause);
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
    return choose (TRANS ("Zindo collection migration"), TRANS ("The collection storage format has changed in this release."),
                   TRANS ("Migrate Now"), juce::KeyPress (juce::KeyPress::returnKey), TRANS ("Migrate Later"),
                   juce::KeyPress (juce::KeyPress::escapeKey), migrateLater);
}

int OverwriteChoiceWindow::show()
{
    // Escape keeps what is there: the safe answer is the first one here.
    return choose (TRANS ("Zindo collection overwrite"), TRANS ("The target collection already exists."), TRANS ("Merge"),
                   juce::KeyPress (juce::KeyPress::escapeKey), TRANS ("Overwrite"), juce::KeyPress (juce::KeyPress::returnKey), merge);
}

core::Ref<tracks_db::Collection> migrateCollection (const juce::File& older, const juce::File& target, bool replace,
                                                    MigrationFailure* failure)
{
    if (migrationFunction())
        return migrationFunction() (older, target, replace);

    // A target made here for a file that then cannot be migrated is removed again.
    const bool existed = target.existsAsFile();
    auto migration = Migration::create (target, ! replace);

    if (migration == nullptr)
    {
        if (failure != nullptr)
            *failure = { {}, target.getFullPathName() + ": " + TRANS ("the target collection cannot be opened") };
        return nullptr;
    }

    if (! migration->run (older))
    {
        if (failure != nullptr)
            *failure = { migration->getFailedStep(), migration->getFailure() };

        const bool nothingAdded = migration->getCounts().tracksAdded == 0;
        migration = nullptr;

        if (! existed && nothingAdded)
            target.deleteFile();

        return nullptr;
    }

    return migration->getTarget().collection;
}

void setMigrationFunction (MigrationFunction function) { migrationFunction() = std::move (function); }

int askYesNoCancel (const juce::String& title, const juce::String& message)
{
    if (choicePresenter())
        return choicePresenter() (title);

#if JUCE_MODAL_LOOPS_PERMITTED
    juce::AlertWindow window (title, message, juce::MessageBoxIconType::QuestionIcon);
    window.addButton (TRANS ("Yes"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton (TRANS ("No"), 2);
    window.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return window.runModalLoop();
#else
    juce::ignoreUnused (message);
    return 0;
#endif
}

} // namespace vmod
