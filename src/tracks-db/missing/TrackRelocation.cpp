#include "tracks-db/missing/TrackRelocation.h"

#include "stuff/Questions.h"
#include "stuff/Row.h"
#include "tracks-db/TrackAvailability.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"
#include "tracks/TrackPropertyTypes.h"
#include "lube/types/StringTypes.h"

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
    const auto components = split (path);
    juce::StringArray mapped;
    for (int i = 0; i <= newCut; ++i)
        mapped.add (newComponents[i]);
    for (int i = oldCut + 1; i < components.size(); ++i)
        mapped.add (components[i]);
    return (absolute ? "/" : "") + mapped.joinIntoString ("/");
}

int attemptAdditionalRelocations (stuff::Rows& rows, const juce::String& oldFolder, const juce::String& newFolder)
{
    namespace ids = tracks::TrackPropertyIds;
    const FolderRelocation relocation (oldFolder, newFolder);
    int relocated = 0;

    for (int i = 0; i < rows.getSize(); ++i)
    {
        auto* track = dynamic_cast<tracks::Track*> (rows.getRow (i));
        if (track == nullptr)
            continue;

        const auto location = track->getValue (ids::fullpath).toString();
        if (location.startsWith ("remote-track://") || juce::File::isAbsolutePath (location) && juce::File (location).existsAsFile())
            continue;

        const auto mapped = relocation.map (location);
        if (! juce::File::isAbsolutePath (mapped) || ! isMediaFileAvailable (mapped))
            continue;

        const juce::File file (mapped);
        track->setValue (ids::fullpath, lube::Value (std::in_place_type<tracks::FilePathType>, file.getFullPathName()));
        track->setValue (ids::fileName, lube::Value (std::in_place_type<lube::LimitedInsensitiveStringType>, file.getFileName()));
        setAvailabilityStatus (*track, false, false);
        ++relocated;
    }
    return relocated;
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

} // namespace tracks_db
