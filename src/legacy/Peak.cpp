#include "legacy/Peak.h"

#include <cmath>
#include <cstring>

namespace legacy
{

namespace
{
constexpr int channelModeOffset = 4, sampleRateOffset = 6, countOffset = 12, durationOffset = 32, gainOffset = 40, tempoOffset = 44,
              cueOffset = 48, loopInOffset = 80, loopOutOffset = 88;
} // namespace

Peak::Peak (std::int64_t length, double sampleRate, double grainMs)
    : grain (grainMs), peaksPerSecond ((std::uint16_t) (grainMs > 0 ? 1000.0 / grainMs : 0))
{
    const auto rate = (std::uint16_t) juce::jlimit (0.0, 65535.0, sampleRate);
    std::memcpy (header + sampleRateOffset, &rate, 2);
    const auto larger = (std::int64_t) juce::jmax<int> (rate, peaksPerSecond);
    writeUInt32 (durationOffset, larger > 0 ? (std::uint32_t) (length / larger) : 0);
    const float tempo = 0.0f;
    std::memcpy (header + tempoOffset, &tempo, 4);

    for (int i = 0; i < 6; ++i)
        writeDouble (cueOffset + 8 * i, -1.0);

    writeUInt32 (gainOffset, 1);
    cuePositions.assign (4, -1.0);

    if (length > 0 && grainMs > 0 && larger > 0)
    {
        const auto count = (std::size_t) std::ceil ((double) length / (grainMs * (double) larger / 1000.0));
        channel0.assign (count, 0);
        channel1.assign (count, 0);
    }
}

std::uint32_t Peak::readUInt32 (int offset) const noexcept
{
    return (std::uint32_t) header[offset] | (std::uint32_t) header[offset + 1] << 8 | (std::uint32_t) header[offset + 2] << 16
           | (std::uint32_t) header[offset + 3] << 24;
}

void Peak::writeUInt32 (int offset, std::uint32_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        header[offset + i] = (std::uint8_t) (value >> (8 * i));
}

double Peak::readDouble (int offset) const noexcept
{
    std::uint64_t bits = 0;

    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | header[offset + i];

    double value;
    std::memcpy (&value, &bits, 8);
    return value;
}

void Peak::writeDouble (int offset, double value) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &value, 8);

    for (int i = 0; i < 8; ++i)
        header[offset + i] = (std::uint8_t) (bits >> (8 * i));
}

float Peak::getTempo() const noexcept
{
    const auto bits = readUInt32 (tempoOffset);
    float tempo;
    std::memcpy (&tempo, &bits, 4);
    return tempo;
}

// Stored one above the gain code; the subtraction wraps in unsigned, so a damaged field gives
// some code rather than overflowing.
int Peak::getGain() const noexcept { return static_cast<int> (readUInt32 (gainOffset) - 1u); }
double Peak::getLoopIn() const noexcept { return readDouble (loopInOffset); }
double Peak::getLoopOut() const noexcept { return readDouble (loopOutOffset); }

double Peak::getCuePosition (int index) const noexcept
{
    return index >= 0 && index < getNumCuePositions() ? cuePositions[(size_t) index] : -1.0;
}

std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> Peak::takeChannels()
{
    auto taken = std::make_pair (std::move (channel0), std::move (channel1));
    channel0.clear();
    channel1.clear();
    return taken;
}

bool Peak::load (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    const auto fileSize = in.getTotalLength();

    if (in.read (header, headerSize) != headerSize)
        return false;

    cuePositions.assign (4, -1.0);

    for (int i = 0; i < 4; ++i)
        cuePositions[(size_t) i] = readDouble (cueOffset + 8 * i);

    // The count sizes the buffer: a count of 0 would divide the grain by zero, and one beyond
    // the file's size can only be a damaged header.
    const auto count = (std::int32_t) readUInt32 (countOffset);

    if (count <= 0 || (juce::int64) count > fileSize)
        return false;

    std::vector<std::uint8_t> buffer ((size_t) count, 0);
    const auto got0 = juce::jmax (0, in.read (buffer.data(), count));
    peakCount = got0;
    channel0.assign (buffer.begin(), buffer.begin() + got0);
    channel1.assign ((size_t) got0, 0);

    const auto channelMode = (std::uint16_t) (header[channelModeOffset] | header[channelModeOffset + 1] << 8);

    if (channelMode == 3)
    {
        std::fill (buffer.begin(), buffer.end(), 0);
        const auto got1 = juce::jmin (juce::jmax (0, in.read (buffer.data(), count)), got0);
        std::copy (buffer.begin(), buffer.begin() + got1, channel1.begin());
    }

    grain = (double) readUInt32 (durationOffset) * 1000.0 / (double) count;

    // The extension tag: UTF-8 up to a 0 byte.
    juce::MemoryBlock tag;

    for (;;)
    {
        char c = 0;

        if (in.read (&c, 1) != 1 || c == 0)
            break;

        tag.append (&c, 1);

        if (tag.getSize() > 64)
            break;
    }

    if (tag.toString() == "ExtCuePositions")
    {
        std::uint8_t raw[4];

        if (in.read (raw, 4) != 4)
            return false;

        const auto extra = (std::int32_t) (raw[0] | raw[1] << 8 | raw[2] << 16 | (std::uint32_t) raw[3] << 24);

        if (extra > 0 && (juce::int64) extra > in.getNumBytesRemaining() / 8)
            return false;

        for (std::int32_t i = 0; i < extra; ++i)
        {
            std::uint8_t bytes[8];

            if (in.read (bytes, 8) != 8)
                return false;

            std::uint64_t bits = 0;

            for (int b = 7; b >= 0; --b)
                bits = bits << 8 | bytes[b];

            double position;
            std::memcpy (&position, &bits, 8);
            cuePositions.push_back (position);
        }
    }

    loaded = true;
    return true;
}

//==============================================================================
PeakFileContents::PeakFileContents()
{
    cues.reserve (8);
}

bool PeakFileContents::load (const juce::File& file)
{
    if (! juce::File::isAbsolutePath (file.getFullPathName()) || ! file.existsAsFile())
        return false;

    Peak peak (0, 0, 5);

    if (! peak.load (file))
        return false;

    grain = peak.getGrain();
    tempo = peak.getTempo();
    gain = (double) peak.getGain();
    loopIn = peak.getLoopIn();
    loopOut = peak.getLoopOut();
    hasLoop = ! (loopIn < 0 && loopOut < 0);
    cues.clear();

    for (int i = 0; i < peak.getNumCuePositions(); ++i)
        if (peak.getCuePosition (i) >= 0)
            cues.emplace_back (i, peak.getCuePosition (i));

    auto [first, second] = peak.takeChannels();
    peakPairs.clear();

    if (first.empty())
    {
        channel0.clear();
        channel1.clear();
        peakCount = 0;
        return true;
    }

    channel0 = std::move (first);
    channel1 = std::move (second);
    peakCount = (std::int32_t) channel0.size();
    peakPairs.reserve (channel0.size());

    for (std::size_t j = 0; j < channel0.size(); ++j)
        peakPairs.push_back ((std::uint16_t) (channel0[j] + 256 * channel1[j]));

    return true;
}

} // namespace legacy
