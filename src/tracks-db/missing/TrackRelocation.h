#pragma once

#include "core/Ref.h"
#include "stuff/Row.h"
#include "stuff/Rows.h"
#include "stuff/Uri.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace tracks
{
class Track;
}

namespace vice
{
class ProgressReporter;
}

namespace tracks_db
{

/** The change of folder that one relocation made, applied to other paths: the leading
    components where the old and the new folder differ (compared from their ends, exactly) are
    swapped, position by position. Paths from other programs may use "\\" or "/": both split,
    and the result is joined with "/" (keeping a leading "/" when the new folder had one). */
class FolderRelocation
{
public:
    FolderRelocation (const juce::String& oldFolder, const juce::String& newFolder);

    /** The path as it would lie under the new folder. */
    juce::String map (const juce::String& path) const;

    static juce::StringArray split (const juce::String& path);

private:
    juce::StringArray newComponents;
    int oldCut = -1, newCut = -1;
    bool absolute = false;
};

/** A track that a change of folder found again: its new full path (as a file names it), or an
    empty one when only the parts of its virtual-track file moved (the document already
    rewritten). */
struct PlannedRelocation
{
    core::Ref<stuff::Row> row;
    juce::String newPath;
};

/** Tries the change of folder on every missing track of the rows, reporting the progress: a
    track whose mapped path is an available media file (not a folder) is to take that path; the
    missing parts of a virtual-track file that are found under the new folder are written into
    its document at once, and the track counts only when every missing part was found. Reads
    files and changes no track: any thread (a progress window's worker). */
std::vector<PlannedRelocation> planAdditionalRelocations (stuff::Rows& rows, const FolderRelocation& relocation,
                                                          vice::ProgressReporter& reporter);

/** Gives each planned track its path and name and takes its missing and remote marks off;
    answers how many. Message thread. */
int applyRelocations (const std::vector<PlannedRelocation>& planned);

/** Plans and applies at once, on the message thread; answers the number of tracks relocated. */
int attemptAdditionalRelocations (stuff::Rows& rows, const juce::String& oldFolder, const juce::String& newFolder);

/** The same for the rows of the address (its query applied), the search done in the progress
    window "Attempting Additional Relocations"; the tracks change after it closed. Message
    thread. */
int attemptAdditionalRelocations (const stuff::Uri& tracks, const juce::String& oldFolder, const juce::String& newFolder);

/** "Missing Tracks Resolver": whether to try the folder on the other missing tracks. */
bool askForAdditionalRelocations (const juce::String& folderName);

/** Tells how many more tracks were found. */
void reportAdditionalRelocations (int count);

/** The text of that report. */
juce::String getAdditionalRelocationsText (int count);

/** How a relocation asks for the new file: the title, the folder to start in and the single
    pattern ("*.mp3"); an invalid file when the user cancelled. */
using RelocationChooser = std::function<juce::File (const juce::String& title, const juce::File& start, const juce::String& pattern)>;

/** Replaces the native chooser (tests answer it); an empty function restores it. */
void setRelocationChooser (RelocationChooser chooser);

/** The folder of the file picked last, and the folder that held the missing file of the last
    relocation; both the user's Music folder at first. */
juce::File getLastChosenFolder();
juce::File getLastMissingFolder();
/** The folder that held the missing file, as text: also a folder of another system
    ("C:\\Music\\Old"), which has no juce::File here. */
juce::String getLastMissingFolderPath();

/** Asks for a new file for a track whose file is gone, offering files of its extension only
    and refusing (with a warning, then asking again) a file the collection already holds; the
    track takes the file's path and name. False when the file is there after all, or when the
    user cancelled. Message thread. */
bool relocateTrackTo (stuff::Rows& collectionRows, tracks::Track& track, const juce::String& currentPath, juce::File& chosen);
bool relocateTrack (stuff::Rows& collectionRows, tracks::Track& track, const juce::String& currentPath);

/** The relocation of one track from its menu: a track whose file is there is refused with
    "Track Relocation Error"; otherwise relocateTrack, and a relocated track loses its missing
    and remote marks. */
bool relocateMissingTrack (stuff::Rows& collectionRows, tracks::Track& track);

} // namespace tracks_db
