#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace tracks_db
{
class Collection;
}

namespace settings
{
class RecentlyOpenedSessionsSettings;
}

namespace vmod
{

class Player;

/** ".zindodb", the extension of every collection file. */
juce::String getCollectionFileExtension();
/** "*.zindodb;*.orq;*.vlqx": current collections and the older ones that are migrated first. */
juce::String getOpenCollectionFilter();

/** "collection.zindodb" in the collection folder, or the first free "collection_<n>.zindodb". */
juce::File getDefaultNewCollectionFile();

/** Where an older collection file is migrated to: beside it under its base name with the
    ".zindodb" extension, made unique; but a file inside the application-data folder goes to the
    collection folder, named after its folder relative to the application-data folder (lower
    case, each "/", "\" and blank a "-"), "-" and its base name, made unique. */
juce::File getMigratedCollectionFile (const juce::File& olderFile);

struct CollectionOpenFailure;

/** The "Collection opening failed" alert for the file (through the message box presenter). */
void showCollectionOpenFailure (const juce::File& file);
/** The alert of a failure whose cause is known: its title and text. */
void showCollectionOpenFailure (const CollectionOpenFailure& failure);

/** What the user chooses when the collection cannot be opened at start. */
enum class StartupChoice
{
    withoutCollection = 0,
    retry = 1,
    openAnother = 2,
    createElsewhere = 3
};

/** The one message of a failed start-up: the failure's own title and text, and the buttons
    "Try Again" (Return), "Open Another...", "New Collection..." and "Start Without" (Escape),
    answered as a StartupChoice. Tests answer it through the presenter. Message thread. */
using StartupChoicePresenter = std::function<int (const juce::String& title, const juce::String& text)>;
void setStartupChoicePresenter (StartupChoicePresenter presenter);
StartupChoice askStartupChoice (const juce::String& title, const juce::String& text);

/** The program's list of recently opened collections (null: none is kept). Message thread. */
void setRecentCollections (settings::RecentlyOpenedSessionsSettings* list) noexcept;
settings::RecentlyOpenedSessionsSettings* getRecentCollections() noexcept;
/** The recently opened collection at the position; no file when there is none. */
juce::File getRecentCollectionFile (int position);

/** What a file dialog asks for. */
struct FileChoice
{
    enum class Kind
    {
        open,
        save,
        openSeveral,
        folder
    };

    Kind kind = Kind::open;
    juce::String title;
    juce::File initial;
    juce::String filter;
    bool warnAboutOverwriting = false;
};

/** Answers a file dialog: the chosen files, none when cancelled. */
using FileChooserFunction = std::function<juce::Array<juce::File> (const FileChoice&)>;
/** Tests answer the dialogs here; an empty function restores the platform's dialogs (zenity or
    kdialog when installed, JUCE's own otherwise). */
void setFileChooser (FileChooserFunction chooser);
juce::Array<juce::File> chooseFiles (const FileChoice& choice);

/** A save dialog for a collection ("*.zindodb"); the chosen file with the ".zindodb" extension,
    no file when cancelled. */
juce::File chooseCollectionFileToSave (const juce::File& initial, const juce::String& title, bool warnAboutOverwriting);

/** The target of a new collection, asked until it is not the open collection's file; an existing
    file there is deleted (the dialog asked), a folder gives no file, and so does a cancel. */
juce::File chooseNewCollectionFile (const juce::File& suggested);

/** The target of a migration, asked with the suggestion: an existing file there asks "Merge"
    (the migration goes into it) or "Overwrite" (replace is set: the file is replaced by the
    migrated collection, see migrateCollection); a folder or a cancel gives no file. */
juce::File chooseMigratedCollectionFile (const juce::File& suggested, bool& replace);

/** The desk's deck players in deck order (null where a deck is missing); the desk installs it,
    and without one no deck is in use. */
using DeckPlayersFunction = std::function<std::vector<Player*>()>;
void setDeckPlayersFunction (DeckPlayersFunction function);
/** The desk's deck players (none without the function). */
std::vector<Player*> getDeckPlayers();
/** A collection is open and deck A or B is not free: a switch empties them. */
bool arePlayersInUse();
/** "Open collection : <base name>" with the warning that playback stops and the decks are
    emptied; true when the user agrees. */
bool confirmCollectionSwitch (const juce::File& file);

/** "Open collection...": a file of the open filter, from the most recent collection's place. */
bool openCollection();
/** Opens the recently opened collection at the position (false when there is none). */
bool openRecentCollection (int position);

/** The "Import Files" dialog (several media files, from the Music folder), then importFiles. */
bool importFile();
/** The "Import Directories" dialog (a folder, from the Music folder), then importFiles. */
bool importDirectory();
/** The import filter of the "Import Files" dialog. */
juce::String getImportFilter();

/** The resolution of the open collection's missing tracks, with the user's resolver. */
void resolveAllMissingTracks();

/** Asks for a new collection's file and opens it (the file is created by opening it). */
bool newCollection (const juce::File& suggested);
/** newCollection with the default new collection file as the suggestion. */
bool createCollection();

/** Writes a consistent copy of the collection's file to the target (replacing what is there,
    only once the copy is whole): the queued track changes first, then SQLite's online backup
    from a connection of its own, so that what the record update thread writes meanwhile never
    tears the copy. False when nothing was written. */
bool copyCollectionFile (tracks_db::Collection& collection, const juce::File& target);

/** "Save collection as": asks for a file (".zindodb" appended when missing), copies the open
    collection there and opens the copy; nothing happens on a cancel or for the open file. */
void saveCollectionAs();

/** The start-up opening: the most recent collection when its file exists, else a new default
    collection. When that fails, the user sees why, once, and chooses (askStartupChoice): to try
    the same file again, to open another, to make a new one elsewhere (a cancelled dialog comes
    back to the choice, a failure there is told the same way), or to go on with no collection. */
void openStartupCollection();

/** Imports media files and folders (their media files) into the open collection: the paths,
    in order, dropped onto the collection's root through the program's node command provider.
    False when no collection is open, there is no provider or it gives no command. */
bool importFiles (const juce::Array<juce::File>& files);

/** The collection file operations of the menus and the tool bar, on the program's collection
    input: each writes a trace line ("vmod::CollectionFiles::newCollection"), then runs the
    operation. The opening at start opens the most recent collection (creating its file when it
    does not exist yet) and puts it into the program's collection input, so that loads, sample
    banks and file drops find an open collection. Message thread. */
class CollectionFiles
{
public:
    static void importFiles();
    static void importDirectories();
    static void importPlaylist();
    static void importLibrary();
    static void exportRekordboxXml();
    static void newCollection();
    static void openCollection();
    static void saveCollectionAs();
    static void resolveAllMissingTracks();
    static void backup();
    static void restore();
    /** The full check of the open collection's file, in the background; the user hears the
        result (whole, or the damage and the offer to mend it). Nothing without a collection. */
    static void checkCollection();
    static void openRecentCollection (int index);
    static void showRekordboxExportTutorial();

    /** Opens the first of the recent collections into the program's collection input; false
        when there is none, when it cannot be opened or when the program has no input. */
    static bool openMostRecentCollectionAtStart (const settings::RecentlyOpenedSessionsSettings& recent);
};

} // namespace vmod
