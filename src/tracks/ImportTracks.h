#pragma once

#include "lube/FileImporter.h"
#include "tracks/list/Tracks.h"

#include <deque>
#include <utility>

namespace tracks
{

/** The rows of an import node: files dropped on it or chosen for it become file tracks, on
    their way into the collection. Message thread only. Not copyable. */
class ImportTracks : public Tracks, public lube::FileImporter
{
public:
    explicit ImportTracks (stuff::Node* importNode);
    ~ImportTracks() override;

    /** The base's import; what it read ahead and did not import is let go. */
    int importFiles (const juce::StringArray& paths) override;

    /** Makes the file track of the file, which reads the file's tags; importFile appends it.
        Any thread, the rows untouched. */
    void readAhead (const juce::File& file) override;

    /** Appends a file track of the file (the one read ahead for it, else one made now);
        answers 1. */
    lube::Index importFile (const juce::File& file) override;

    /** One filter for the whole program: the media, picture, video and virtual-track file
        patterns, described "Tracks". */
    const juce::FileFilter& getFileFilter() const override;

private:
    // The tracks read ahead, in the order their files come.
    std::deque<std::pair<juce::File, core::Ref<stuff::Row>>> readTracks;

    JUCE_DECLARE_NON_COPYABLE (ImportTracks)
};

/** The importable files, for every reader of folders and every import: media, pictures, videos
    and virtual tracks by extension (case ignored); built once per process. Any thread. */
const juce::WildcardFileFilter& getImportableFileFilter();

} // namespace tracks
