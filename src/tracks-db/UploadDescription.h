#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace tracks_db
{

/** One track of a shared set: its artist and title, where it starts in milliseconds from the
    start of the history session, and its artwork. */
struct UploadTrackListEntry
{
    juce::String artist;
    juce::String title;
    std::int32_t start = 0;
    juce::Image artwork;
};

/** What a share hands to an online service: the file to send (the source itself, or the
    private file the transcoder is to write), the source, the title, the description, the
    artwork, the tags and, for services that take one, the timed track list. */
struct UploadDescription
{
    juce::String fileToUpload;
    juce::String sourceFile;
    juce::String title;
    juce::String description;
    juce::Image artwork;
    std::int32_t reserved = 0;
    juce::StringArray extra;
    juce::StringArray tags;
    std::vector<UploadTrackListEntry> trackList;
    std::int32_t trailing = -1;
};

} // namespace tracks_db
