#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string_view>

namespace tracks
{

/** The rekordbox library exchange file's vocabulary: its element kinds and attributes, each
    with a fixed number. The reader and the writer spell element and attribute names only
    through these tables. Every function here is safe on any thread and allocates nothing. */

/** An element kind: its number, its parent kind's (-1 for the document element) and its
    name. */
struct RkbNodeKind
{
    int id = -1;
    int parent = -1;
    const char* name = "";
};

/** An attribute: its number, the kind of the element that carries it and its name. */
struct RkbAttribute
{
    int id = -1;
    int nodeKind = -1;
    const char* name = "";
};

/** Element kinds. */
enum RkbNodeKinds
{
    rkbDjPlaylists = 0,
    rkbProduct,
    rkbCollection,
    rkbTrack,
    rkbTempo,
    rkbPositionMark,
    rkbPlaylists,
    rkbNode,
    rkbPlaylistEntry,
    rkbNumNodeKinds
};

/** Attributes. */
enum RkbAttributes
{
    rkbDjPlaylistsVersion = 0,
    rkbProductName,
    rkbProductVersion,
    rkbProductCompany,
    rkbCollectionEntries,
    rkbTrackId,
    rkbTrackName,
    rkbTrackArtist,
    rkbTrackComposer,
    rkbTrackAlbum,
    rkbTrackGrouping,
    rkbTrackGenre,
    rkbTrackKind,
    rkbTrackSize,
    rkbTrackTotalTime,
    rkbTrackDiscNumber,
    rkbTrackTrackNumber,
    rkbTrackYear,
    rkbTrackAverageBpm,
    rkbTrackDateModified,
    rkbTrackDateAdded,
    rkbTrackBitRate,
    rkbTrackSampleRate,
    rkbTrackComments,
    rkbTrackPlayCount,
    rkbTrackLastPlayed,
    rkbTrackRating,
    rkbTrackLocation,
    rkbTrackRemixer,
    rkbTrackTonality,
    rkbTrackLabel,
    rkbTrackMix,
    rkbTrackColour,
    rkbTempoInizio,
    rkbTempoBpm,
    rkbTempoBattito,
    rkbMarkName,
    rkbMarkType,
    rkbMarkStart,
    rkbMarkEnd,
    rkbMarkNum,
    rkbNodeType,
    rkbNodeName,
    rkbNodeCount,
    rkbNodeEntries,
    rkbNodeKeyType,
    rkbEntryKey,
    rkbNumAttributes
};

/** The entry for 0 to 8; any other number gives the invalid entry (-1, empty name). */
RkbNodeKind rkbNodeKind (int id) noexcept;
/** The entry for 0 to 46; any other number gives the invalid entry. */
RkbAttribute rkbAttribute (int id) noexcept;
const char* rkbNodeKindName (int id) noexcept;
const char* rkbAttributeName (int id) noexcept;
bool isValidRkbEntry (const RkbNodeKind& entry) noexcept;
bool isValidRkbEntry (const RkbAttribute& entry) noexcept;

/** The first attribute of the element kind with exactly this name (case-sensitive: "Name" is 6
    on TRACK and 42 on NODE); the invalid entry when none has it. */
RkbAttribute findRkbAttribute (std::string_view name, int nodeKind) noexcept;

/** The document version this program writes: "1.0.0". */
const char* rkbFormatVersion() noexcept;

//==============================================================================
/** Value texts. None follows the process locale. */

/** A decimal integer with an optional leading "-": reading stops at the first character that
    is not part of it ("12 kbps" reads 12). False, leaving value as it is, when the text does
    not start with a number or the number does not fit. */
bool readRkbInteger (std::string_view text, std::int64_t& value) noexcept;

/** A plain decimal number with "." as its separator, read up to the first character that is
    not part of it. False, leaving value as it is, when the text does not start with one. */
bool readRkbDecimal (std::string_view text, double& value) noexcept;

/** AverageBpm's form: as readRkbDecimal, with the first "," read as "." ("128,00" is 128). */
bool readRkbTempo (std::string_view text, double& value) noexcept;

/** At most 9 significant digits in the shorter of fixed and exponent notation: 128 gives "128",
    0.5 gives "0.5", 0.025 gives "0.025". */
juce::String formatRkbDecimal (double value);

//==============================================================================
/** Beat grids as TEMPO: Battito is the place (1 to 4) in its bar of the beat at Inizio. */

/** The Battito written for a grid whose first bar starts downbeatIndex beats after its first
    beat: 0, 1, 2, 3 give 1, 4, 3, 2 (remainders take the sign of the dividend). */
int rkbBattitoForDownbeat (int downbeatIndex) noexcept;

/** The number of beats from Inizio to the first downbeat for a Battito read: 1, 2, 3, 4 give
    0, 3, 2, 1; 5 gives 0 and 6 gives -1. */
int rkbDownbeatOffsetForBattito (int battito) noexcept;

//==============================================================================
/** The format code (tracks::FileFormatType's numbers) of a file by its extension, compared
    without regard to case; 0 for any extension this program does not play. */
int rkbFileFormatOfPath (const juce::String& path);

/** One of the eight colour labels a track can carry, in the three forms that name it: this
    program's ARGB text ("ffd04f4f"), its name ("Red") and rekordbox's Colour code ("FF0000",
    written "0xFF0000" in a file). */
struct RkbColourLabel
{
    const char* colour;
    const char* name;
    const char* code;
};

/** The label of an ARGB text (letter case and blanks ignored), or null. */
const RkbColourLabel* findRkbColourLabel (const juce::String& colourText);
/** The label of a Colour attribute's text ("0xFF0000" or "FF0000", either case), or null. */
const RkbColourLabel* findRkbColourLabelByCode (const juce::String& code);

} // namespace tracks
