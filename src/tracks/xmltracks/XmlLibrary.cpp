#include "tracks/xmltracks/XmlLibrary.h"
#include "tracks/xmltracks/LibraryValueRanges.h"
#include "tracks/xmltracks/XmlLibraryNodes.h"

#include "tracks/xmltracks/rekordbox/RkbFormat.h"

#include "core/OutsideText.h"
#include "tracks/DateText.h"
#include "tracks/FileUrls.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tracks
{

namespace
{
bool isVideoExtension (const juce::String& extension)
{
    static const char* const videos[] = { "avi", "mpg", "mpeg", "mp4", "m4v", "mkv", "vob", "flv",
                                          "divx", "mov", "webm", "wmv", "cdg", "gif", "m2v" };
    for (const auto* video : videos)
        if (extension.equalsIgnoreCase (video))
            return true;
    return false;
}

std::string_view trimmedStart (std::string_view text) noexcept
{
    while (! text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix (1);
    return text;
}
} // namespace

void XmlTrackModel::setLocation (const juce::String& path)
{
    fullPath = path;
    fileType = rkbFileFormatOfPath (path);
    fileName = fileNameOfLibraryPath (path);

    const auto dot = fileName.lastIndexOfChar ('.');
    video = dot >= 0 && isVideoExtension (fileName.substring (dot + 1));
}

void XmlTrackModel::refuseOutOfRange (LibraryModel& library)
{
    using namespace library_ranges;
    Checker check (library, title.isNotEmpty() ? title : fullPath);
    check.bpm (bpm, "BPM");
    check.seconds (duration, "length");
    check.whole (size, 0, largestSize, "size");
    check.whole (year, 0, latestYear, "year");
    check.whole (bitrate, -highestBitrate, highestBitrate, "bit rate");
    check.whole (rating, 0, 255, "rating");
    check.whole (playCount, 0, 1000000000, "play count");
    check.whole (trackNumber, 0, 1000000, "track number");
    if (gain && ! (std::isfinite (*gain) && std::abs (*gain) <= 100.0f))
    {
        double shown = *gain;
        check.real (shown, -100.0, 100.0, "gain");
        gain.reset();
    }

    const auto before = cues.size();
    cues.erase (std::remove_if (cues.begin(), cues.end(),
                                [] (const XmlCueRecord& cue)
                                {
                                    return ! (std::isfinite (cue.start) && cue.start >= 0.0 && cue.start <= longestSeconds * 1000.0
                                              && std::isfinite (cue.length) && cue.length >= 0.0 && cue.length <= longestSeconds * 1000.0);
                                }),
                cues.end());
    if (cues.size() != before)
        library.addReadingNote (juce::String (static_cast<int> (before - cues.size())) + " cue points of \""
                                + (title.isNotEmpty() ? title : fullPath) + "\" are out of range: left out");
}

//==============================================================================
void XmlLibrary::clear()
{
    tracks.clear();
    byLocation.clear();
    clearReadingNotes();
    playlists.clear();
    rootPlaylists.clear();
}

void XmlLibrary::releaseTracks()
{
    std::vector<core::Ref<XmlTrackModel>>().swap (tracks);
    std::unordered_map<juce::String, XmlTrackModel*>().swap (byLocation);
}

core::Ref<stuff::Row> XmlLibrary::takeTrackRow (stuff::Rows* list, int index)
{
    if (index < 0 || index >= static_cast<int> (tracks.size()) || tracks[(std::size_t) index] == nullptr)
        return {};

    // The look-up points at tracks that are going: nothing reads it once the rows are taken.
    if (! byLocation.empty())
        std::unordered_map<juce::String, XmlTrackModel*>().swap (byLocation);
    const auto track = std::move (tracks[(std::size_t) index]);
    return core::Ref<stuff::Row> (new XmlCollectionTrack (list, track));
}

void XmlLibrary::addTrack (const core::Ref<XmlTrackModel>& track)
{
    if (track == nullptr)
        return;

    tracks.push_back (track);
    if (track->fullPath.isNotEmpty())
        byLocation.emplace (track->fullPath, track.get());
}

XmlTrackModel* XmlLibrary::findTrackByLocation (const juce::String& fullPath) const
{
    const auto found = byLocation.find (fullPath);
    return found != byLocation.end() ? found->second : nullptr;
}

//==============================================================================
void XmlLibraryReader::Handler::notifyTrack (int index, int count, XmlTrackModel* track)
{
    for (auto* listener : std::vector<XmlLibraryReaderListener*> (reader.listeners))
        listener->trackRead (&reader, index, count, track);
}

void XmlLibraryReader::Handler::notifyPlaylist (std::int64_t index, int count, XmlPlaylistModel* playlist)
{
    for (auto* listener : std::vector<XmlLibraryReaderListener*> (reader.listeners))
        listener->playlistRead (&reader, index, count, playlist);
}

XmlLibraryReader::XmlLibraryReader (XmlLibrary& libraryToFill) : library (libraryToFill) {}
XmlLibraryReader::~XmlLibraryReader() = default;

void XmlLibraryReader::addListener (XmlLibraryReaderListener* listener)
{
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void XmlLibraryReader::removeListener (XmlLibraryReaderListener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

bool XmlLibraryReader::open (const juce::File& fileToRead)
{
    file = fileToRead;
    bytes = nullptr;
    numBytes = 0;
    return start (fileToRead.getFullPathName());
}

bool XmlLibraryReader::openBytes (const void* data, std::size_t size, const juce::String& bytesName)
{
    file = juce::File();
    bytes = data;
    numBytes = size;
    return start (bytesName);
}

bool XmlLibraryReader::start (const juce::String& inputName)
{
    name = inputName;
    failure = {};
    opened = runReading (true);
    return opened;
}

void XmlLibraryReader::close()
{
    opened = false;
    bytes = nullptr;
    numBytes = 0;
}

void XmlLibraryReader::stop() noexcept { stopFlag.store (true, std::memory_order_relaxed); }

bool XmlLibraryReader::read()
{
    return opened && runReading (false);
}

bool XmlLibraryReader::runReading (bool headerOnly)
{
    auto handler = makeHandler (headerOnly);
    core::XmlEventReader xml (*handler);
    handler->xml = &xml;

    if (! headerOnly)
        library.clear();

    const auto outcome = bytes != nullptr || file == juce::File() ? xml.readBytes (bytes != nullptr ? bytes : "", numBytes, name)
                                                                  : xml.readFile (file);

    if (outcome == core::XmlEventReader::Outcome::failed)
    {
        failure = xml.getFailure();
        // Nothing half-listed: a damaged file reads as empty, with the reason told once.
        if (! headerOnly)
            library.clear();
        return false;
    }

    if (! handler->sawDocument)
    {
        failure = { name, 0, 0, "the document is empty" };
        return false;
    }

    if (! headerOnly)
        handler->finish();

    return true;
}

//==============================================================================
namespace xml_library_text
{
std::int64_t integer (std::string_view text) noexcept
{
    text = trimmedStart (text);
    bool negative = false;
    if (! text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        negative = text.front() == '-';
        text.remove_prefix (1);
    }

    constexpr auto limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const auto c : text)
    {
        if (c < '0' || c > '9')
            break;
        const auto digit = c - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

int integer32 (std::string_view text) noexcept
{
    return static_cast<int> (std::clamp<std::int64_t> (integer (text), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double real (std::string_view text) noexcept
{
    text = trimmedStart (text);
    if (! text.empty() && text.front() == '+')
        text.remove_prefix (1);
    double value = 0.0;
    return readRkbDecimal (text, value) ? value : 0.0;
}

// The XML reader hands on valid UTF-8 only; bytes from anywhere else still make a whole text.
juce::String text (std::string_view text) { return core::utf8OrLatin1Text (text.data(), text.size()); }

std::optional<juce::Time> date (std::string_view dateText)
{
    const auto whole = text (dateText);
    juce::StringArray parts;
    parts.addTokens (whole, "/", {});

    const auto isNumber = [] (const juce::String& part)
    { return part.isNotEmpty() && part.length() <= 4 && part.containsOnly ("0123456789"); };

    if (parts.size() == 3 && isNumber (parts[0]) && isNumber (parts[1]) && isNumber (parts[2]))
    {
        const auto year = parts[0].getIntValue(), month = parts[1].getIntValue(), day = parts[2].getIntValue();
        if (year <= 0 || month < 1 || month > 12 || day < 1 || day > 31)
            return std::nullopt;
        return juce::Time (year, month - 1, day, 0, 0, 0, 0, true);
    }

    return readDateText (whole);
}
} // namespace xml_library_text

} // namespace tracks
