#include "tracks-db/missing/MissingTrackSteps.h"

#include "lube/types/IdSelection.h"
#include "stuff/Node.h"
#include "stuff/NodeRows.h"
#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "tracks-db/CollectionTrack.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks-db/missing/TrackRelocation.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tracks_db
{

namespace
{
juce::String titled (const char* title) { return juce::translate (title) + "..."; }

core::Ref<stuff::Rows> rowsAt (const stuff::Uri& address)
{
    return address.isEmpty() ? core::Ref<stuff::Rows>() : stuff::findRows (address, true);
}

// Status kind 2: the track failed in the sandbox (its file could not be opened safely).
constexpr std::int32_t missingFlag = 1, sandboxFailureFlag = 2;
} // namespace

core::Ref<stuff::Rows> toCollectionRows (const core::Ref<stuff::Rows>& collectionRows, const core::Ref<stuff::Rows>& rows)
{
    if (rows == nullptr || rows->getSize() == 0 || dynamic_cast<CollectionTrack*> (rows->getRow (0)) != nullptr)
        return rows;

    auto* collection = dynamic_cast<stuff::NodeRows*> (collectionRows.get());
    if (collection == nullptr)
        return {};

    lube::IdSelection ids;
    for (int i = 0; i < rows->getSize(); ++i)
        if (auto* track = dynamic_cast<tracks::Track*> (rows->getRow (i)))
            if (const auto* source = track->getSourceTrack())
                ids.add (source->getId());

    stuff::Uri selected;
    collection->selectIds (selected, ids);
    return rowsAt (selected);
}

//==============================================================================
LibraryStep::LibraryStep (const juce::String& title, bool showWindow, const stuff::Uri& library)
    : vice::Step (title, showWindow), libraryUri (library)
{
}

core::Ref<stuff::Rows> LibraryStep::getLibraryRows() const { return rowsAt (libraryUri); }

LibraryTrackStep::LibraryTrackStep (const juce::String& title, bool showWindow, const stuff::Uri& library, const stuff::Uri& track)
    : LibraryStep (title, showWindow, library), trackUri (track)
{
}

LibraryTracksStep::LibraryTracksStep (const juce::String& title, bool showWindow, const stuff::Uri& library, const stuff::Uri& tracks)
    : LibraryStep (title, showWindow, library), tracksUri (tracks)
{
}

LibraryNodeStep::LibraryNodeStep (const juce::String& title, bool showWindow, const stuff::Uri& library, const stuff::Uri& list)
    : LibraryStep (title, showWindow, library), listUri (list)
{
}

//==============================================================================
RelocateTrackStep::RelocateTrackStep (const stuff::Uri& library, const stuff::Uri& track)
    : LibraryTrackStep (titled ("Relocating Track"), false, library, track)
{
}

bool RelocateTrackStep::perform (vice::ProgressReporter&)
{
    // The address must name one track: relocating several at once would give them one file.
    auto rows = rowsAt (trackUri);
    auto* track = rows != nullptr && rows->getSize() == 1 ? dynamic_cast<tracks::Track*> (rows->getRow (0)) : nullptr;
    if (track == nullptr)
        return false;

    core::Ref<stuff::Row> held (track);
    checkTrackAvailability (*track);
    if (! hasTrackStatusFlag (*track, missingFlag) && ! hasTrackStatusFlag (*track, sandboxFailureFlag))
    {
        stuff::tellUser ({ juce::translate ("Track Relocation Error"),
                           juce::translate ("The track is not missing. It cannot be relocated.") });
        return false;
    }

    auto library = getLibraryRows();
    if (library == nullptr)
        return false;

    const auto path = track->getValue (tracks::TrackPropertyIds::fullpath).toString();
    if (! relocateTrack (*library, *track, path))
        return false;

    setAvailabilityStatus (*track, false, false);
    return true;
}

CheckMissingLibraryTracksStep::CheckMissingLibraryTracksStep (const stuff::Uri& library)
    : LibraryStep (titled ("Checking missing collection tracks"), true, library)
{
}

bool CheckMissingLibraryTracksStep::perform (vice::ProgressReporter& reporter)
{
    findMissingTracks (getLibraryRows(), reporter);
    return true;
}

ResolveMissingTracksStep::ResolveMissingTracksStep (const stuff::Uri& library, const stuff::Uri& tracks,
                                                    std::unique_ptr<MissingTracksResolver> owned)
    : LibraryTracksStep (titled ("Resolving Missing Tracks"), false, library, tracks), resolver (std::move (owned))
{
}

namespace
{
bool checkAndResolve (const core::Ref<stuff::Rows>& library, const core::Ref<stuff::Rows>& selected,
                      MissingTracksResolver* resolver, vice::ProgressReporter& reporter)
{
    auto tracks = toCollectionRows (library, selected);
    if (tracks == nullptr || tracks->getSize() == 0)
        return true;

    findMissingTracks (tracks, reporter);
    if (resolver != nullptr)
        resolver->resolve (library, tracks);
    return true;
}
} // namespace

bool ResolveMissingTracksStep::perform (vice::ProgressReporter& reporter)
{
    return checkAndResolve (getLibraryRows(), rowsAt (tracksUri), resolver.get(), reporter);
}

ResolveAllMissingTracksStep::ResolveAllMissingTracksStep (const stuff::Uri& library, const stuff::Uri& list,
                                                          std::unique_ptr<MissingTracksResolver> owned)
    : LibraryNodeStep (titled ("Resolving All Missing Tracks"), false, library, list), resolver (std::move (owned))
{
}

bool ResolveAllMissingTracksStep::perform (vice::ProgressReporter& reporter)
{
    auto node = listUri.isEmpty() ? core::Ref<stuff::Node>() : stuff::findNode (listUri);
    return checkAndResolve (getLibraryRows(), node != nullptr ? node->getRows() : core::Ref<stuff::Rows>(), resolver.get(), reporter);
}

ResolveMissingLibraryTracksWithoutCheckingStep::ResolveMissingLibraryTracksWithoutCheckingStep (
    const stuff::Uri& library, std::unique_ptr<MissingTracksResolver> owned)
    : LibraryStep (titled ("Resolving missing collection tracks"), false, library), resolver (std::move (owned))
{
}

bool ResolveMissingLibraryTracksWithoutCheckingStep::perform (vice::ProgressReporter&)
{
    auto library = getLibraryRows();
    if (resolver != nullptr && library != nullptr)
        resolver->resolve (library, library);
    return true;
}

MultiStep::MultiStep (const juce::String& title, bool showWindow) : vice::Step (title, showWindow) {}

bool MultiStep::perform (vice::ProgressReporter& reporter)
{
    for (auto& step : steps)
    {
        reporter.setStatusMessage (step->getName());
        if (! step->execute())
            return false;
    }
    return true;
}

ResolveMissingLibraryTracksStep::ResolveMissingLibraryTracksStep (const stuff::Uri& library,
                                                                  std::unique_ptr<MissingTracksResolver> resolver)
    : MultiStep (titled ("Resolving missing collection tracks"), false)
{
    addStep (std::make_unique<CheckMissingLibraryTracksStep> (library));
    addStep (std::make_unique<ResolveMissingLibraryTracksWithoutCheckingStep> (library, std::move (resolver)));
}

//==============================================================================
std::unique_ptr<lube::StepCommand> makeRelocateTrackCommand (const stuff::Uri& library, const stuff::Uri& track)
{
    return std::make_unique<lube::StepCommand> (std::make_unique<RelocateTrackStep> (library, track));
}

std::unique_ptr<lube::StepCommand> makeResolveMissingTracksCommand (const stuff::Uri& library, const stuff::Uri& tracks,
                                                                    std::unique_ptr<MissingTracksResolver> resolver)
{
    return std::make_unique<lube::StepCommand> (std::make_unique<ResolveMissingTracksStep> (library, tracks, std::move (resolver)));
}

std::unique_ptr<lube::StepCommand> makeResolveAllMissingTracksCommand (const stuff::Uri& library, const stuff::Uri& list,
                                                                       std::unique_ptr<MissingTracksResolver> resolver)
{
    return std::make_unique<lube::StepCommand> (std::make_unique<ResolveAllMissingTracksStep> (library, list, std::move (resolver)));
}

std::unique_ptr<lube::StepCommand> makeResolveMissingLibraryTracksCommand (const stuff::Uri& library,
                                                                           std::unique_ptr<MissingTracksResolver> resolver)
{
    return std::make_unique<lube::StepCommand> (std::make_unique<ResolveMissingLibraryTracksStep> (library, std::move (resolver)));
}

int offerAdditionalRelocations (const stuff::Uri& rows)
{
    const auto missingFolder = getLastMissingFolderPath();
    const auto chosenFolder = getLastChosenFolder();
    if (missingFolder == chosenFolder.getFullPathName() || ! askForAdditionalRelocations (chosenFolder.getFileName()))
        return 0;

    const int count = attemptAdditionalRelocations (rows, missingFolder, chosenFolder.getFullPathName());
    reportAdditionalRelocations (count);
    return count;
}

} // namespace tracks_db
