#include "tracks/CueLoops.h"

#include "core/OutsideText.h"

#include <msgpack.hpp>

#include <cmath>
#include <cstring>
#include <limits>

namespace tracks
{

namespace
{
std::uint32_t bitOf (int index) noexcept
{
    return 1u << (static_cast<std::uint32_t> (index) % 32u);
}

bool differs (double stored, double given) noexcept
{
    return std::abs (stored - given) > std::numeric_limits<double>::epsilon();
}

/** Lets msgpack's packer write into a memory block. */
struct MemoryBlockWriter
{
    juce::MemoryBlock& block;

    void write (const char* data, std::size_t size) { block.append (data, size); }

    /** 0xcb and the double's eight bytes, most significant first. msgpack's own pack_double
        writes whole numbers as integers, which is not the stored form. */
    void writeFloat64 (double value)
    {
        std::uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));

        char bytes[9] = { static_cast<char> (0xcb) };

        for (int i = 0; i < 8; ++i)
            bytes[1 + i] = static_cast<char> (bits >> (56 - 8 * i));

        write (bytes, sizeof (bytes));
    }
};
} // namespace

CueLoops::CueLoops (const CueLoops& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::Comparable(),
      usedMask (other.usedMask), entries (other.entries)
{
}

CueLoops::~CueLoops() = default;

bool CueLoops::has (int index) const noexcept
{
    return (usedMask & bitOf (index)) != 0;
}

bool CueLoops::get (int index, Entry& entry) const
{
    // An index 32 above a used one shares its bit but holds no point of its own.
    const auto found = entries.find (index);

    if (! has (index) || found == entries.end())
        return false;

    entry = found->second;
    return true;
}

juce::String CueLoops::getName (int index) const
{
    Entry entry;
    return get (index, entry) ? entry.name : juce::String();
}

bool CueLoops::set (int index, double inMs, double outMs)
{
    auto& entry = entries[index];

    if (! has (index))
    {
        usedMask |= bitOf (index);
        entry.inMs = inMs;
        entry.outMs = outMs;
        return true;
    }

    bool changed = false;

    if (differs (entry.inMs, inMs))
    {
        entry.inMs = inMs;
        changed = true;
    }

    if (differs (entry.outMs, outMs))
    {
        entry.outMs = outMs;
        changed = true;
    }

    return changed;
}

bool CueLoops::setCue (int index, double timeMs)
{
    return set (index, timeMs, timeMs);
}

bool CueLoops::setName (int index, const juce::String& name)
{
    if (! has (index))
        return false;

    const auto cut = name.substring (0, nameLength);
    auto& entry = entries[index];

    if (entry.name == cut)
        return false;

    entry.name = cut;
    return true;
}

bool CueLoops::remove (int index)
{
    if (! has (index))
        return false;

    usedMask &= ~bitOf (index);
    entries[index] = Entry();
    return true;
}

int CueLoops::getCount() const noexcept
{
    int count = 0;

    for (int i = 0; i < maxPoints; ++i)
        if (has (i))
            ++count;

    return count;
}

void CueLoops::pack (juce::MemoryBlock& output) const
{
    const auto count = getCount();

    if (count == 0)
        return;

    MemoryBlockWriter writer { output };
    msgpack::packer<MemoryBlockWriter> packer (writer);
    packer.pack_array (static_cast<std::uint32_t> (count));

    for (const auto& [index, entry] : entries)
    {
        if (index < 0 || index >= maxPoints || ! has (index))
            continue;

        const auto utf8 = entry.name.toRawUTF8();
        const auto nameBytes = entry.name.getNumBytesAsUTF8();

        packer.pack_array (nameBytes > 0 ? 4u : 3u);
        packer.pack_uint8 (static_cast<std::uint8_t> (index));
        writer.writeFloat64 (entry.inMs);
        writer.writeFloat64 (entry.outMs);

        if (nameBytes > 0)
        {
            packer.pack_array (static_cast<std::uint32_t> (nameBytes));

            for (std::size_t i = 0; i < nameBytes; ++i)
                packer.pack_uint8 (static_cast<std::uint8_t> (utf8[i]));
        }
    }
}

//==============================================================================
/** Follows the packed form element by element as msgpack's parser reports it, so that a form
    cut short or holding a wrong element stops where the fault is, with the points read before
    it kept. Every element of the wrong kind stops the parse (the visitor answers false). */
struct CueLoopsUnpacker : msgpack::null_visitor
{
    explicit CueLoopsUnpacker (CueLoops& target) : set (target) {}

    enum class Expect
    {
        entryCount,
        entryHeader,
        index,
        inTime,
        outTime,
        nameHeader,
        nameByte,
        nothing
    };

    bool start_array (std::uint32_t size)
    {
        switch (expect)
        {
            case Expect::entryCount:
                entriesLeft = size;
                expect = size > 0 ? Expect::entryHeader : Expect::nothing;
                return true;

            case Expect::entryHeader:
                if (size != 3 && size != 4)
                    return false;

                hasName = size == 4;
                expect = Expect::index;
                return true;

            case Expect::nameHeader:
                nameBytesLeft = size;
                nameBuffer.fill (0);
                nameLength = 0;

                if (size == 0)
                    finishEntry();
                else
                    expect = Expect::nameByte;

                return true;

            case Expect::index:
            case Expect::inTime:
            case Expect::outTime:
            case Expect::nameByte:
            case Expect::nothing:
                break;
        }

        return false;
    }

    bool visit_positive_integer (std::uint64_t v)
    {
        switch (expect)
        {
            case Expect::index:
                if (v > 24)
                    return false;

                index = static_cast<std::int32_t> (v);
                expect = Expect::inTime;
                return true;

            case Expect::inTime:
            case Expect::outTime:
                return takeTime (static_cast<double> (v));

            case Expect::nameByte:
                if (v > 255)
                    return false;

                // Names this program writes are at most 64 bytes; longer ones from elsewhere
                // keep what fits the buffer with its terminating zero.
                if (nameLength < nameBuffer.size() - 1)
                    nameBuffer[nameLength++] = static_cast<char> (v);

                if (--nameBytesLeft == 0)
                    finishEntry();

                return true;

            case Expect::entryCount:
            case Expect::entryHeader:
            case Expect::nameHeader:
            case Expect::nothing:
                break;
        }

        return false;
    }

    bool visit_negative_integer (std::int64_t v)
    {
        if (expect == Expect::inTime || expect == Expect::outTime)
            return takeTime (static_cast<double> (v));

        return false;
    }

    bool visit_float32 (float v) { return visit_float64 (static_cast<double> (v)); }

    bool visit_float64 (double v)
    {
        if (expect == Expect::inTime || expect == Expect::outTime)
            return takeTime (v);

        return false;
    }

    bool visit_nil() { return false; }
    bool visit_boolean (bool) { return false; }
    bool visit_str (const char*, std::uint32_t) { return false; }
    bool visit_bin (const char*, std::uint32_t) { return false; }
    bool visit_ext (const char*, std::uint32_t) { return false; }
    bool start_map (std::uint32_t) { return false; }

    bool takeTime (double time)
    {
        // A damaged blob's NaN or infinity would be stored as a valid point and then drive
        // the deck's position: refused like any other malformed record.
        if (! std::isfinite (time))
            return false;

        auto& entry = set.entries[index];

        if (expect == Expect::inTime)
        {
            entry.inMs = time;
            expect = Expect::outTime;
            return true;
        }

        entry.outMs = time;

        if (hasName)
            expect = Expect::nameHeader;
        else
            finishEntry();

        return true;
    }

    void finishEntry()
    {
        if (hasName)
            set.entries[index].name = core::utf8OrLatin1Text (nameBuffer.data(), nameLength);

        set.usedMask |= 1u << static_cast<std::uint32_t> (index);
        expect = --entriesLeft > 0 ? Expect::entryHeader : Expect::nothing;
    }

    /** A name cut short still names its point, as far as it was read. */
    void keepPartialName()
    {
        if (expect == Expect::nameByte)
        {
            set.entries[index].name = core::utf8OrLatin1Text (nameBuffer.data(), nameLength);
            set.usedMask |= 1u << static_cast<std::uint32_t> (index);
        }
    }

    CueLoops& set;
    Expect expect = Expect::entryCount;
    std::uint32_t entriesLeft = 0;
    std::uint32_t nameBytesLeft = 0;
    std::int32_t index = 0;
    bool hasName = false;
    std::array<char, 128> nameBuffer {};
    std::size_t nameLength = 0;
};

bool CueLoops::unpack (const void* data, std::size_t numBytes)
{
    if (numBytes == 0)
        return true;

    CueLoopsUnpacker unpacker (*this);
    bool parsed = false;

    try
    {
        parsed = msgpack::parse (static_cast<const char*> (data), numBytes, unpacker);
    }
    catch (const std::exception&)
    {
        // The parser's own limits (nesting, sizes) end up here: a fault like any other.
        parsed = false;
    }

    if (parsed && unpacker.expect == CueLoopsUnpacker::Expect::nothing)
        return true;

    unpacker.keepPartialName();
    return false;
}

bool CueLoops::canCompareWith (const lube::Comparable& other) const
{
    return dynamic_cast<const CueLoops*> (&other) != nullptr;
}

int CueLoops::compareTo (const lube::Comparable& other) const
{
    const auto& otherSet = dynamic_cast<const CueLoops&> (other);
    return getCount() < otherSet.getCount() ? -1 : 1;
}

} // namespace tracks
