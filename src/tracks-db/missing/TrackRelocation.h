#pragma once

#include "stuff/Rows.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace tracks
{
class Track;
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

/** Tries the change of folder on every missing track of the rows: a track whose mapped path is
    an available media file (not a folder) takes that path and name and loses its missing and
    remote marks. Answers the number of tracks relocated. Message thread. */
int attemptAdditionalRelocations (stuff::Rows& rows, const juce::String& oldFolder, const juce::String& newFolder);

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
