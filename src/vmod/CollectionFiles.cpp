#include "vmod/CollectionFiles.h"
#include "vmod/CollectionBackup.h"

#include "settings/RecentlyOpenedSessionsSettings.h"
#include "stuff/NodeCommandProvider.h"
#include "stuff/Questions.h"
#include "tracks/LibraryCommands.h"
#include "tracks/commands/PlaylistFileCommands.h"
#include "tracks-db/Collection.h"
#include "tracks-db/CollectionRepository.h"
#include "tracks-db/CollectionTracks.h"
#include "trace/Traces.h"
#include "velqa/ui/widgets/CollectionDirectory.h"
#include "vice/FileUtilities.h"
#include "vmod/Alerts.h"
#include "vmod/CollectionInputPort.h"
#include "vmod/CollectionMigration.h"
#include "vmod/MissingTracksEditor.h"
#include "vmod/Player.h"
#include "vmod/RekordboxExport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <sqlite3.h>

namespace vmod
{

juce::String getCollectionFileExtension() { return ".zindodb"; }

juce::String getOpenCollectionFilter() { return "*.zindodb;*.orq;*.vlqx"; }

namespace
{
/** The collection file in the usual place, "collection" with the collections' extension. */
juce::File getUsualCollectionFile()
{
    return velqa::getCollectionDirectory().getChildFile ("collection" + getCollectionFileExtension());
}
} // namespace

juce::File getDefaultNewCollectionFile()
{
    return vice::makeUniqueFile (getUsualCollectionFile());
}

juce::File getMigratedCollectionFile (const juce::File& olderFile)
{
    const auto candidate = olderFile.withFileExtension (getCollectionFileExtension());
    const auto dataFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    if (! candidate.isAChildOf (dataFolder))
        return vice::makeUniqueFile (candidate);

    auto relative = candidate.getParentDirectory().getRelativePathFrom (dataFolder).toLowerCase();
    relative = relative.replaceCharacter ('/', '-').replaceCharacter ('\\', '-').replaceCharacter (' ', '-');

    // Right in the data folder there is no folder part, and no dash before the name.
    if (relative == ".")
        relative.clear();

    const auto name = (relative.isEmpty() ? juce::String() : relative + "-") + candidate.getFileNameWithoutExtension() + getCollectionFileExtension();
    return vice::makeUniqueFile (velqa::getCollectionDirectory().getChildFile (name));
}

namespace
{
void traceCall (const juce::String& operation)
{
    trace::trace (trace::here(), "vmod::CollectionFiles::" + operation);
}

core::Ref<tracks_db::Collection> getOpenCollection()
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    return input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
}
} // namespace

void CollectionFiles::importFiles()
{
    traceCall ("importFiles");
    importFile();
}

void CollectionFiles::importDirectories()
{
    traceCall ("importDirectories");
    importDirectory();
}

void CollectionFiles::importPlaylist()
{
    traceCall ("importPlaylist");

    if (const auto open = getOpenCollection())
        tracks::ImportPlaylistCommand (open->getPlaylistsUri()).execute();
}

void CollectionFiles::importLibrary()
{
    traceCall ("importLibrary");

    if (const auto open = getOpenCollection())
    {
        const auto chosen = chooseFiles ({ FileChoice::Kind::open, TRANS ("Import Third Party Database"),
                                           juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), "*.xml;*.nml" });
        if (! chosen.isEmpty())
            tracks::ImportXmlCollectionCommand (open->getRootUri(), open->getPlaylistsUri(), chosen.getFirst()).execute();
    }
}

void CollectionFiles::exportRekordboxXml()
{
    traceCall ("exportRekordboxXml");
    vmod::exportRekordboxXml();
}

void CollectionFiles::newCollection()
{
    traceCall ("newCollection");
    createCollection();
}

void CollectionFiles::openCollection()
{
    traceCall ("openCollection");
    vmod::openCollection();
}

void CollectionFiles::saveCollectionAs()
{
    traceCall ("saveCollectionAs");
    vmod::saveCollectionAs();
}

void CollectionFiles::resolveAllMissingTracks()
{
    traceCall ("resolveAllMissingTracks");
    vmod::resolveAllMissingTracks();
}

void CollectionFiles::backup()
{
    traceCall ("backup");

    if (const auto open = getOpenCollection())
        BackupCollectionCommand (open->getFile()).execute();
}

void CollectionFiles::restore()
{
    traceCall ("restore");
    RestoreCollectionCommand().execute();
}

void CollectionFiles::checkCollection()
{
    traceCall ("checkCollection");

    if (const auto open = getOpenCollection())
        if (auto* repository = open->getCollectionRepository())
            repository->checkInBackground (true);
}

void CollectionFiles::openRecentCollection (int index)
{
    traceCall ("openRecentCollection " + juce::String (index));
    vmod::openRecentCollection (index);
}

void CollectionFiles::showRekordboxExportTutorial()
{
    traceCall ("showRekordboxExportTutorial");
    runRekordboxSyncTutorial();
}

namespace
{
settings::RecentlyOpenedSessionsSettings*& recentList()
{
    static settings::RecentlyOpenedSessionsSettings* list = nullptr;
    return list;
}
} // namespace

void showCollectionOpenFailure (const juce::File& file)
{
    showMessageBox (TRANS ("Collection opening failed"),
                    TRANS ("Could not open") + ": " + file.getFullPathName() + "\n"
                        + TRANS ("The file is not a valid collection file, or it may be locked by another process."));
}

void showCollectionOpenFailure (const CollectionOpenFailure& failure) { showMessageBox (failure.title, failure.text); }

namespace
{
StartupChoicePresenter& startupChoicePresenter()
{
    static StartupChoicePresenter presenter;
    return presenter;
}
} // namespace

void setStartupChoicePresenter (StartupChoicePresenter presenter) { startupChoicePresenter() = std::move (presenter); }

StartupChoice askStartupChoice (const juce::String& title, const juce::String& text)
{
    int answer = 0;
    if (startupChoicePresenter())
        answer = startupChoicePresenter() (title, text);
    else
    {
#if JUCE_MODAL_LOOPS_PERMITTED
        juce::AlertWindow window (title, text, juce::MessageBoxIconType::WarningIcon);
        window.addButton (TRANS ("Try Again"), (int) StartupChoice::retry, juce::KeyPress (juce::KeyPress::returnKey));
        window.addButton (TRANS ("Open Another") + "...", (int) StartupChoice::openAnother);
        window.addButton (TRANS ("New Collection") + "...", (int) StartupChoice::createElsewhere);
        window.addButton (TRANS ("Start Without"), (int) StartupChoice::withoutCollection, juce::KeyPress (juce::KeyPress::escapeKey));
        answer = window.runModalLoop();
#endif
    }
    return answer >= 1 && answer <= 3 ? (StartupChoice) answer : StartupChoice::withoutCollection;
}

void setRecentCollections (settings::RecentlyOpenedSessionsSettings* list) noexcept { recentList() = list; }

settings::RecentlyOpenedSessionsSettings* getRecentCollections() noexcept { return recentList(); }

juce::File getRecentCollectionFile (int position)
{
    auto* list = recentList();
    return list != nullptr && position >= 0 && position < list->getNumFiles() ? list->getFile (position) : juce::File();
}

namespace
{
FileChooserFunction& fileChooser()
{
    static FileChooserFunction chooser;
    return chooser;
}

juce::File getOpenCollectionFile()
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    const auto open = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
    return open != nullptr ? open->getFile() : juce::File();
}
} // namespace

void setFileChooser (FileChooserFunction chooser) { fileChooser() = std::move (chooser); }

#if JUCE_MODAL_LOOPS_PERMITTED
namespace
{
/** JUCE's own dialog for choosing several files to open, whose file name field also takes a typed
    path.

    JUCE makes that field read-only (the list's choice shows there). Here it takes the keyboard
    when the dialog does (as it opens, and each time its window gets the keyboard back with
    nothing else of it focused), so that a path can be typed at once; a click on it gives it the
    keyboard too. A character typed into the read-only field makes it a field to type a path into;
    Return on an existing file then takes that file and closes the dialog, on a folder shows that
    folder, and Escape cancels. A new choice in the list makes the field the list's again. Until a
    character is typed the field lets Return and Escape through to the dialog's buttons. The trace
    tells the first time the field has the keyboard. Message thread. */
class SeveralFilesDialog : private juce::KeyListener,
                           private juce::FileBrowserListener,
                           private juce::FocusChangeListener
{
public:
    explicit SeveralFilesDialog (const FileChoice& choice)
        : filter (choice.filter.containsNonWhitespaceChars() ? choice.filter : "*", {}, {}),
          browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                       | juce::FileBrowserComponent::canSelectMultipleItems,
                   choice.initial, &filter, nullptr),
          box (choice.title, {}, browser, false, browser.findColour (juce::AlertWindow::backgroundColourId), *this)
    {
        field = findLast<juce::TextEditor> (browser);

        if (field != nullptr)
        {
            field->addKeyListener (this);
            field->onEscapeKey = [this] { box.exitModalState (0); };
        }

        browser.addListener (this);
        juce::Desktop::getInstance().addFocusChangeListener (this);
    }

    ~SeveralFilesDialog() override
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        browser.removeListener (this);

        if (field != nullptr)
            field->removeKeyListener (this);
    }

    /** Shows the dialog until it is closed; the files chosen, none when cancelled. */
    juce::Array<juce::File> run()
    {
        juce::Array<juce::File> chosen;

        if (! box.show())
            return chosen;

        if (typed != juce::File())
            chosen.add (typed);
        else
            for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
                chosen.add (browser.getSelectedFile (i));

        return chosen;
    }

private:
    /** The dialog window, which hands the keyboard it takes to the file field. */
    class Box : public juce::FileChooserDialogBox
    {
    public:
        Box (const juce::String& title, const juce::String& instructions, juce::FileBrowserComponent& browserToShow,
             bool warnAboutOverwriting, juce::Colour background, SeveralFilesDialog& ownerToTell)
            : juce::FileChooserDialogBox (title, instructions, browserToShow, warnAboutOverwriting, background), owner (ownerToTell)
        {
        }

    private:
        void focusGained (FocusChangeType) override
        {
            if (owner.field != nullptr && owner.field->isShowing())
                owner.field->grabKeyboardFocus();
        }

        SeveralFilesDialog& owner;
    };

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        // Only what the read-only field let pass comes here.
        const auto character = key.getTextCharacter();

        if (field == nullptr || ! field->isReadOnly() || character < ' ' || key.getModifiers().isCommandDown()
            || key.getModifiers().isAltDown())
            return false;

        field->setReadOnly (false);
        field->setText ({}, false);
        field->insertTextAtCaret (juce::String::charToString (character));
        field->onReturnKey = [this] { takeTypedPath(); };
        return true;
    }

    void takeTypedPath()
    {
        const auto text = field->getText().trim();

        if (text.isEmpty())
            return;

        const auto file = juce::File::isAbsolutePath (text) ? juce::File (text) : browser.getRoot().getChildFile (text);

        if (file.isDirectory())
        {
            browser.setRoot (file);
            field->setText ({}, false);
        }
        else if (file.existsAsFile())
        {
            typed = file;
            box.exitModalState (1);
        }
    }

    void selectionChanged() override
    {
        // A choice in the list shows in the field, which is the list's again.
        if (field != nullptr && ! field->hasKeyboardFocus (false))
            field->setReadOnly (true);
    }

    void globalFocusChanged (juce::Component* focused) override
    {
        if (! told && focused != nullptr && focused == field.getComponent())
        {
            told = true;
            trace::trace (trace::here(), "file dialog focused");
        }
    }

    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    /** The last component of the type inside the parent: in the browser, its file name field is
        its last text editor. */
    template <class Type>
    static Type* findLast (juce::Component& parent)
    {
        Type* found = nullptr;

        for (auto* child : parent.getChildren())
        {
            if (auto* typedChild = dynamic_cast<Type*> (child))
                found = typedChild;
            else if (auto* deeper = findLast<Type> (*child))
                found = deeper;
        }

        return found;
    }

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    Box box;
    juce::Component::SafePointer<juce::TextEditor> field;
    juce::File typed;
    bool told = false;
};
} // namespace
#endif

juce::Array<juce::File> chooseFiles (const FileChoice& choice)
{
    if (fileChooser())
        return fileChooser() (choice);

    juce::Array<juce::File> chosen;
#if JUCE_MODAL_LOOPS_PERMITTED
    if (juce::FileChooser::isPlatformDialogAvailable())
    {
        juce::FileChooser dialog (choice.title, choice.initial, choice.filter);
        bool ok = false;

        switch (choice.kind)
        {
            case FileChoice::Kind::open: ok = dialog.browseForFileToOpen(); break;
            case FileChoice::Kind::save: ok = dialog.browseForFileToSave (choice.warnAboutOverwriting); break;
            case FileChoice::Kind::openSeveral: ok = dialog.browseForMultipleFilesToOpen(); break;
            case FileChoice::Kind::folder: ok = dialog.browseForDirectory(); break;
        }

        if (ok)
            chosen = dialog.getResults();

        return chosen;
    }

    if (choice.kind == FileChoice::Kind::openSeveral)
        return SeveralFilesDialog (choice).run();

    // The framework's own dialog, as its file chooser makes it without a desktop's dialog.
    using Browser = juce::FileBrowserComponent;
    int flags = 0;

    switch (choice.kind)
    {
        case FileChoice::Kind::open: flags = Browser::openMode | Browser::canSelectFiles; break;
        case FileChoice::Kind::save:
            flags = Browser::saveMode | Browser::canSelectFiles | (choice.warnAboutOverwriting ? Browser::warnAboutOverwriting : 0);
            break;
        case FileChoice::Kind::openSeveral: flags = Browser::openMode | Browser::canSelectFiles | Browser::canSelectMultipleItems; break;
        case FileChoice::Kind::folder: flags = Browser::openMode | Browser::canSelectDirectories; break;
    }

    const bool files = (flags & Browser::canSelectFiles) != 0;
    const auto patterns = choice.filter.containsNonWhitespaceChars() ? choice.filter : juce::String ("*");
    juce::WildcardFileFilter filter (files ? patterns : juce::String(), files ? juce::String() : juce::String ("*"), {});
    Browser browser (flags, choice.initial, &filter, nullptr);
    juce::FileChooserDialogBox dialog (choice.title, {}, browser, (flags & Browser::warnAboutOverwriting) != 0,
                                       browser.findColour (juce::AlertWindow::backgroundColourId), nullptr);

    // The dialog's keyboard goes to its action button once it shows: given to the first
    // component, the folder list above it, Return would open that list and leave the dialog up.
    for (auto* child : dialog.getChildren())
        for (auto* inner : child->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (inner); button != nullptr && button->getButtonText() == browser.getActionVerb())
                button->setExplicitFocusOrder (1);

    if (dialog.show())
        for (int i = 0; i < browser.getNumSelectedFiles(); ++i)
            chosen.add (browser.getSelectedFile (i));
#endif
    return chosen;
}

juce::File chooseCollectionFileToSave (const juce::File& initial, const juce::String& title, bool warnAboutOverwriting)
{
    const auto chosen = chooseFiles ({ FileChoice::Kind::save, title, initial, "*" + getCollectionFileExtension(), warnAboutOverwriting });

    if (chosen.isEmpty() || chosen.getFirst() == juce::File())
        return {};

    return chosen.getFirst().withFileExtension (getCollectionFileExtension());
}

juce::File chooseNewCollectionFile (const juce::File& suggested)
{
    const auto openFile = getOpenCollectionFile();

    for (;;)
    {
        const auto chosen = chooseCollectionFileToSave (suggested, TRANS ("Save new collection to") + "...", true);

        // A cancel ends the command, even with no collection open.
        if (chosen == juce::File())
            return {};

        if (openFile != juce::File() && chosen.getFullPathName() == openFile.getFullPathName())
        {
            showMessageBox (TRANS ("Collection creation aborted"), TRANS ("You can't overwrite the currently opened collection."));
            continue;
        }

        if (chosen.isDirectory())
            return {};

        if (chosen.existsAsFile())
            chosen.deleteFile();

        return chosen;
    }
}

juce::File chooseMigratedCollectionFile (const juce::File& suggested, bool& replace)
{
    replace = false;
    const auto chosen = chooseCollectionFileToSave (suggested, TRANS ("Save migrated collection to") + "...", false);

    if (chosen == juce::File() || chosen.isDirectory())
        return {};

    // Any answer but "Overwrite" keeps the file: the migration merges into it.
    replace = chosen.existsAsFile() && OverwriteChoiceWindow::show() == OverwriteChoiceWindow::overwrite;
    return chosen;
}

namespace
{
DeckPlayersFunction& deckPlayers()
{
    static DeckPlayersFunction function;
    return function;
}
} // namespace

void setDeckPlayersFunction (DeckPlayersFunction function) { deckPlayers() = std::move (function); }

std::vector<Player*> getDeckPlayers() { return deckPlayers() ? deckPlayers()() : std::vector<Player*>(); }

bool arePlayersInUse()
{
    if (getOpenCollection() == nullptr)
        return false;

    // Decks A and B only: C and D are not asked about.
    const auto players = getDeckPlayers();

    for (std::size_t n = 0; n < players.size() && n < 2; ++n)
        if (players[n] != nullptr && ! players[n]->isFree())
            return true;

    return false;
}

bool confirmCollectionSwitch (const juce::File& file)
{
    return stuff::askQuestion ({ TRANS ("Open collection") + " : " + file.getFileNameWithoutExtension(),
                                 "\n" + TRANS ("Audio playback will be stopped and players will be emptied. Are you sure you want to continue?"),
                                 { TRANS ("OK"), TRANS ("Cancel") } })
           == 1;
}

bool openCollection()
{
    const auto chosen = chooseFiles ({ FileChoice::Kind::open, TRANS ("Open collection") + "...", getRecentCollectionFile (0),
                                       getOpenCollectionFilter(), false });

    if (chosen.isEmpty() || chosen.getFirst() == juce::File())
        return false;

    return openCollectionFile (chosen.getFirst(), false);
}

bool openRecentCollection (int position)
{
    const auto file = getRecentCollectionFile (position);
    return file != juce::File() && openCollectionFile (file, false);
}

void resolveAllMissingTracks()
{
    if (const auto open = getOpenCollection())
        open->resolveMissingTracks (std::make_unique<MissingTracksEditor>());
}

juce::String getImportFilter()
{
    return "*.wav;*.aif;*.aiff;*.mp3;*.m4a;*.aac;*.flac;*.ogg;*.mp4;*.wma;*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.avi;*.mpg;*.mpeg;"
           "*.m2v;*.m4v;*.mkv;*.vob;*.flv;*.divx;*.mov;*.webm;*.wmv;*.cdg;*.zindomedia";
}

bool importFile()
{
    const auto chosen = chooseFiles ({ FileChoice::Kind::openSeveral, TRANS ("Import Files"),
                                       juce::File::getSpecialLocation (juce::File::userMusicDirectory), getImportFilter(), false });
    return ! chosen.isEmpty() && importFiles (chosen);
}

bool importDirectory()
{
    const auto chosen = chooseFiles ({ FileChoice::Kind::folder, TRANS ("Import Directories"),
                                       juce::File::getSpecialLocation (juce::File::userMusicDirectory), {}, false });
    return ! chosen.isEmpty() && importFiles (chosen);
}

bool newCollection (const juce::File& suggested)
{
    auto target = chooseNewCollectionFile (suggested);

    if (target == juce::File())
        return false;

    if (target.getFileExtension() != getCollectionFileExtension())
        target = juce::File (target.getFullPathName() + getCollectionFileExtension());

    return openCollectionFile (target, false);
}

bool createCollection() { return newCollection (getDefaultNewCollectionFile()); }

bool copyCollectionFile (tracks_db::Collection& collection, const juce::File& target)
{
    const auto source = collection.getFile();

    if (source == juce::File() || target == juce::File())
        return false;

    auto* repository = collection.getCollectionRepository();

    if (repository == nullptr)
        return false;

    // The collection holds its file alone: the copy is read through its own connection, while
    // the queued track changes are written and the record update thread waits. Tracks not read
    // yet have no change queued, and are not read for the copy.
    auto* tracks = tracks_db::Collection::asCollectionTracks (collection.getLoadedMusicRows());

    if (tracks != nullptr)
        tracks->pauseUpdates();

    // Written beside the target and renamed over it once whole.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    sqlite3* to = nullptr;
    bool copied = false;

    if (sqlite3_open_v2 (temporary.getFile().getFullPathName().toRawUTF8(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
    {
        if (auto* backup = sqlite3_backup_init (to, "main", repository->getDatabase().getConnection(), "main"))
        {
            // One step: one read transaction, so one committed state.
            const int result = sqlite3_backup_step (backup, -1);
            copied = sqlite3_backup_finish (backup) == SQLITE_OK && result == SQLITE_DONE;
        }
    }

    sqlite3_close (to);

    if (tracks != nullptr)
        tracks->resumeUpdates();

    return copied && temporary.overwriteTargetFileWithTemporary();
}

void saveCollectionAs()
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    const auto open = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();

    if (open == nullptr || open->getFile() == juce::File())
        return;

    const auto chosen = chooseFiles ({ FileChoice::Kind::save, TRANS ("Save collection as") + "...",
                                       velqa::getCollectionDirectory(), "*" + getCollectionFileExtension(), true });

    if (chosen.isEmpty() || chosen.getFirst() == juce::File())
        return;

    auto target = chosen.getFirst();

    if (! target.getFileExtension().equalsIgnoreCase (getCollectionFileExtension()))
        target = juce::File (target.getFullPathName() + getCollectionFileExtension());

    if (target.getFullPathName() == open->getFile().getFullPathName())
        return;

    if (arePlayersInUse() && ! confirmCollectionSwitch (target))
        return;

    copyCollectionFile (*open, target);

    if (target.existsAsFile())
        openCollectionFile (target, true);
}

void openStartupCollection()
{
    traceCall ("openStartupCollection");

    // Without the most recent collection (a first start, settings lost, a file gone), a
    // collection kept in the usual place is the user's: it is opened rather than hidden behind
    // a new, empty one beside it.
    const auto recent = getRecentCollectionFile (0);
    const auto usual = getUsualCollectionFile();
    const auto candidate = recent != juce::File() && recent.existsAsFile() ? recent
                         : usual.existsAsFile()                             ? usual
                                                                            : getDefaultNewCollectionFile();

    CollectionOpenFailure failure;
    if (openCollectionFile (candidate, true, &failure))
        return;

    // One message, the failure's own, and a way on from it; nothing is shown on top of it.
    for (;;)
    {
        const auto choice = askStartupChoice (failure.title, failure.text);
        trace::trace (trace::here(), "start-up choice " + juce::String ((int) choice) + " after: " + failure.title);
        juce::File next;

        switch (choice)
        {
            case StartupChoice::withoutCollection: return;
            case StartupChoice::retry: next = failure.file; break;
            case StartupChoice::openAnother:
            {
                const auto chosen = chooseFiles ({ FileChoice::Kind::open, TRANS ("Open collection") + "...", failure.file,
                                                   getOpenCollectionFilter(), false });
                if (! chosen.isEmpty())
                    next = chosen.getFirst();
                break;
            }
            case StartupChoice::createElsewhere:
                next = chooseNewCollectionFile (getDefaultNewCollectionFile());
                if (next != juce::File() && next.getFileExtension() != getCollectionFileExtension())
                    next = juce::File (next.getFullPathName() + getCollectionFileExtension());
                break;
        }

        // A cancelled dialog comes back to the choice, with the same message.
        if (next == juce::File())
            continue;

        if (openCollectionFile (next, true, &failure))
            return;
    }
}

bool importFiles (const juce::Array<juce::File>& files)
{
    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;
    const auto collection = input != nullptr ? input->getValue() : core::Ref<tracks_db::Collection>();
    auto* provider = stuff::getNodeCommandProvider();

    if (collection == nullptr || collection->getFile() == juce::File() || provider == nullptr)
        return false;

    juce::StringArray paths;

    for (const auto& file : files)
        paths.add (file.getFullPathName());

    auto command = provider->createCommand (collection->getRootUri(), paths);

    if (command == nullptr)
        return false;

    // The outcome shows in the collection; the status is not kept.
    command->execute();
    return true;
}

bool CollectionFiles::openMostRecentCollectionAtStart (const settings::RecentlyOpenedSessionsSettings& recent)
{
    traceCall ("openMostRecentCollectionAtStart");

    const auto& hooks = getCollectionInputHooks();
    auto* input = hooks.get != nullptr ? hooks.get() : nullptr;

    if (input == nullptr || recent.getNumFiles() == 0)
        return false;

    const auto file = recent.getFile (0);

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    auto collection = tracks_db::Collection::create (file);

    if (collection == nullptr)
        return false;

    input->setValue (collection);
    return true;
}

} // namespace vmod
