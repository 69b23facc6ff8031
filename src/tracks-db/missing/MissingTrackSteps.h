#pragma once

#include "core/Ref.h"
#include "lube/Command.h"
#include "stuff/Rows.h"
#include "stuff/Uri.h"
#include "vice/Step.h"

#include <memory>
#include <vector>

namespace tracks_db
{

/** Takes the missing tracks that a step found (the missing-tracks window of the collection
    modules). Called on the message thread. */
class MissingTracksResolver
{
public:
    virtual ~MissingTracksResolver() = default;

    /** The collection's rows (all its tracks) and the rows of the tracks to resolve. */
    virtual void resolve (const core::Ref<stuff::Rows>& collectionRows, const core::Ref<stuff::Rows>& tracks) = 0;
};

/** The rows of a selection as collection tracks: unchanged when empty or already collection
    tracks; entries of a list become the collection tracks they stand for, in the collection's
    order. Message thread. */
core::Ref<stuff::Rows> toCollectionRows (const core::Ref<stuff::Rows>& collectionRows, const core::Ref<stuff::Rows>& rows);

//==============================================================================
/** A step over the collection: the library address names the node whose rows are all the
    collection's tracks. A step that cannot resolve an address works on nothing. */
class LibraryStep : public vice::Step
{
public:
    LibraryStep (const juce::String& title, bool showWindow, const stuff::Uri& library);

    const stuff::Uri& getLibraryUri() const noexcept { return libraryUri; }

protected:
    /** The collection's rows, or null. */
    core::Ref<stuff::Rows> getLibraryRows() const;

private:
    const stuff::Uri libraryUri;
};

/** ... and one track. */
class LibraryTrackStep : public LibraryStep
{
public:
    LibraryTrackStep (const juce::String& title, bool showWindow, const stuff::Uri& library, const stuff::Uri& track);

protected:
    const stuff::Uri trackUri;
};

/** ... and a selection of tracks. */
class LibraryTracksStep : public LibraryStep
{
public:
    LibraryTracksStep (const juce::String& title, bool showWindow, const stuff::Uri& library, const stuff::Uri& tracks);

protected:
    const stuff::Uri tracksUri;
};

/** ... and a list node. */
class LibraryNodeStep : public LibraryStep
{
public:
    LibraryNodeStep (const juce::String& title, bool showWindow, const stuff::Uri& library, const stuff::Uri& list);

protected:
    const stuff::Uri listUri;
};

/** "Relocating Track...": a track that is missing (or failed in the sandbox) is relocated to a
    file the user picks (relocateTrack) and loses its missing and remote marks; a present track
    is refused with "Track Relocation Error". False when the address names not exactly one
    track, or nothing was relocated. Message thread. */
class RelocateTrackStep : public LibraryTrackStep
{
public:
    RelocateTrackStep (const stuff::Uri& library, const stuff::Uri& track);
    bool perform (vice::ProgressReporter& reporter) override;
};

/** "Checking missing collection tracks...": checks every collection track's file, in a
    progress window. The marks reach the tracks' listeners on the message thread. */
class CheckMissingLibraryTracksStep : public LibraryStep
{
public:
    explicit CheckMissingLibraryTracksStep (const stuff::Uri& library);
    bool perform (vice::ProgressReporter& reporter) override;
};

/** "Resolving Missing Tracks...": checks the selection's collection tracks and hands them to
    the resolver. */
class ResolveMissingTracksStep : public LibraryTracksStep
{
public:
    ResolveMissingTracksStep (const stuff::Uri& library, const stuff::Uri& tracks, std::unique_ptr<MissingTracksResolver> resolver);
    bool perform (vice::ProgressReporter& reporter) override;

private:
    std::unique_ptr<MissingTracksResolver> resolver;
};

/** "Resolving All Missing Tracks...": the same for every track of a list. */
class ResolveAllMissingTracksStep : public LibraryNodeStep
{
public:
    ResolveAllMissingTracksStep (const stuff::Uri& library, const stuff::Uri& list, std::unique_ptr<MissingTracksResolver> resolver);
    bool perform (vice::ProgressReporter& reporter) override;

private:
    std::unique_ptr<MissingTracksResolver> resolver;
};

/** "Resolving missing collection tracks...": hands all the collection's tracks to the
    resolver without a check. */
class ResolveMissingLibraryTracksWithoutCheckingStep : public LibraryStep
{
public:
    ResolveMissingLibraryTracksWithoutCheckingStep (const stuff::Uri& library, std::unique_ptr<MissingTracksResolver> resolver);
    bool perform (vice::ProgressReporter& reporter) override;

private:
    std::unique_ptr<MissingTracksResolver> resolver;
};

/** Runs its steps in order, each with its own window or none, naming each in the status;
    stops at the first that fails. */
class MultiStep : public vice::Step
{
public:
    MultiStep (const juce::String& title, bool showWindow);
    bool perform (vice::ProgressReporter& reporter) override;

    int getNumSteps() const noexcept { return (int) steps.size(); }

protected:
    void addStep (std::unique_ptr<vice::Step> step) { steps.push_back (std::move (step)); }

private:
    std::vector<std::unique_ptr<vice::Step>> steps;
};

/** "Resolving missing collection tracks...": the check of every collection track in its
    window, then the resolver with all of them. */
class ResolveMissingLibraryTracksStep : public MultiStep
{
public:
    ResolveMissingLibraryTracksStep (const stuff::Uri& library, std::unique_ptr<MissingTracksResolver> resolver);
};

//==============================================================================
// Commands for the menus: each runs its step; no result on success, code 1 on failure. The
// resolver passed in belongs to the step.
std::unique_ptr<lube::StepCommand> makeRelocateTrackCommand (const stuff::Uri& library, const stuff::Uri& track);
std::unique_ptr<lube::StepCommand> makeResolveMissingTracksCommand (const stuff::Uri& library, const stuff::Uri& tracks,
                                                                    std::unique_ptr<MissingTracksResolver> resolver);
std::unique_ptr<lube::StepCommand> makeResolveAllMissingTracksCommand (const stuff::Uri& library, const stuff::Uri& list,
                                                                       std::unique_ptr<MissingTracksResolver> resolver);
std::unique_ptr<lube::StepCommand> makeResolveMissingLibraryTracksCommand (const stuff::Uri& library,
                                                                           std::unique_ptr<MissingTracksResolver> resolver);

/** What the missing-tracks window does after it relocated one track: when the folder the file
    was picked in differs from the one that held the missing file, asks whether to try that
    change of folder on the rows' other tracks and, on "Yes", tries it (in a progress window)
    and reports the count. Answers the count (0 when not asked or declined). Message thread. */
int offerAdditionalRelocations (const stuff::Uri& rows);

} // namespace tracks_db
