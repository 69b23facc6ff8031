#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <string>

namespace core
{

/** Checks of a WAV (RIFF, RF64, BW64) or AIFF file's chunk list, read within the stream's
    length, made before JUCE's readers see the file. JUCE's readers allocate what a chunk's
    size claims and read it; they divide by the bytes of a frame and step through the sound by
    frames that must fit a buffer of theirs; its WAV reader names the channels beyond a
    layout's by counting past the last kind of channel it knows; its AIFF reader files every
    marker and comment a list claims, reading on past the chunk (and the file). A file from
    outside (a deck's track, a sample, a file whose tags are read) is refused by these checks
    instead. Any thread; no state. The stream's position is left anywhere unless said. */

/** The most channels a file a player can use has. */
inline constexpr int mostPlayableChannels = 32;

/** False for a file that JUCE's WAV and AIFF readers must not see: a chunk other than its sound
    that claims more than the file holds, frames no player could step through (more than
    mostPlayableChannels channels), or AIFF lists that claim more than their chunks hold. True
    for files of other kinds. The stream's position is kept. */
bool mayBeReadByJuce (juce::InputStream& stream);

/** Where the sample data starts; -1 for other files or when no data chunk is found. */
juce::int64 findAudioDataStart (juce::InputStream& stream);

/** Whether a format chunk declares frames that no player could step through: more than
    maximumChannels channels, more than 64 bits a sample, or less than a byte a frame. */
bool hasUnplayableFrames (juce::InputStream& stream, int maximumChannels);

/** Whether an AIFF file's marker or comment list claims more entries than its chunk holds. */
bool hasAiffListsPastTheirChunks (juce::InputStream& stream);

/** Whether a chunk other than the sound claims to go on past the file's end. */
bool hasChunkPastTheFile (juce::InputStream& stream);

/** The stream as JUCE's readers may see it: an AIFF file's chunks that no player uses and that
    JUCE's reader would read unsafely (the Apple Loops categories) renamed, so that the reader
    skips them, and a WAV channel mask's "any speaker" bit, which JUCE's reader cannot take,
    cleared. The same stream when there is nothing to change; its position is kept. */
std::unique_ptr<juce::InputStream> hideUnusedChunks (std::unique_ptr<juce::InputStream> stream);

/** The texts of a WAV file's INFO list (the "LIST" chunk of type "INFO" that ffmpeg and most
    taggers write: "IART" artist, "INAM" title, "IGNR" genre, "IPRD" album, "ICMT" comment,
    "ICRD" date, "ITRK" or "IPRT" track number, ...), by their four-letter id. Each text is read
    within its sub-chunk and the file, up to its first NUL and at most maximumInfoText bytes,
    as strict UTF-8 or else Latin-1 (older taggers write their code page); empty texts are left
    out, and a later sub-chunk of the same id replaces an earlier one. Nothing for other files
    or a list that is cut. The stream's position is kept. */
std::map<std::string, juce::String> readRiffInfo (juce::InputStream& stream);

/** The longest INFO text read; a longer one is cut there. */
inline constexpr int maximumInfoText = 4096;

} // namespace core
