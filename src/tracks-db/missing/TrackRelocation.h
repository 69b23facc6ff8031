#pragma once

#include "stuff/Rows.h"

#include <juce_core/juce_core.h>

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

} // namespace tracks_db
