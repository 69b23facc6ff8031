#include "fx/TweakSheetModel.h"

#include "fx/Tweakable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fx
{

namespace
{

std::uint32_t readWord (const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8) |
           (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}

void writeWord (std::uint8_t* p, std::uint32_t w) noexcept
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t> (w >> (8 * i));
}

double readDouble (const std::uint8_t* p) noexcept
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

void writeDouble (std::uint8_t* p, double value) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t> (bits >> (8 * i));
}

/** A tweak of up to eight values holding the current values of another. */
class SlotTweak : public MultiTweak<8>
{
public:
    SlotTweak (const Tweak& current, int count) : valueCount (juce::jlimit (1, 8, count)) { assign (current); }
    int getValueCount() const noexcept override { return valueCount; }
    bool isSingleValued() const noexcept override { return valueCount == 1; }

private:
    int valueCount;
};

} // namespace

std::uint32_t TweakSheetModel::checksum (const std::uint8_t* body, std::size_t size) noexcept
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += body[i];
    return sum;
}

bool TweakSheetModel::read (const void* data, std::size_t size)
{
    records.clear();
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    if (bytes == nullptr || size < headerSize + trailerSize)
        return false;

    const std::uint32_t total = readWord (bytes), header = readWord (bytes + 4), block = readWord (bytes + 8),
                        version = readWord (bytes + 12), count = readWord (bytes + 16), body = readWord (bytes + 20);
    if (total != size || header != headerSize || block != 256 || version != 2)
        return false;
    if (count > (size - headerSize - trailerSize) / recordSize || body != count * recordSize ||
        static_cast<std::size_t> (headerSize) + body + trailerSize != size)
        return false;

    const auto* trailer = bytes + headerSize + body;
    if (readWord (trailer) != trailerSize || readWord (trailer + 4) != checksum (bytes + headerSize, body))
        return false;

    std::vector<Record> parsed;
    parsed.reserve (count);
    for (std::uint32_t r = 0; r < count; ++r)
    {
        const auto* p = bytes + headerSize + r * recordSize;
        const auto index = static_cast<std::int32_t> (readWord (p + 4));
        const double value = readDouble (p + 8 + nameSize);
        if (readWord (p) != marker || index < 0 || !std::isfinite (value))
            return false;

        const auto* name = reinterpret_cast<const char*> (p + 8);
        const auto length = static_cast<std::size_t> (std::find (name, name + nameSize, '\0') - name);
        if (length == 0 || length == nameSize)
            return false;
        for (std::size_t i = 0; i < length; ++i)
            if (name[i] < 0x20 || name[i] > 0x7e)
                return false;

        parsed.push_back ({index, juce::String (name, length), value});
    }
    records = std::move (parsed);
    return true;
}

void TweakSheetModel::applyTo (Tweakable& tweakable) const
{
    for (const auto& record : records)
    {
        const int count = tweakable.getNumTweaks();
        for (int t = 0; t < count; ++t)
        {
            const auto& info = tweakable.getTweakInfo (t);
            if (info.name != record.name)
                continue;
            const auto& current = tweakable.getTweak (t);
            SlotTweak values (current, current.getValueCount());
            values.setValue (record.value, record.valueIndex);
            tweakable.setTweak (t, values);
            break;
        }
    }
}

std::vector<std::uint8_t> TweakSheetModel::write (const std::vector<Record>& list)
{
    const auto body = static_cast<std::uint32_t> (list.size()) * recordSize;
    std::vector<std::uint8_t> bytes (headerSize + body + trailerSize, 0);
    writeWord (bytes.data(), static_cast<std::uint32_t> (bytes.size()));
    writeWord (bytes.data() + 4, headerSize);
    writeWord (bytes.data() + 8, 256);
    writeWord (bytes.data() + 12, 2);
    writeWord (bytes.data() + 16, static_cast<std::uint32_t> (list.size()));
    writeWord (bytes.data() + 20, body);

    for (std::size_t r = 0; r < list.size(); ++r)
    {
        auto* p = bytes.data() + headerSize + r * recordSize;
        writeWord (p, marker);
        writeWord (p + 4, static_cast<std::uint32_t> (list[r].valueIndex));
        const auto name = list[r].name.toStdString();
        std::memcpy (p + 8, name.data(), std::min<std::size_t> (name.size(), nameSize - 1));
        writeDouble (p + 8 + nameSize, list[r].value);
    }

    auto* trailer = bytes.data() + headerSize + body;
    writeWord (trailer, trailerSize);
    writeWord (trailer + 4, checksum (bytes.data() + headerSize, body));
    return bytes;
}

} // namespace fx
