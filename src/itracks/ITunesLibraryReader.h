#pragma once

#include "itracks/ITunesLibrary.h"

#include "core/OutsideXmlStream.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace itracks
{

class ITunesLibraryReader;

/** Hears of each track and playlist as the reader takes it. On the reading thread. */
class ITunesLibraryReaderListener
{
public:
    virtual ~ITunesLibraryReaderListener() = default;

    /** count is the number of tracks the file is expected to hold, reckoned from the bytes read
        so far (the file is read once, in chunks, so the true count is known only at its end):
        index / count is the part of the file read. */
    virtual void trackRead (ITunesLibraryReader* reader, int index, int count, ITunesTrackModel* track) = 0;
    /** playlist is null for a playlist that was dropped. */
    virtual void playlistRead (ITunesLibraryReader* reader, int index, int count, ITunesPlaylistModel* playlist) = 0;
};

/** Reads an iTunes library file (an XML property list) into an ITunesLibrary: the playlist tree
    alone, or the tracks and then the entries of the playlists already in the library.

    A reader is made for one job: construct it on the library, add listeners, open, run one
    reading, destroy it. The file is only ever opened for reading. The readings fail, keeping
    nothing of what they read, when the file is damaged (see getFailure). Listeners are called
    on the reading thread; stop may be called from a listener, or from any thread. Not
    copyable. */
class ITunesLibraryReader
{
public:
    explicit ITunesLibraryReader (ITunesLibrary& library);
    virtual ~ITunesLibraryReader();

    /** Listeners are not owned. */
    void addListener (ITunesLibraryReaderListener* listener) { listeners.push_back (listener); }

    /** Readies the file; false (with the failure) when it cannot be opened or is too large. */
    virtual bool open (const juce::File& file) = 0;

    /** Reads the playlist tree into the library, without entries. False when the file could not
        be read to its end: the playlists read from it are taken out of the library again. */
    virtual bool readPlaylists() = 0;

    /** Reads every track into the library, then (unless stopped) the entries of the playlists
        that the library holds. False when the file could not be read to its end: the tracks
        read from it are taken out of the library again and no entry is added. A stopped reading
        keeps the tracks read so far and adds no entry. */
    virtual bool readTracks() = 0;

    /** Ends the reading after the current track or playlist, or within a chunk of the file where
        nothing is handed on (the tracks, for the tree). Any thread. */
    void stop() noexcept;
    bool isStopped() const noexcept { return stopFlag.load (std::memory_order_relaxed); }

    /** Why the last opening or reading failed: the file, the line, the column and a reason. */
    const core::XmlStreamFailure& getFailure() const noexcept { return failure; }

    /** The tracks the last readTracks accepted, in file order. */
    const std::vector<core::Ref<ITunesTrackModel>>& getTracksRead() const noexcept { return tracksRead; }

protected:
    ITunesLibrary& library;
    std::vector<ITunesLibraryReaderListener*> listeners;
    std::atomic<bool> stopFlag { false };
    /** The streaming reader of the reading under way, which a stop reaches at once. */
    std::atomic<core::XmlEventReader*> streaming { nullptr };
    core::XmlStreamFailure failure;
    std::vector<core::Ref<ITunesTrackModel>> tracksRead;

private:
    JUCE_DECLARE_NON_COPYABLE (ITunesLibraryReader)
};

/** The reader of iTunes library files. It streams the file through core::XmlEventReader (on
    expat): the file is read in chunks and never held whole, and what core::readXml refuses is
    refused. Unlike a lenient parser, a closing tag that does not match its opening tag is an
    error; iTunes writes none. */
class ITunesLibraryRapidXmlReader : public ITunesLibraryReader
{
public:
    /** Library files reach hundreds of megabytes; nothing of a real one nests deeper than a
        few levels. */
    static core::XmlStreamLimits limits();

    explicit ITunesLibraryRapidXmlReader (ITunesLibrary& library);
    ~ITunesLibraryRapidXmlReader() override;

    bool open (const juce::File& file) override;
    bool readPlaylists() override;
    bool readTracks() override;

    class Walk;

private:
    juce::File file;
    bool opened = false;
};

/** The iTunes rules for single values, shared by the reader and its tests. */
namespace itunes_text
{
/** The hexadecimal digits of the text as an unsigned 64-bit number; other characters skipped. */
std::uint64_t persistentId (std::string_view text) noexcept;
/** Leading blanks, a sign and decimal digits, in 64 bits (saturated); 0 without digits. */
std::int64_t integer (std::string_view text) noexcept;
/** A decimal number in the "C" locale; 0 when there is none. */
double real (std::string_view text) noexcept;
/** 0 to 100 in the file, 0 to 255 for the program: r * 0.05 * 51 in single precision, rounded
    half to even. */
int rating (std::int64_t fileRating) noexcept;
/** The file format (tracks::FileFormatType's number) of a location's extension; 0 unknown. */
int formatOfLocation (const juce::String& location);
} // namespace itunes_text

} // namespace itracks
