#pragma once

#include "core/Ref.h"
#include "lube/Command.h"
#include "stuff/Rows.h"
#include "stuff/Uri.h"

#include <memory>

namespace lube
{
class CommandPopupMenu;
}

namespace vmod
{

/** The selected rows of one address, described for one menu and discarded with it. The
    address is borrowed: it must outlive the description. Message thread. */
class TrackSelection
{
public:
    explicit TrackSelection (const stuff::Uri& selection);

    /** False unless exactly one row is selected; otherwise, on the first call, checks that
        track's file on disk (which refreshes its missing mark) and keeps whether it is missing. */
    bool isSingleMissing();

    /** Exactly one row, whose collection track's analysis is queued or running. */
    bool isSingleBeingAnalysed() const;

    const stuff::Uri& getUri() const noexcept { return uri; }
    stuff::Rows* getRows() const noexcept { return rows.get(); }
    int getCount() const noexcept { return count; }

private:
    bool missing = false;
    bool missingKnown = false;
    const stuff::Uri& uri;
    core::Ref<stuff::Rows> rows;
    int count = 0;
};

/** Makes the command that brings the selection into a target list. */
using TransferFactory = std::unique_ptr<lube::Command> (*) (const stuff::Uri& selection, const stuff::Uri& target);

/** "transfer": the rows copied into the target list. */
std::unique_ptr<lube::Command> createExportCommand (const stuff::Uri& selection, const stuff::Uri& target);
/** "routed-transfer": rows from outside the collection, imported into it on their way. */
std::unique_ptr<lube::Command> createRoutedExportCommand (const stuff::Uri& selection, const stuff::Uri& target);
/** "import-and-set-tracks-type" as tracks (0) or as samples (1). */
std::unique_ptr<lube::Command> createImportAsTrackCommand (const stuff::Uri& selection, const stuff::Uri& target);
std::unique_ptr<lube::Command> createImportAsSampleCommand (const stuff::Uri& selection, const stuff::Uri& target);

//==============================================================================
// The builders of the track menus. Each appends its item or sub-menu at the end of the menu,
// which owns the commands (sub-menus' included). A factory that is not installed leaves an
// item that does nothing. They expect an open collection: without one, the items that need its
// lists are added without a command.

/** "Load in Player A" and "Load in Player B" (decks 0 and 1), enabled when asked and automatic
    playback is not active. */
void addLoadPlayerABItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled);
/** With four decks only: per line C then D, "Load in Player C/D" when it shows a deck, else the
    sub-menu "Load in Sampler C/D" with "Pad 1" to "Pad 8". */
void addLoadDeckCDItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled);
/** "Cancel Analysis" while the one track is queued or analysed, else the "Analyze" sub-menu. */
void addAnalysisItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, TrackSelection& description);
/** "Add to Playlist": the collection's playlists, folders first and in natural order. */
void addPlaylistSubmenu (lube::CommandPopupMenu& menu, const stuff::Uri& selection, TransferFactory factory);
/** "Add to Sample Bank": the collection's banks in their own order. */
void addSampleBankSubmenu (lube::CommandPopupMenu& menu, const stuff::Uri& selection, TransferFactory factory);
void addNewSampleBankItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection);
void addNewPlaylistItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection);
void addPrepareItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled, TransferFactory factory);
void addAutoplayItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled, TransferFactory factory);
void addCollectionTracksItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled, TransferFactory factory);
void addCollectionSamplesItem (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool enabled, TransferFactory factory);
/** "Set as Sample" / "Set as Track" for one row, "Set as Samples" and "Set as Tracks" for several. */
void addSampleTypeItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool single);
/** For one recording: "Share on <service>" for one target, the "Share..." sub-menu for several. */
void addShareItems (lube::CommandPopupMenu& menu, const stuff::Uri& selection, bool single);

/** "Relocate": the one track to the file the user chooses. */
std::unique_ptr<lube::Command> createRelocateCommand (const stuff::Uri& selection);
/** The missing tracks resolver over the selection. */
std::unique_ptr<lube::Command> createResolveMissingCommand (const stuff::Uri& selection);
/** The same for every track of the list at the address. */
std::unique_ptr<lube::Command> createResolveAllMissingCommand (const stuff::Uri& list);
/** The share of the recording on the service, with the history list of its session when known. */
std::unique_ptr<lube::Command> createShareOnCommand (const stuff::Uri& selection, const juce::String& serviceName);
/** "setProps" of "isSample" on every selected row. */
std::unique_ptr<lube::Command> createSampleTypeCommand (const stuff::Uri& selection, bool isSample);

/** Natural comparison: runs of digits compare as numbers (the shorter run first, so leading
    zeros count), other runs ignoring case. Negative, zero or positive. */
int compareNatural (const juce::String& a, const juce::String& b);

} // namespace vmod
