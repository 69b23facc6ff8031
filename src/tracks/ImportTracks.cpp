#include "tracks/ImportTracks.h"

#include "tracks/FileTrack.h"

namespace tracks
{

ImportTracks::ImportTracks (stuff::Node* importNode) : Tracks (importNode) {}

ImportTracks::~ImportTracks() = default;

lube::Index ImportTracks::importFile (const juce::File& file)
{
    addTrack (core::Ref<stuff::Row> (new FileTrack (this, file)));
    return 1;
}

const juce::FileFilter& ImportTracks::getFileFilter() const
{
    static const juce::WildcardFileFilter filter (
        "*.wav;*.aif;*.aiff;*.mp3;*.m4a;*.aac;*.flac;*.ogg;*.mp4;*.wma;*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.avi;*.mpg;"
        "*.mpeg;*.m2v;*.m4v;*.mkv;*.vob;*.flv;*.divx;*.mov;*.webm;*.wmv;*.cdg;*.zindomedia",
        {}, "Tracks");
    return filter;
}

} // namespace tracks
