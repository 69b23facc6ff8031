#include "tracks-db/PeakData.h"

#include "core/OutsideXml.h"
#include "tracks/BeatGridBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tracks_db
{

namespace
{

constexpr const char* bandTags[PeakData::bandCount] = { "LowFrequencyBuffer", "MidFrequencyBuffer", "HiFrequencyBuffer" };

const juce::XmlElement* childNamed (const juce::XmlElement& parent, const char* tag)
{
    return tracks::findChildWithExactTag (parent, tag);
}

void addBuffer (juce::XmlElement& parent, const juce::Identifier& tag, const std::vector<std::uint8_t>& bytes, int count)
{
    const auto size = std::min ((std::size_t) std::max (0, count), bytes.size());
    std::vector<std::uint8_t> padded;
    const auto* data = bytes.data();

    // A buffer shorter than the grain count is written with zero bytes up to it.
    if (size < (std::size_t) std::max (0, count))
    {
        padded.assign ((std::size_t) count, 0);
        std::copy (bytes.begin(), bytes.end(), padded.begin());
        data = padded.data();
    }

    static const juce::Identifier dataName ("Data");
    auto* buffer = new juce::XmlElement (tag);
    parent.addChildElement (buffer);
    buffer->setAttribute (dataName, encodeMemoryBlockBase64 (data, (std::size_t) std::max (0, count)));
}

// The element names, made once (see BeatGridBase::toXml).
const juce::Identifier leftTag ("LeftBuffer"), rightTag ("RightBuffer"), frequencyTag ("FrequencyBuffer");
const juce::Identifier bandTagIds[PeakData::bandCount] = { juce::Identifier ("LowFrequencyBuffer"), juce::Identifier ("MidFrequencyBuffer"),
                                                           juce::Identifier ("HiFrequencyBuffer") };

/** A whole number of grains as an int, held at an int's limits (0 for NaN). */
int toInt (double grains) noexcept
{
    if (! (grains == grains))
        return 0;

    return (int) std::clamp (grains, (double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max());
}

int sixBits (juce::juce_wchar c) noexcept
{
    if (c == '.')
        return 0;
    if (c >= 'A' && c <= 'Z')
        return 1 + (int) (c - 'A');
    if (c >= 'a' && c <= 'z')
        return 27 + (int) (c - 'a');
    if (c >= '0' && c <= '9')
        return 53 + (int) (c - '0');
    if (c == '+')
        return 63;
    return -1;
}

} // namespace

juce::String encodeMemoryBlockBase64 (const std::uint8_t* data, std::size_t size)
{
    static constexpr char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    std::string text = std::to_string (size) + ".";
    const auto characters = (size * 8 + 5) / 6;
    text.reserve (text.size() + characters);

    // Six bits at a time from the lowest bit of each byte up, as the memory block reads them.
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t next = 0;

    for (std::size_t i = 0; i < characters; ++i)
    {
        if (held < 6 && next < size)
        {
            bits |= (std::uint32_t) data[next++] << held;
            held += 8;
        }

        text.push_back (alphabet[bits & 63]);
        bits >>= 6;
        held -= 6;
    }

    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

std::vector<std::uint8_t> decodeMemoryBlockBase64 (const juce::String& text, std::size_t maximumBytes)
{
    const int dot = text.indexOfChar ('.');

    if (dot <= 0)
        return {};

    const auto claimed = text.substring (0, dot);

    if (! claimed.containsOnly ("0123456789"))
        return {};

    // The count is only an upper bound: the payload decides how much there is.
    const auto payload = text.substring (dot + 1);
    const auto carried = (std::size_t) payload.length() * 6 / 8;
    const auto count = std::min ({ carried, maximumBytes, (std::size_t) claimed.getLargeIntValue() });

    std::vector<std::uint8_t> bytes (count, 0);
    std::size_t bit = 0;

    for (auto p = payload.getCharPointer(); ! p.isEmpty() && bit < count * 8; ++p)
    {
        const int value = sixBits (*p);

        if (value < 0)
            break;

        for (int i = 0; i < 6 && bit < count * 8; ++i, ++bit)
            if ((value >> i) & 1)
                bytes[bit / 8] = (std::uint8_t) (bytes[bit / 8] | (1u << (bit % 8)));
    }

    bytes.resize (std::min (count, bit / 8));
    return bytes;
}

const std::uint8_t* PeakData::getBand (int index) const noexcept
{
    if (index < 0 || index >= bandCount || entryCount <= 0)
        return nullptr;

    const auto& band = channels[(size_t) (firstBand + index)];
    return band.empty() ? nullptr : band.data();
}

std::pair<int, int> PeakData::getGrainRange (core::Segment spanMs, double sampleRate) const noexcept
{
    if (resolutionMs <= 0.0)
        return { 0, 0 };

    const auto first = toInt (std::trunc (spanMs.start / resolutionMs));
    const auto spanSamples = tracks::roundHalfEven (sampleRate * spanMs.length / 1000.0);
    const auto grainSamples = tracks::roundHalfEven (resolutionMs * sampleRate / 1000.0);

    if (! (grainSamples > 0.0))
        return { first, 0 };

    return { first, toInt (std::ceil (spanSamples / grainSamples)) };
}

void PeakData::copyGrains (core::Segment spanMs, int count, std::uint8_t* left, std::uint8_t* right, std::uint8_t* low,
                           std::uint8_t* mid, std::uint8_t* hi) const noexcept
{
    if (count <= 0)
        return;

    const auto first = resolutionMs > 0.0 ? (std::int64_t) toInt (std::trunc (spanMs.start / resolutionMs)) : 0;
    std::uint8_t* targets[channelCount] = { left, right, low, mid, hi };

    for (int c = 0; c < channelCount; ++c)
    {
        auto* target = targets[c];

        if (target == nullptr)
            continue;

        const auto& source = channels[(size_t) c];
        const auto available = std::min ((std::int64_t) entryCount, (std::int64_t) source.size());

        for (int i = 0; i < count; ++i)
        {
            const auto grain = first + i;
            target[i] = grain >= 0 && grain < available ? source[(size_t) grain] : 0;
        }
    }
}

std::unique_ptr<PeakData> PeakData::createExtract (core::Segment spanMs, double sampleRate) const
{
    auto extract = std::make_unique<PeakData>();
    extract->resolutionMs = resolutionMs;
    const auto count = std::max (0, getGrainRange (spanMs, sampleRate).second);
    const bool bands = getBand (0) != nullptr;

    for (int c = 0; c < channelCount; ++c)
        if (c < firstBand || bands)
            extract->channels[(size_t) c].assign ((size_t) count, 0);

    auto* const data = extract->channels.data();
    copyGrains (spanMs, count, data[0].data(), data[1].data(), bands ? data[2].data() : nullptr,
                bands ? data[3].data() : nullptr, bands ? data[4].data() : nullptr);
    extract->entryCount = count;
    return extract;
}

std::unique_ptr<juce::XmlElement> PeakData::createXml() const
{
    static const juce::Identifier peakTag ("Peak"), infoTag ("Info"), numSamplesName ("NumSamples"), grainName ("GrainMs");
    auto peak = std::make_unique<juce::XmlElement> (peakTag);
    auto* info = new juce::XmlElement (infoTag);
    peak->addChildElement (info);
    info->setAttribute (numSamplesName, entryCount);
    info->setAttribute (grainName, tracks::formatGridDouble (resolutionMs));

    // Every buffer is written with the grain count of the left one.
    addBuffer (*peak, leftTag, channels[0], entryCount);
    addBuffer (*peak, rightTag, channels[1], entryCount);

    if (getBand (0) != nullptr)
    {
        auto* bands = new juce::XmlElement (frequencyTag);
        peak->addChildElement (bands);

        for (int b = 0; b < bandCount; ++b)
            addBuffer (*bands, bandTagIds[b], channels[(size_t) (firstBand + b)], entryCount);
    }

    return peak;
}

std::unique_ptr<PeakData> PeakData::loadFromXml (const juce::XmlElement& element)
{
    if (element.getTagName() != "Peak")
        return nullptr;

    const auto* info = childNamed (element, "Info");
    const auto* left = childNamed (element, "LeftBuffer");
    const auto* right = childNamed (element, "RightBuffer");
    const auto* bands = childNamed (element, "FrequencyBuffer");

    if (info == nullptr || left == nullptr || right == nullptr || bands == nullptr)
        return nullptr;

    const juce::XmlElement* buffers[channelCount] = { left, right, nullptr, nullptr, nullptr };

    for (int b = 0; b < bandCount; ++b)
        if ((buffers[firstBand + b] = childNamed (*bands, bandTags[b])) == nullptr)
            return nullptr;

    const int claimed = core::intAttribute (*info, "NumSamples", 0);
    const double grain = core::doubleAttribute (*info, "GrainMs", 5.0);

    // A grain far below a sample, or past a minute, is no waveform of a track but damage, and
    // would put grain numbers beyond any int.
    if (claimed < 0 || ! (grain == 0.0 || (grain >= minimumGrainMs && grain <= maximumGrainMs)))
        return nullptr;

    auto data = std::make_unique<PeakData>();
    data->resolutionMs = grain;
    std::size_t longest = 0;

    for (int c = 0; c < channelCount; ++c)
    {
        data->channels[(size_t) c] = decodeMemoryBlockBase64 (buffers[c]->getStringAttribute ("Data"), (std::size_t) claimed);
        longest = std::max (longest, data->channels[(size_t) c].size());
    }

    // A short buffer ends in zero bytes, but the count claimed in the file never makes the
    // program allocate more than the file itself carries.
    data->entryCount = (int) std::min ((std::size_t) claimed, longest);

    for (auto& channel : data->channels)
        channel.resize ((std::size_t) data->entryCount, 0);

    return data;
}

} // namespace tracks_db
