#pragma once

#include "core/RefCounted.h"
#include "fx/Tweakable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fx
{

/** A tweak sheet: a small preset in a fixed little-endian byte layout, applied by tweak name to
    any tweakable.

    Header (six 32-bit words): total size (not checked), header size 24, version 256, a word not
    checked, record count n >= 1, record area size with size / n == 80. Then the record area,
    each 80-byte record holding a marker (not checked), a value index (32-bit), a 64-byte
    NUL-padded name and a double value. Then the trailer: its size 8 and the CRC-16/XMODEM of
    the whole record area in the low 16 bits. Bytes after the trailer are ignored.

    Message thread; reading never trusts the sizes in the data beyond the stream's length. */
class TweakSheetModel : public core::RefCounted
{
public:
    static constexpr int headerSize = 24;
    static constexpr int recordSize = 80;
    static constexpr int trailerSize = 8;
    static constexpr int nameSize = 64;
    static constexpr std::uint32_t version = 256;
    /** What the writer puts in each record's marker word. */
    static constexpr std::uint32_t recordMarker = 0xDEADBEEF;

    struct Record
    {
        std::uint32_t marker = 0;
        std::uint32_t valueIndex = 0;
        /** Up to the first NUL of the 64 name bytes, read as 8-bit (Latin-1) text. */
        juce::String name;
        double value = 0.0;
    };

    /** Reads and checks a whole sheet; true when every check held, the records then in file
        order. A value that is not finite fails the sheet. On false the model's records are left
        empty. */
    bool read (juce::InputStream& input);

    /** A whole sheet holding records in order: each record gets the usual marker whatever its
        own, a name longer than 63 bytes is cut, the fourth header word is 2. */
    static juce::MemoryBlock write (const std::vector<Record>& records);

    /** Writes every record's value into the tweakable by name (see loadTweakSheet). Always true. */
    bool apply (Tweakable& tweakable) const;

    const std::array<std::uint32_t, 6>& getHeader() const noexcept { return header; }
    const std::array<std::uint32_t, 2>& getTrailer() const noexcept { return trailer; }
    const std::vector<Record>& getRecords() const noexcept { return records; }

private:
    std::array<std::uint32_t, 6> header { 32, 24, 256, 0, 0, 0 };
    std::array<std::uint32_t, 2> trailer {};
    std::vector<Record> records;
};

/** Reads the sheet in data and, when it is sound, applies it to the tweakable and answers true;
    otherwise answers false and leaves the tweakable untouched. Each record sets value index
    valueIndex of the first tweak named exactly like it (through getTweak, setValue and setTweak,
    so the effect applies it and tells its listeners); records naming no tweak are skipped, and
    a later record for the same value overrides an earlier one. Message thread. */
bool loadTweakSheet (const void* data, std::size_t size, Tweakable& tweakable);

/** The lowest index whose description's name equals name exactly (case-sensitive), or -1. */
int findTweakByName (Tweakable& tweakable, const juce::String& name);

/** CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR. */
std::uint16_t crc16Xmodem (const void* data, std::size_t size) noexcept;

/** The sheet the DJ mixer applies to each channel's filter micro effect: the curves and ranges
    that its "Amount" control drives and the filter's starting values (153 records). Built once,
    lives to the end of the program. */
const juce::MemoryBlock& getEmbeddedTweakSheet();

} // namespace fx
