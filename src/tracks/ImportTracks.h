#pragma once

#include "lube/FileImporter.h"
#include "tracks/list/Tracks.h"

namespace tracks
{

/** The rows of an import node: files dropped on it or chosen for it become file tracks, on
    their way into the collection. Message thread only. Not copyable. */
class ImportTracks : public Tracks, public lube::FileImporter
{
public:
    explicit ImportTracks (stuff::Node* importNode);
    ~ImportTracks() override;

    /** Appends a file track of the file; answers 1. */
    lube::Index importFile (const juce::File& file) override;

    /** One filter for the whole program: the media, picture, video and virtual-track file
        patterns, described "Tracks". */
    const juce::FileFilter& getFileFilter() const override;

private:
    JUCE_DECLARE_NON_COPYABLE (ImportTracks)
};

} // namespace tracks
