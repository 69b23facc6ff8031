#include "tracks/ImportTracks.h"

#include "tracks/FileTrack.h"

#include <algorithm>

namespace tracks
{

ImportTracks::ImportTracks (stuff::Node* importNode) : Tracks (importNode) {}

ImportTracks::~ImportTracks() = default;

void ImportTracks::readAhead (const juce::File& file)
{
    readTracks.emplace_back (file, core::Ref<stuff::Row> (new FileTrack (this, file)));
}

lube::Index ImportTracks::importFile (const juce::File& file)
{
    // The tracks read ahead for files before this one were skipped.
    const auto read = std::find_if (readTracks.begin(), readTracks.end(), [&file] (const auto& held) { return held.first == file; });
    if (read != readTracks.end())
    {
        auto track = std::move (read->second);
        readTracks.erase (readTracks.begin(), read + 1);
        addTrack (track);
        return 1;
    }

    addTrack (core::Ref<stuff::Row> (new FileTrack (this, file)));
    return 1;
}

int ImportTracks::importFiles (const juce::StringArray& paths)
{
    const auto imported = lube::FileImporter::importFiles (paths);
    // What a stopped import read ahead is not imported.
    readTracks.clear();
    return imported;
}

const juce::FileFilter& ImportTracks::getFileFilter() const { return getImportableFileFilter(); }

const juce::WildcardFileFilter& getImportableFileFilter()
{
    static const juce::WildcardFileFilter filter (
        "*.wav;*.aif;*.aiff;*.mp3;*.m4a;*.aac;*.flac;*.ogg;*.mp4;*.wma;*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.avi;*.mpg;"
        "*.mpeg;*.m2v;*.m4v;*.mkv;*.vob;*.flv;*.divx;*.mov;*.webm;*.wmv;*.cdg;*.zindomedia",
        {}, "Tracks");
    return filter;
}

} // namespace tracks
