#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fx
{

class Tweakable;

/** A tweak sheet: a preset that sets tweaks by name, value slot by value slot.

    Binary form, little-endian: a 24-byte header of six 32-bit words {total size, 24, 256, 2,
    record count, body size}; record count records of 80 bytes {marker 0xdeadbeef, value index,
    name in 64 bytes zero-terminated, 64-bit float value}; an 8-byte trailer {8, checksum}, the
    checksum being the 32-bit sum of the body's bytes.

    read accepts only a sheet whose sizes agree with each other and with the bytes given, whose
    every record carries the marker, a value index 0 or more, a printable ASCII name and a finite
    value, and whose checksum matches; otherwise it keeps nothing. Message thread. */
class TweakSheetModel
{
public:
    static constexpr std::uint32_t headerSize = 24;
    static constexpr std::uint32_t recordSize = 80;
    static constexpr std::uint32_t trailerSize = 8;
    static constexpr std::uint32_t nameSize = 64;
    static constexpr std::uint32_t marker = 0xdeadbeef;

    struct Record
    {
        int valueIndex = 0;
        juce::String name;
        double value = 0.0;
    };

    /** False (and no records) when the bytes fail a check. */
    bool read (const void* data, std::size_t size);

    const std::vector<Record>& getRecords() const noexcept { return records; }

    /** In file order: the record's value goes into its slot of the first tweak of that name,
        and the tweakable sets that tweak from it; unknown names are skipped. */
    void applyTo (Tweakable& tweakable) const;

    /** The binary form of a list of records (names longer than 63 bytes are cut). */
    static std::vector<std::uint8_t> write (const std::vector<Record>& records);

    static std::uint32_t checksum (const std::uint8_t* body, std::size_t size) noexcept;

private:
    std::vector<Record> records;
};

} // namespace fx
