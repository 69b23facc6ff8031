#include "tracks-db/missing/TrackRelocation.h"

#include "stuff/Questions.h"
#include "stuff/RepositoryRegistry.h"
#include "vice/Step.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include "stuff/Row.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "lube/types/StringTypes.h"
#include "trace/Traces.h"
#include "tracks/VirtualTrack.h"

#include <map>

namespace tracks_db
{

juce::StringArray FolderRelocation::split (const juce::String& path)
{
    auto components = juce::StringArray::fromTokens (path, "/\\", {});
    components.removeEmptyStrings (false);
    return components;
}

FolderRelocation::FolderRelocation (const juce::String& oldFolder, const juce::String& newFolder)
    : newComponents (split (newFolder)), absolute (newFolder.startsWith ("/"))
{
    const auto oldComponents = split (oldFolder);
    oldCut = oldComponents.size() - 1;
    newCut = newComponents.size() - 1;
    while (oldCut >= 0 && newCut >= 0 && oldComponents[oldCut] == newComponents[newCut])
    {
        --oldCut;
        --newCut;
    }
}

juce::String FolderRelocation::map (const juce::String& path) const
{
    // The path's components after its first oldCut + 1, read in one pass: a relocation maps
    // every track of a collection.
    juce::String mapped (absolute ? "/" : "");
    mapped.preallocateBytes ((size_t) path.getNumBytesAsUTF8() + 64);
    bool first = true;
    for (int i = 0; i <= newCut; ++i)
    {
        if (! first)
            mapped << '/';
        mapped << newComponents[i];
        first = false;
    }

    const auto isSeparator = [] (juce::juce_wchar c) { return c == '/' || c == '\\'; };
    auto p = path.getCharPointer();
    for (int index = 0;; ++index)
    {
        while (isSeparator (*p))
            ++p;
        if (p.isEmpty())
            break;
        const auto start = p;
        while (! p.isEmpty() && ! isSeparator (*p))
            ++p;
        if (index <= oldCut)
            continue;
        if (! first)
            mapped << '/';
        mapped.appendCharPointer (start, p);
        first = false;
    }
    return mapped;
}

namespace
{
bool fileExistsAt (const juce::String& path) { return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile(); }

// The missing parts of a virtual-track file mapped by the change of folder: each part found
// under the new folder replaces its path, and the document is written back when any did.
// False when a missing part was not found there or the document could not be rewritten.
bool relocateVirtualTrackParts (const juce::File& file, const FolderRelocation& relocation, bool& changed)
{
    tracks::VirtualTrack document;
    document.read (file);
    if (! document.isValid())
        return false;

    bool found = true;
    std::map<juce::String, juce::String> newPaths;
    for (const auto& part : { document.getVideoPath(), document.getAudioPath() })
    {
        if (part.isEmpty() || fileExistsAt (part) || newPaths.count (part) != 0)
            continue;
        const auto mapped = relocation.map (part);
        if (fileExistsAt (mapped))
            newPaths[part] = juce::File (mapped).getFullPathName();
        else
            found = false;
    }

    if (newPaths.empty())
        return found;

    changed = true;
    document.relocate (newPaths);
    if (! document.write (file))
    {
        trace::trace ("TrackRelocation", "The virtual track " + file.getFullPathName() + " could not be rewritten");
        return false;
    }
    return found;
}
} // namespace

std::vector<PlannedRelocation> planAdditionalRelocations (stuff::Rows& rows, const FolderRelocation& relocation,
                                                          vice::ProgressReporter& reporter)
{
    namespace ids = tracks::TrackPropertyIds;
    std::vector<PlannedRelocation> planned;
    const int count = rows.getSize();

    for (int i = 0; i < count; ++i)
    {
        reporter.setProgress (i, count);
        if (juce::Thread::currentThreadShouldExit())
            break;

        core::Ref<stuff::Row> row (rows.getRow (i));
        if (dynamic_cast<tracks::Track*> (row.get()) == nullptr)
            continue;

        auto location = row->getValue (ids::fullpath).toString();
        if (location.startsWith ("remote-track://"))
            continue;

        // A track counts as relocated when something of it moved: its own file, or the parts
        // of its virtual-track file. A complete track in the rows is left alone.
        juce::String newPath;
        if (! fileExistsAt (location))
        {
            const auto mapped = relocation.map (location);
            if (! juce::File::isAbsolutePath (mapped) || ! isMediaFileAvailable (mapped))
                continue;
            newPath = location = juce::File (mapped).getFullPathName();
        }

        bool succeeded = newPath.isNotEmpty();
        if (tracks::isVirtualTrackFile (location))
        {
            bool partsMoved = false;
            const bool partsFound = relocateVirtualTrackParts (juce::File (location), relocation, partsMoved);
            succeeded = partsFound && (succeeded || partsMoved);
        }

        if (succeeded)
            planned.push_back ({ row, newPath });
    }
    return planned;
}

int applyRelocations (const std::vector<PlannedRelocation>& planned)
{
    namespace ids = tracks::TrackPropertyIds;
    int relocated = 0;
    for (const auto& [row, newPath] : planned)
    {
        auto* track = dynamic_cast<tracks::Track*> (row.get());
        if (track == nullptr)
            continue;

        if (newPath.isNotEmpty())
        {
            // The planned path is a full path already (a file's); its name is its last part.
            track->setValue (ids::fullpath, lube::Value (std::in_place_type<tracks::FilePathType>, newPath));
            track->setValue (ids::fileName, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>,
                                                         newPath.substring (newPath.lastIndexOfChar ('/') + 1)));
        }
        setAvailabilityStatus (*track, false, false);
        ++relocated;
    }
    return relocated;
}

int attemptAdditionalRelocations (stuff::Rows& rows, const juce::String& oldFolder, const juce::String& newFolder)
{
    return applyRelocations (planAdditionalRelocations (rows, FolderRelocation (oldFolder, newFolder),
                                                        vice::SilentProgressReporter::getInstance()));
}

namespace
{
// Finds the new places on the window's worker thread; the tracks change afterwards, on the
// message thread, where their listeners (views among them) may hear of it.
class AdditionalRelocationsAttemptStep final : public vice::Step
{
public:
    AdditionalRelocationsAttemptStep (const stuff::Uri& tracksUri, const juce::String& oldFolder, const juce::String& newFolder)
        : vice::Step ("Attempting Additional Relocations", true), tracks (tracksUri), relocation (oldFolder, newFolder)
    {
        rows = stuff::findRows (tracks, true);
    }

    bool perform (vice::ProgressReporter& reporter) override
    {
        if (rows != nullptr)
            planned = planAdditionalRelocations (*rows, relocation, reporter);
        return true;
    }

    std::vector<PlannedRelocation> planned;

private:
    const stuff::Uri tracks;
    const FolderRelocation relocation;
    core::Ref<stuff::Rows> rows;
};
} // namespace

int attemptAdditionalRelocations (const stuff::Uri& tracks, const juce::String& oldFolder, const juce::String& newFolder)
{
    AdditionalRelocationsAttemptStep step (tracks, oldFolder, newFolder);
    step.execute();
    return applyRelocations (step.planned);
}

bool askForAdditionalRelocations (const juce::String& folderName)
{
    return stuff::askQuestion ({ juce::translate ("Missing Tracks Resolver"),
                                 juce::translate ("Would you like to attempt additional missing tracks relocations using this folder?")
                                     + "\n\n'" + folderName + "'",
                                 { juce::translate ("Yes"), juce::translate ("No") } })
           == 1;
}

juce::String getAdditionalRelocationsText (int count)
{
    if (count == 0)
        return juce::translate ("No additional tracks were found.");
    if (count == 1)
        return juce::translate ("One additional track was found.");
    return juce::String (count) + " " + juce::translate ("additional tracks were found.");
}

void reportAdditionalRelocations (int count)
{
    stuff::tellUser ({ "Missing Tracks Resolver", getAdditionalRelocationsText (count) });
}

//==============================================================================
namespace
{
RelocationChooser& chooserHook()
{
    static RelocationChooser hook;
    return hook;
}

juce::File& lastChosen()
{
    static juce::File folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    return folder;
}

juce::File& lastMissing()
{
    static juce::File folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    return folder;
}

// The folder of the last missing file as its text: a path from another system (a Windows
// drive, say) has no juce::File, yet a change of folder can still start from it.
juce::String& lastMissingText()
{
    static juce::String text = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName();
    return text;
}

void noteMissing (const juce::String& path)
{
    const int separator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    if (separator < 0)
        return;
    lastMissingText() = separator == 0 ? path.substring (0, 1) : path.substring (0, separator);
    if (juce::File::isAbsolutePath (path))
        lastMissing() = juce::File (path).getParentDirectory();
}

juce::File choose (const juce::String& title, const juce::File& start, const juce::String& pattern)
{
    if (auto& hook = chooserHook())
        return hook (title, start, pattern);

    juce::FileChooser chooser (title, start, pattern, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

bool holdsPath (stuff::Rows& rows, const juce::String& path)
{
    for (int i = 0; i < rows.getSize(); ++i)
        if (auto* row = rows.getRow (i); row != nullptr && row->getValue (tracks::TrackPropertyIds::fullpath).toString() == path)
            return true;
    return false;
}

// The file name of a path that may come from another system.
juce::String nameOf (const juce::String& path)
{
    const auto components = FolderRelocation::split (path);
    return components.isEmpty() ? path : components[components.size() - 1];
}

juce::String extensionOf (const juce::String& path)
{
    const auto name = nameOf (path);
    return name.containsChar ('.') ? name.fromLastOccurrenceOf (".", true, false) : juce::String();
}

// Asks for each missing part of a virtual-track file (a file standing for both parts once) and
// writes the document back with the parts picked. False when a chooser was cancelled (the
// parts picked are still written) or the document could not be read or rewritten.
bool relocateVirtualTrackParts (const juce::File& file)
{
    tracks::VirtualTrack document;
    document.read (file);
    if (! document.isValid())
        return false;

    std::map<juce::String, juce::String> missing;
    for (const auto& part : { document.getVideoPath(), document.getAudioPath() })
        if (part.isNotEmpty() && ! fileExistsAt (part) && missing.count (part) == 0)
        {
            missing[part] = {};
            noteMissing (part);
        }

    bool result = true;
    std::map<juce::String, juce::String> picked;
    for (auto& [path, newPath] : missing)
    {
        const auto chosen = choose (juce::translate ("Choose a new path for") + " : " + nameOf (path), lastChosen(), "*" + extensionOf (path));
        if (chosen == juce::File())
        {
            result = false;
            continue;
        }
        newPath = chosen.getFullPathName();
        picked[path] = newPath;
        lastChosen() = chosen.getParentDirectory();
    }

    if (picked.empty())
        return result;

    document.relocate (picked);
    if (! document.write (file))
    {
        stuff::tellUser ({ juce::translate ("Track Relocation Error"),
                           juce::translate ("The virtual track could not be saved:") + "\n" + file.getFullPathName() });
        return false;
    }
    return result;
}
} // namespace

void setRelocationChooser (RelocationChooser chooser) { chooserHook() = std::move (chooser); }

juce::File getLastChosenFolder() { return lastChosen(); }
juce::File getLastMissingFolder() { return lastMissing(); }
juce::String getLastMissingFolderPath() { return lastMissingText(); }

bool relocateTrackTo (stuff::Rows& collectionRows, tracks::Track& track, const juce::String& currentPath, juce::File& chosen)
{
    namespace ids = tracks::TrackPropertyIds;
    noteMissing (currentPath);

    if (! lastChosen().isDirectory())
        lastChosen() = juce::File::getSpecialLocation (juce::File::userMusicDirectory);

    if (fileExistsAt (currentPath))
        return tracks::isVirtualTrackFile (currentPath) ? relocateVirtualTrackParts (juce::File (currentPath)) : true;

    const auto title = juce::translate ("Choose a new path for") + " : " + nameOf (currentPath);
    const auto pattern = "*" + extensionOf (currentPath);
    for (;;)
    {
        const auto file = choose (title, lastChosen(), pattern);
        if (file == juce::File())
            return false;

        if (holdsPath (collectionRows, file.getFullPathName()))
        {
            stuff::tellUser ({ juce::translate ("Track Relocation Error"),
                               juce::translate ("This track is already part of the library.\nPlease select another file.") });
            continue;
        }

        lastChosen() = file.getParentDirectory();
        track.setValue (ids::fullpath, lube::Value (std::in_place_type<tracks::FilePathType>, file.getFullPathName()));
        track.setValue (ids::fileName, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, file.getFileName()));
        chosen = file;
        return true;
    }
}

bool relocateTrack (stuff::Rows& collectionRows, tracks::Track& track, const juce::String& currentPath)
{
    juce::File chosen;
    return relocateTrackTo (collectionRows, track, currentPath, chosen);
}

bool relocateMissingTrack (stuff::Rows& collectionRows, tracks::Track& track)
{
    const auto path = track.getValue (tracks::TrackPropertyIds::fullpath).toString();
    if (juce::File::isAbsolutePath (path) && isMediaFileAvailable (path))
    {
        stuff::tellUser ({ juce::translate ("Track Relocation Error"),
                           juce::translate ("The track is not missing. It cannot be relocated.") });
        return false;
    }

    if (! relocateTrack (collectionRows, track, path))
        return false;

    setAvailabilityStatus (track, false, false);
    return true;
}

} // namespace tracks_db
