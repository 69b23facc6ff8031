#include "fx/TweakSheet.h"

#include <cmath>
#include <cstring>

namespace fx
{

namespace
{

std::uint32_t readWord (const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8) | (static_cast<std::uint32_t> (p[2]) << 16)
         | (static_cast<std::uint32_t> (p[3]) << 24);
}

double readDouble (const std::uint8_t* p) noexcept
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value = 0.0;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

void writeWord (juce::MemoryOutputStream& out, std::uint32_t word)
{
    out.writeInt (static_cast<int> (word)); // JUCE writes little-endian
}

} // namespace

std::uint16_t crc16Xmodem (const void* data, std::size_t size) noexcept
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc = static_cast<std::uint16_t> (crc ^ (static_cast<std::uint16_t> (bytes[i]) << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? static_cast<std::uint16_t> ((crc << 1) ^ 0x1021) : static_cast<std::uint16_t> (crc << 1);
    }
    return crc;
}

bool TweakSheetModel::read (juce::InputStream& input)
{
    records.clear();

    const juce::int64 length = input.getTotalLength();
    if (length < headerSize + trailerSize || ! input.setPosition (0))
        return false;

    std::uint8_t head[headerSize];
    if (input.read (head, headerSize) != headerSize)
        return false;
    for (int i = 0; i < 6; ++i)
        header[static_cast<std::size_t> (i)] = readWord (head + 4 * i);
    if (header[2] != version || header[1] != static_cast<std::uint32_t> (headerSize))
        return false;

    const std::uint32_t count = header[4];
    const std::uint32_t areaSize = header[5];
    if (count < 1 || areaSize / count != static_cast<std::uint32_t> (recordSize))
        return false;
    // A record area longer than what the stream holds cannot be read: refuse before reserving it.
    if (static_cast<juce::int64> (areaSize) > length - headerSize)
        return false;

    juce::MemoryBlock area (areaSize);
    if (input.read (area.getData(), static_cast<int> (areaSize)) != static_cast<int> (areaSize))
        return false;

    std::vector<Record> read;
    read.reserve (count);
    const auto* bytes = static_cast<const std::uint8_t*> (area.getData());
    for (std::uint32_t r = 0; r < count; ++r)
    {
        const std::uint8_t* p = bytes + static_cast<std::size_t> (r) * recordSize;
        Record record;
        record.marker = readWord (p);
        record.valueIndex = readWord (p + 4);
        for (int i = 0; i < nameSize && p[8 + i] != 0; ++i)
            record.name += static_cast<juce::juce_wchar> (p[8 + i]);
        record.value = readDouble (p + 72);
        if (! std::isfinite (record.value))
            return false;
        read.push_back (std::move (record));
    }
    const std::uint16_t checksum = crc16Xmodem (area.getData(), area.getSize());

    std::uint8_t tail[trailerSize];
    if (input.read (tail, trailerSize) != trailerSize)
        return false;
    trailer = { readWord (tail), readWord (tail + 4) };
    if (trailer[0] != static_cast<std::uint32_t> (trailerSize) || trailer[1] != checksum)
        return false;

    records = std::move (read);
    return true;
}

juce::MemoryBlock TweakSheetModel::write (const std::vector<Record>& list)
{
    juce::MemoryOutputStream area;
    for (const auto& record : list)
    {
        writeWord (area, recordMarker);
        writeWord (area, record.valueIndex);
        char padded[nameSize] {};
        record.name.copyToUTF8 (padded, sizeof padded);
        area.write (padded, sizeof padded);
        area.writeDouble (record.value);
    }
    const auto areaSize = static_cast<std::uint32_t> (area.getDataSize());

    juce::MemoryOutputStream sheet;
    writeWord (sheet, static_cast<std::uint32_t> (headerSize) + areaSize + static_cast<std::uint32_t> (trailerSize));
    writeWord (sheet, static_cast<std::uint32_t> (headerSize));
    writeWord (sheet, version);
    writeWord (sheet, 2);
    writeWord (sheet, static_cast<std::uint32_t> (list.size()));
    writeWord (sheet, areaSize);
    sheet.write (area.getData(), area.getDataSize());
    writeWord (sheet, static_cast<std::uint32_t> (trailerSize));
    writeWord (sheet, crc16Xmodem (area.getData(), area.getDataSize()));
    return sheet.getMemoryBlock();
}

bool TweakSheetModel::apply (Tweakable& tweakable) const
{
    for (const auto& record : records)
    {
        const int index = findTweakByName (tweakable, record.name);
        if (index < 0)
            continue;
        const Tweak& current = tweakable.getTweak (index);
        // The holder may be shared with the tweakable; set it through a copy of as many values.
        MultiTweak<8> values;
        values.assign (current);
        values.setValue (record.value, static_cast<int> (record.valueIndex));
        if (static_cast<int> (record.valueIndex) >= current.getValueCount())
            continue;
        tweakable.setTweak (index, values);
    }
    return true;
}

bool loadTweakSheet (const void* data, std::size_t size, Tweakable& tweakable)
{
    if (data == nullptr)
        return false;
    juce::MemoryInputStream input (data, size, false);
    core::Ref<TweakSheetModel> model (new TweakSheetModel());
    if (! model->read (input))
        return false;
    return model->apply (tweakable);
}

int findTweakByName (Tweakable& tweakable, const juce::String& name)
{
    const int count = tweakable.getNumTweaks();
    for (int i = 0; i < count; ++i)
        if (tweakable.getTweakInfo (i).name == name)
            return i;
    return -1;
}

//==============================================================================
namespace
{

constexpr const char* settingNames[] = { "Amount", "Active", "Invert", "Min", "Max", "Begin", "End", "Curvature", "Asymmetry" };

struct ModulationRow
{
    const char* target;
    // Per setting, the values of value index 0 and 1.
    double values[9][2];
};

// The settings are multiples of 1/130 where the printed six decimals match one.
constexpr double k (int n) { return n / 130.0; }

const ModulationRow modulationRows[] = {
    { "Wet/Dry", { { 0.395, 0.395 }, { 1, 1 }, { 1, 0 }, { 0, 0 }, { 1, 1 }, { k (63), k (67) }, { k (64), k (67) }, { 0, 0 }, { k (16), 0 } } },
    { "Active filter", { { 0.395, 0.395 }, { 1, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { 0, 0 } } },
    { "Low filter cutoff",
      { { 0.395, 0.395 }, { 1, 0 }, { 0, 0 }, { k (3), 0 }, { k (124), 1 }, { 0, 0 }, { k (63), 1 }, { k (10), 0 }, { k (10), 0 } } },
    { "Low filter reso",
      { { 0.395, 0.395 }, { 1, 1 }, { 0, 1 }, { 0, 0 }, { k (80), k (74) }, { k (2), k (48) }, { k (60), k (58) }, { k (-18), k (6) },
        { 1, k (-54) } } },
    { "High filter cutoff",
      { { 0.395, 0.395 }, { 1, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, { k (66), 0 }, { 1, 1 }, { k (14), 0 }, { 1, 0 } } },
    { "High filter reso",
      { { 0.395, 0.395 }, { 1, 1 }, { 0, 1 }, { k (43), k (68) }, { 1, 1 }, { k (62), k (67) }, { k (114), 1 }, { k (18), k (-18) },
        { k (-46), k (-116) } } },
};

const ModulationRow levellerRows[] = {
    { "Input gain", { { 0.395, 0.395 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { 0, 0 } } },
    { "Output gain", { { 0.395, 0.395 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { 0, 0 } } },
};

struct FilterValue
{
    const char* name;
    double value;
};

// The filter's starting values: 0.853744 and 0.224977 are no multiples of 1/130; 0.330769 is 43/130.
const FilterValue filterValues[] = { { "Wet/Dry", 1.0 },          { "Active filter", 0.0 },      { "Low filter cutoff", 0.853744 },
                                     { "Low filter reso", 0.224977 }, { "High filter cutoff", 0.0 }, { "High filter reso", k (43) } };

void writeModulation (std::vector<TweakSheetModel::Record>& records, const ModulationRow& row)
{
    for (int s = 0; s < 9; ++s)
        for (std::uint32_t v = 0; v < 2; ++v)
            records.push_back ({ 0, v, juce::String (row.target) + settingNames[s], row.values[s][v] });
}

juce::MemoryBlock buildEmbeddedSheet()
{
    std::vector<TweakSheetModel::Record> records { { 0, 0, "Power", 1.0 }, { 0, 0, "Amount", 0.395 }, { 0, 1, "Amount", 0.395 } };
    for (const auto& row : modulationRows)
        writeModulation (records, row);
    for (const auto& filter : filterValues)
        records.push_back ({ 0, 0, filter.name, filter.value });
    for (const auto& row : levellerRows)
        writeModulation (records, row);
    return TweakSheetModel::write (records);
}

} // namespace

const juce::MemoryBlock& getEmbeddedTweakSheet()
{
    static const juce::MemoryBlock sheet = buildEmbeddedSheet();
    return sheet;
}

} // namespace fx
