#include "vmod/TracksCommandProvider.h"

#include "vmod/AutoPlayController.h"
#include "vmod/TrackContextCommands.h"
#include "vmod/TrackMaintenanceCommands.h"

#include "lube/CommandPopupMenu.h"
#include "stuff/Repository.h"
#include "stuff/RepositoryRegistry.h"
#include "stuff/RowsCommands.h"
#include "tracks-db/RepositorySchemes.h"
#include "tracks-db/commands/CollectionTrackCommands.h"
#include "tracks/commands/TrackTypeCommands.h"

namespace vmod
{

namespace
{
/** The address lies at or below the database path: same scheme, and the path (made absolute
    by its repository when that is open) starts with all the path's components. */
bool liesWithin (const stuff::Uri& uri, const juce::String& path)
{
    if (uri.getScheme() != tracks_db::databaseTracksScheme)
        return false;

    const stuff::Uri pattern (stuff::RepositoryRoot { tracks_db::databaseTracksScheme, uri.getAuthority() }, stuff::Path (path));

    if (const auto repository = stuff::findExistingRepository (uri.getRoot()))
        return stuff::Uri (uri.getRoot(), repository->canonicalPath (uri.getPath())).isWithin (pattern, false);

    return uri.isWithin (pattern, false);
}

/** Which blocks a menu of one kind of list takes. */
enum class Transfer
{
    plain,
    routed
};

/** Composes one menu from the shared blocks. */
struct MenuOf
{
    lube::CommandPopupMenu& menu;
    const stuff::Uri& uri;
    TrackSelection selection { uri };
    const bool single = selection.getCount() == 1;

    bool missing() { return selection.isSingleMissing(); }

    void separator() { menu.addSeparator(); }

    void load()
    {
        if (! single)
            return;

        addLoadPlayerABItems (menu, uri, ! missing());
        addLoadDeckCDItems (menu, uri, ! missing());
        separator();
    }

    void analysis() { addAnalysisItems (menu, uri, selection); }

    void reloadTags()
    {
        menu.addCommand (juce::translate ("Reload Tags"), std::make_unique<ReloadTracksTagCommand> (uri), ! missing());
    }

    void reveal()
    {
        if (single)
            tracks::addShowLocationItem (menu, uri, ! missing());
    }

    void relocation (bool samples)
    {
        if (single)
        {
            reveal();
            menu.addCommand (juce::translate ("Relocate"), createRelocateCommand (uri), true);
            return;
        }

        menu.addCommand (juce::translate (samples ? "Resolve Missing Samples" : "Resolve Missing Tracks") + "...",
                         createResolveMissingCommand (uri), true);
    }

    void transfers (Transfer kind, bool prepare, bool autoplay)
    {
        const TransferFactory factory = kind == Transfer::plain ? &createExportCommand : &createRoutedExportCommand;
        addPlaylistSubmenu (menu, uri, factory);
        addSampleBankSubmenu (menu, uri, factory);
        addNewSampleBankItem (menu, uri);
        addNewPlaylistItem (menu, uri);

        if (prepare)
            addPrepareItem (menu, uri, ! missing(), factory);
        if (autoplay)
            addAutoplayItem (menu, uri, ! missing(), factory);
    }

    void sampleType() { addSampleTypeItems (menu, uri, single); }

    void removeRows (const char* text) { menu.addCommand (juce::translate (text), std::make_unique<stuff::RemoveRowsCommand> (uri), true); }

    void removeFromCollection()
    {
        menu.addCommand (juce::translate ("Remove from collection"), std::make_unique<tracks::RemoveReferenceTracksCommand> (uri, 0u), true);
    }

    void rekordbox() { menu.addCommand (juce::translate ("rekordbox sync"), std::make_unique<RkbSyncCommand>(), true); }

    void resetPlayed()
    {
        menu.addCommand (juce::translate ("Reset Played State"), std::make_unique<ResetPlayedStatusCommand> (uri), true);
    }

    void autoplayItems()
    {
        if (AutoPlayController::isActive())
        {
            auto* controller = AutoPlayController::getInstanceWithoutCreating();
            const bool canStart = controller != nullptr && controller->readyInput.getValue();
            menu.addCommand (juce::translate ("Autoplay"), std::make_unique<tracks_db::AutoBlendTrackCommand> (controller, uri, 0),
                             ! missing() && canStart);
            return;
        }

        auto* controller = AutoPlayController::getInstance();
        menu.addCommand (juce::translate ("Autoplay in Player A"), std::make_unique<tracks_db::AutoBlendTrackCommand> (controller, uri, 1),
                         ! missing());
        menu.addCommand (juce::translate ("Autoplay in Player B"), std::make_unique<tracks_db::AutoBlendTrackCommand> (controller, uri, 2),
                         ! missing());
    }
};

} // namespace

//==============================================================================
bool SingleTracksCommandProvider::fillMenu (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    if (! recognises (rows))
        return false;

    addCommands (menu, rows);
    return true;
}

std::unique_ptr<lube::Command> SingleTracksCommandProvider::getKeyCommand (const stuff::Uri& rows, const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto modifiers = key.getModifiers();

    if ((code != juce::KeyPress::deleteKey && code != juce::KeyPress::backspaceKey) || modifiers.isShiftDown() || modifiers.isAltDown()
        || ! recognises (rows))
        return nullptr;

    return createRemoveCommand (rows, (std::uint32_t) modifiers.getRawFlags());
}

std::unique_ptr<lube::Command> SingleTracksCommandProvider::createRemoveCommand (const stuff::Uri&, std::uint32_t)
{
    return nullptr;
}

//==============================================================================
bool PlaylistTracksCommandProvider::recognises (const stuff::Uri& rows) const { return liesWithin (rows, "/Playlists/"); }

void PlaylistTracksCommandProvider::addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    MenuOf m { menu, rows };
    m.load();
    m.analysis();
    m.reloadTags();
    m.separator();
    m.transfers (Transfer::plain, true, true);
    m.separator();
    m.sampleType();
    m.separator();
    m.relocation (false);
    m.separator();
    m.removeRows ("Remove from Playlist");
    m.removeFromCollection();
    m.separator();
    m.rekordbox();
}

//==============================================================================
bool SampleTracksCommandProvider::recognises (const stuff::Uri& rows) const { return liesWithin (rows, "/SampleBanks/"); }

void SampleTracksCommandProvider::addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    MenuOf m { menu, rows };
    m.load();
    m.analysis();
    m.transfers (Transfer::plain, true, true);
    m.separator();
    m.sampleType();
    m.separator();
    m.relocation (true);
    m.separator();
    m.removeRows ("Remove from Sample Bank");
    m.removeFromCollection();
    m.separator();
    m.rekordbox();
}

//==============================================================================
bool SmartPlaylistTracksCommandProvider::recognises (const stuff::Uri& rows) const { return liesWithin (rows, "/Smartlists/"); }

void SmartPlaylistTracksCommandProvider::addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    MenuOf m { menu, rows };
    m.load();
    m.analysis();
    m.reloadTags();
    m.separator();
    m.transfers (Transfer::plain, true, true);
    m.separator();
    m.sampleType();
    m.separator();
    m.relocation (false);
    m.separator();
    m.removeFromCollection();
    m.separator();
    m.rekordbox();
}

std::unique_ptr<lube::Command> SmartPlaylistTracksCommandProvider::createRemoveCommand (const stuff::Uri& rows, std::uint32_t modifierKeys)
{
    return std::make_unique<tracks::RemoveReferenceTracksCommand> (rows, modifierKeys);
}

//==============================================================================
bool CollectionTracksCommandProvider::recognises (const stuff::Uri& rows) const { return liesWithin (rows, "/Music/"); }

void CollectionTracksCommandProvider::addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    MenuOf m { menu, rows };
    m.load();
    m.analysis();
    m.reloadTags();
    m.separator();
    m.transfers (Transfer::plain, true, true);
    m.separator();
    m.sampleType();
    m.separator();
    m.relocation (false);
    m.separator();
    // A menu's click is a right-button one: the removal asks as for a plain Delete.
    menu.addCommand (juce::translate ("Remove from collection"),
                     std::make_unique<RemoveTracksCommand> (rows, (std::uint32_t) juce::ModifierKeys::rightButtonModifier), true);
    m.separator();
    m.rekordbox();
    addShareItems (menu, rows, m.single);
}

std::unique_ptr<lube::Command> CollectionTracksCommandProvider::createRemoveCommand (const stuff::Uri& rows, std::uint32_t modifierKeys)
{
    return std::make_unique<RemoveTracksCommand> (rows, modifierKeys);
}

//==============================================================================
bool AutoTracksCommandProvider::recognises (const stuff::Uri& rows) const { return rows.getScheme() == tracks_db::autoTracksScheme; }

void AutoTracksCommandProvider::addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    MenuOf m { menu, rows };
    m.load();
    m.analysis();
    m.reloadTags();
    m.separator();
    m.reveal();
    m.separator();
    m.transfers (Transfer::plain, false, false);
    m.separator();
    m.removeRows ("Remove from Autoplay");
    m.removeFromCollection();
    m.separator();
    m.sampleType();
    m.separator();
    m.resetPlayed();
    menu.addCommand (juce::translate ("Duplicate"), std::make_unique<stuff::DuplicateRowsCommand> (rows), ! m.missing());
    m.separator();
    m.autoplayItems();
}

//==============================================================================
bool PrepareTracksCommandProvider::recognises (const stuff::Uri& rows) const { return rows.getScheme() == tracks_db::prepareTracksScheme; }

void PrepareTracksCommandProvider::addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    MenuOf m { menu, rows };
    m.load();
    m.analysis();
    m.reloadTags();
    m.separator();
    m.transfers (Transfer::plain, false, true);
    m.separator();
    m.sampleType();
    m.separator();
    m.relocation (false);
    m.separator();
    m.removeRows ("Remove from Prepare");
    m.removeFromCollection();
    m.separator();
    m.resetPlayed();
}

//==============================================================================
bool HistoryTracksCommandProvider::recognises (const stuff::Uri& rows) const { return liesWithin (rows, "/History/"); }

void HistoryTracksCommandProvider::addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    MenuOf m { menu, rows };
    m.load();
    m.analysis();
    m.reloadTags();
    m.separator();
    m.reveal();
    m.separator();
    m.transfers (Transfer::plain, true, true);
    m.separator();
    m.sampleType();
    m.separator();
    m.removeRows ("Remove from History");
    m.removeFromCollection();
}

//==============================================================================
bool OutsideTracksCommandProvider::recognises (const stuff::Uri& rows) const { return rows.getScheme() == scheme; }

void OutsideTracksCommandProvider::addCommands (lube::CommandPopupMenu& menu, const stuff::Uri& rows)
{
    MenuOf m { menu, rows };
    m.load();
    addCollectionTracksItem (menu, rows, true, &createImportAsTrackCommand);
    addCollectionSamplesItem (menu, rows, true, &createImportAsSampleCommand);
    m.transfers (Transfer::routed, true, true);
    m.reveal();
}

//==============================================================================
ITunesTracksCommandProvider::ITunesTracksCommandProvider() : OutsideTracksCommandProvider (tracks_db::itunesTracksScheme) {}
FileTracksCommandProvider::FileTracksCommandProvider() : OutsideTracksCommandProvider (tracks_db::fileTracksScheme) {}
RemoteTracksCommandProvider::RemoteTracksCommandProvider() : OutsideTracksCommandProvider (tracks_db::remoteTracksScheme) {}

TracksCommandProvider::TracksCommandProvider()
{
    addProvider (std::make_unique<PlaylistTracksCommandProvider>());
    addProvider (std::make_unique<SampleTracksCommandProvider>());
    addProvider (std::make_unique<SmartPlaylistTracksCommandProvider>());
    addProvider (std::make_unique<CollectionTracksCommandProvider>());
    addProvider (std::make_unique<AutoTracksCommandProvider>());
    addProvider (std::make_unique<PrepareTracksCommandProvider>());
    addProvider (std::make_unique<HistoryTracksCommandProvider>());
    addProvider (std::make_unique<ITunesTracksCommandProvider>());
    addProvider (std::make_unique<FileTracksCommandProvider>());
    addProvider (std::make_unique<RemoteTracksCommandProvider>());
}

} // namespace vmod
