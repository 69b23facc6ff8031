#include "tracks/xmltracks/rekordbox/RkbFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace tracks
{

namespace
{
constexpr std::array<RkbNodeKind, rkbNumNodeKinds> nodeKinds { {
    { rkbDjPlaylists, -1, "DJ_PLAYLISTS" },
    { rkbProduct, rkbDjPlaylists, "PRODUCT" },
    { rkbCollection, rkbDjPlaylists, "COLLECTION" },
    { rkbTrack, rkbCollection, "TRACK" },
    { rkbTempo, rkbTrack, "TEMPO" },
    { rkbPositionMark, rkbTrack, "POSITION_MARK" },
    { rkbPlaylists, rkbDjPlaylists, "PLAYLISTS" },
    { rkbNode, rkbPlaylists, "NODE" },
    { rkbPlaylistEntry, rkbNode, "TRACK" },
} };

constexpr std::array<RkbAttribute, rkbNumAttributes> attributes { {
    { rkbDjPlaylistsVersion, rkbDjPlaylists, "Version" },
    { rkbProductName, rkbProduct, "Name" },
    { rkbProductVersion, rkbProduct, "Version" },
    { rkbProductCompany, rkbProduct, "Company" },
    { rkbCollectionEntries, rkbCollection, "Entries" },
    { rkbTrackId, rkbTrack, "TrackID" },
    { rkbTrackName, rkbTrack, "Name" },
    { rkbTrackArtist, rkbTrack, "Artist" },
    { rkbTrackComposer, rkbTrack, "Composer" },
    { rkbTrackAlbum, rkbTrack, "Album" },
    { rkbTrackGrouping, rkbTrack, "Grouping" },
    { rkbTrackGenre, rkbTrack, "Genre" },
    { rkbTrackKind, rkbTrack, "Kind" },
    { rkbTrackSize, rkbTrack, "Size" },
    { rkbTrackTotalTime, rkbTrack, "TotalTime" },
    { rkbTrackDiscNumber, rkbTrack, "DiscNumber" },
    { rkbTrackTrackNumber, rkbTrack, "TrackNumber" },
    { rkbTrackYear, rkbTrack, "Year" },
    { rkbTrackAverageBpm, rkbTrack, "AverageBpm" },
    { rkbTrackDateModified, rkbTrack, "DateModified" },
    { rkbTrackDateAdded, rkbTrack, "DateAdded" },
    { rkbTrackBitRate, rkbTrack, "BitRate" },
    { rkbTrackSampleRate, rkbTrack, "SampleRate" },
    { rkbTrackComments, rkbTrack, "Comments" },
    { rkbTrackPlayCount, rkbTrack, "PlayCount" },
    { rkbTrackLastPlayed, rkbTrack, "LastPlayed" },
    { rkbTrackRating, rkbTrack, "Rating" },
    { rkbTrackLocation, rkbTrack, "Location" },
    { rkbTrackRemixer, rkbTrack, "Remixer" },
    { rkbTrackTonality, rkbTrack, "Tonality" },
    { rkbTrackLabel, rkbTrack, "Label" },
    { rkbTrackMix, rkbTrack, "Mix" },
    { rkbTrackColour, rkbTrack, "Colour" },
    { rkbTempoInizio, rkbTempo, "Inizio" },
    { rkbTempoBpm, rkbTempo, "Bpm" },
    { rkbTempoBattito, rkbTempo, "Battito" },
    { rkbMarkName, rkbPositionMark, "Name" },
    { rkbMarkType, rkbPositionMark, "Type" },
    { rkbMarkStart, rkbPositionMark, "Start" },
    { rkbMarkEnd, rkbPositionMark, "End" },
    { rkbMarkNum, rkbPositionMark, "Num" },
    { rkbNodeType, rkbNode, "Type" },
    { rkbNodeName, rkbNode, "Name" },
    { rkbNodeCount, rkbNode, "Count" },
    { rkbNodeEntries, rkbNode, "Entries" },
    { rkbNodeKeyType, rkbNode, "KeyType" },
    { rkbEntryKey, rkbPlaylistEntry, "Key" },
} };
} // namespace

RkbNodeKind rkbNodeKind (int id) noexcept
{
    return id >= 0 && id < rkbNumNodeKinds ? nodeKinds[static_cast<std::size_t> (id)] : RkbNodeKind {};
}

RkbAttribute rkbAttribute (int id) noexcept
{
    return id >= 0 && id < rkbNumAttributes ? attributes[static_cast<std::size_t> (id)] : RkbAttribute {};
}

const char* rkbNodeKindName (int id) noexcept { return rkbNodeKind (id).name; }
const char* rkbAttributeName (int id) noexcept { return rkbAttribute (id).name; }

bool isValidRkbEntry (const RkbNodeKind& entry) noexcept { return entry.id != -1 && entry.name[0] != 0; }
bool isValidRkbEntry (const RkbAttribute& entry) noexcept { return entry.id != -1 && entry.name[0] != 0; }

RkbAttribute findRkbAttribute (std::string_view name, int nodeKind) noexcept
{
    for (const auto& entry : attributes)
        if (entry.nodeKind == nodeKind && name == entry.name)
            return entry;

    return {};
}

const char* rkbFormatVersion() noexcept { return "1.0.0"; }

//==============================================================================
bool readRkbInteger (std::string_view text, std::int64_t& value) noexcept
{
    std::int64_t read = 0;
    const auto result = std::from_chars (text.data(), text.data() + text.size(), read);

    if (result.ec != std::errc())
        return false;

    value = read;
    return true;
}

bool readRkbDecimal (std::string_view text, double& value) noexcept
{
    double read = 0.0;
    const auto result = std::from_chars (text.data(), text.data() + text.size(), read, std::chars_format::general);

    // from_chars takes "inf" and "nan" as numbers; no library writes them, and a tempo or a
    // position that is not finite would poison every computation after it.
    if (result.ec != std::errc() || ! std::isfinite (read))
        return false;

    value = read;
    return true;
}

bool readRkbTempo (std::string_view text, double& value) noexcept
{
    const auto comma = text.find (',');

    if (comma == std::string_view::npos || text.size() > 64)
        return readRkbDecimal (text, value);

    char copy[64];
    std::memcpy (copy, text.data(), text.size());
    copy[comma] = '.';
    return readRkbDecimal (std::string_view (copy, text.size()), value);
}

juce::String formatRkbDecimal (double value)
{
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    return juce::String (text, static_cast<std::size_t> (result.ptr - text));
}

//==============================================================================
int rkbBattitoForDownbeat (int downbeatIndex) noexcept
{
    const auto d = downbeatIndex % 4;
    return ((4 - d) % 4) + 1;
}

int rkbDownbeatOffsetForBattito (int battito) noexcept
{
    // Computed in 64 bits: a Battito near the integer's lowest value must not overflow.
    return static_cast<int> ((std::int64_t (5) - battito) % 4);
}

//==============================================================================
int rkbFileFormatOfPath (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    if (dot < 0 || dot < juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\')))
        return 0;

    struct Format
    {
        const char* extension;
        int code;
    };

    static constexpr Format formats[] = {
        { "wav", 1 },  { "aif", 2 },   { "aiff", 2 }, { "mp3", 3 },  { "m4a", 5 },   { "aac", 5 },  { "mp4", 6 },
        { "m4v", 6 },  { "ogg", 7 },   { "flac", 8 }, { "wma", 9 },  { "wmv", 10 },  { "avi", 11 }, { "mpg", 12 },
        { "mpeg", 12 }, { "m2v", 12 }, { "mov", 13 }, { "vob", 14 }, { "mkv", 15 },  { "flv", 17 }, { "divx", 18 },
        { "webm", 19 }, { "cdg", 20 }, { "jpg", 22 }, { "jpeg", 22 }, { "png", 23 }, { "bmp", 24 }, { "gif", 25 },
    };

    const auto extension = path.substring (dot + 1);
    for (const auto& format : formats)
        if (extension.equalsIgnoreCase (format.extension))
            return format.code;

    return 0;
}

namespace
{
constexpr RkbColourLabel colourLabels[] = {
    { "ffffc0cb", "Pink", "FF007F" },   { "ffd04f4f", "Red", "FF0000" },   { "ffd08c21", "Orange", "FFA500" },
    { "ffe7e540", "Yellow", "FFFF00" }, { "ff44a93a", "Green", "00FF00" }, { "ff53c3ba", "Aqua", "25FDE9" },
    { "ff6168f3", "Blue", "0000FF" },   { "ffce7cd5", "Purple", "660099" },
};
} // namespace

const RkbColourLabel* findRkbColourLabel (const juce::String& colourText)
{
    const auto text = colourText.trim();
    for (const auto& label : colourLabels)
        if (text.equalsIgnoreCase (label.colour))
            return &label;
    return nullptr;
}

const RkbColourLabel* findRkbColourLabelByCode (const juce::String& code)
{
    auto text = code.trim();
    if (text.startsWithIgnoreCase ("0x"))
        text = text.substring (2);
    for (const auto& label : colourLabels)
        if (text.equalsIgnoreCase (label.code))
            return &label;
    return nullptr;
}

} // namespace tracks
