#include "tracks/TrackPropertyTypes.h"

#include "tracks/PropertyValueEditors.h"

#include "core/OutsideText.h"

#include "lube/NumberFormatter.h"
#include "lube/NumericInfo.h"
#include "lube/Value.h"

#include <limits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tracks
{

namespace
{
template <class C>
C numberOf (const lube::ValueData& data)
{
    return data.hasTag (lube::ValueData::tagOf<C>()) ? data.get<C>() : C {};
}

template <size_t N>
juce::String tableText (const char* const (&table)[N], std::int32_t value)
{
    return value >= 0 && static_cast<size_t> (value) < N ? juce::String (table[value]) : juce::String();
}

int signOf (std::int64_t difference) noexcept
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

const char* const warpModes[] = { "Speed", "Master Tempo", "None (disabled)" };
const char* const rollingFrequencies[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32", "Full" };
const char* const playbackModes[] = { "Loop", "1-Shot", "Hold" };
const char* const fileFormats[] = { "Unknown",   "WAV File",  "AIFF File", "MP3 File",  "M4A File", "AAC File", "MP4 File",
                                    "OGG File",  "FLAC File", "WMA File",  "WMV File",  "AVI File", "MPG File", "MOV File",
                                    "VOB File",  "MKV File",  "M4V File",  "FLV File",  "DIVX File", "WEBM File", "CDG File",
                                    "ALAC File", "JPG File",  "PNG File",  "BPM File",  "GIF File" };
const char* const mediaTypes[] = { "Music", "Video", "Unknown" };

static_assert (std::size (fileFormats) == FileFormatType::count);
static_assert (std::size (mediaTypes) == MediaTypeType::count);

/** Reads "WxH" as its pixel count. */
std::int64_t pixelsOf (const juce::String& text)
{
    const auto x = text.indexOfIgnoreCase ("x");
    const auto width = (x >= 0 ? text.substring (0, x) : text).trim();
    const auto height = x >= 0 ? text.substring (x + 1).trim() : juce::String();

    const auto readPart = [] (const juce::String& part) -> std::int64_t {
        return part.containsOnly ("0123456789") && part.isNotEmpty() ? core::largeIntFromText (part) : 0;
    };

    // Both parts are at most 2^63 - 1; a product beyond that counts as the largest.
    std::int64_t pixels = 0;
    return __builtin_mul_overflow (readPart (width), readPart (height), &pixels) ? std::numeric_limits<std::int64_t>::max() : pixels;
}

double ratioOf (const juce::String& text)
{
    const auto colon = text.indexOfChar (':');
    const auto first = core::doubleFromText (colon >= 0 ? text.substring (0, colon) : text);
    const auto second = colon >= 0 ? core::doubleFromText (text.substring (colon + 1)) : 0.0;
    return second != 0.0 ? first / second : 0.0;
}
} // namespace

#define ZINDO_TRACKS_TYPE_INSTANCE(Name) \
    const Name& Name::getInstance()      \
    {                                    \
        static const Name instance;      \
        return instance;                 \
    }

ZINDO_TRACKS_TYPE_INSTANCE (SamplePadIndexType)
ZINDO_TRACKS_TYPE_INSTANCE (WarpModeType)
ZINDO_TRACKS_TYPE_INSTANCE (RollingFrequencyType)
ZINDO_TRACKS_TYPE_INSTANCE (PlaybackModeType)
ZINDO_TRACKS_TYPE_INSTANCE (GainType)
ZINDO_TRACKS_TYPE_INSTANCE (FileFormatType)
ZINDO_TRACKS_TYPE_INSTANCE (MediaTypeType)
ZINDO_TRACKS_TYPE_INSTANCE (BitRateType)
ZINDO_TRACKS_TYPE_INSTANCE (BitDepthType)
ZINDO_TRACKS_TYPE_INSTANCE (FrameRateType)
ZINDO_TRACKS_TYPE_INSTANCE (FilePathType)
ZINDO_TRACKS_TYPE_INSTANCE (ResolutionType)
ZINDO_TRACKS_TYPE_INSTANCE (ColorBitDepthType)
ZINDO_TRACKS_TYPE_INSTANCE (AspectRatioType)
ZINDO_TRACKS_TYPE_INSTANCE (GenreType)

#undef ZINDO_TRACKS_TYPE_INSTANCE

//==============================================================================
juce::String SamplePadIndexType::toString (const lube::ValueData& data) const
{
    const auto pad = numberOf<std::int32_t> (data);
    return pad > 0 ? juce::String (pad) : juce::String();
}

int SamplePadIndexType::compare (const lube::ValueData& a, const lube::ValueData& b) const
{
    const auto first = numberOf<std::int32_t> (a);
    const auto second = numberOf<std::int32_t> (b);

    // "No pad" orders after every pad.
    if (first == 0)
        return signOf (second);

    if (second == 0)
        return -signOf (first);

    return signOf (static_cast<std::int64_t> (first) - second);
}

juce::String WarpModeType::toString (const lube::ValueData& data) const
{
    return tableText (warpModes, numberOf<std::int32_t> (data));
}

juce::String RollingFrequencyType::toString (const lube::ValueData& data) const
{
    return tableText (rollingFrequencies, numberOf<std::int32_t> (data));
}

juce::String PlaybackModeType::toString (const lube::ValueData& data) const
{
    return tableText (playbackModes, numberOf<std::int32_t> (data));
}

//==============================================================================
void GainType::getNumericInfo (const lube::ValueData&, lube::NumericInfo& info) const
{
    info = lube::NumericInfo (lube::Range<double> (-12.0, false, 12.0, false), 0.0, 0.1);
}

lube::NumberFormatter* GainType::createFormatter (const lube::ValueData&) const
{
    return new lube::DecimalNumberFormatter (1, {}, true);
}

//==============================================================================
juce::String FileFormatType::toString (const lube::ValueData& data) const
{
    return tableText (fileFormats, numberOf<std::int32_t> (data));
}

int FileFormatType::compare (const lube::ValueData& a, const lube::ValueData& b) const
{
    return toString (a).compareIgnoreCase (toString (b));
}

lube::Index FileFormatType::getItemIndex (const lube::ValueData& data) const
{
    return lube::Index (numberOf<std::int32_t> (data));
}

void FileFormatType::setItemIndex (lube::ValueData& data, lube::Index index) const
{
    data.set<std::int32_t> (static_cast<std::int32_t> (index.getValue()));
}

juce::String MediaTypeType::toString (const lube::ValueData& data) const
{
    return tableText (mediaTypes, numberOf<std::int32_t> (data));
}

lube::Index MediaTypeType::getItemIndex (const lube::ValueData& data) const
{
    return lube::Index (numberOf<std::int32_t> (data));
}

void MediaTypeType::setItemIndex (lube::ValueData& data, lube::Index index) const
{
    data.set<std::int32_t> (static_cast<std::int32_t> (index.getValue()));
}

//==============================================================================
juce::String BitRateType::toString (const lube::ValueData& data) const
{
    const auto rate = static_cast<std::int64_t> (numberOf<std::int32_t> (data));

    if (rate == 0)
        return {};

    return juce::String (std::abs (rate)) + " kbps" + (rate < 0 ? " (VBR)" : "");
}

juce::String BitDepthType::toString (const lube::ValueData& data) const
{
    const auto depth = numberOf<std::uint32_t> (data);

    if (depth == 0)
        return {};

    return depth == 1 ? juce::String ("1 bit") : juce::String (depth) + " bits";
}

juce::String FrameRateType::toString (const lube::ValueData& data) const
{
    const auto rate = numberOf<double> (data);

    if (rate == 0.0 || ! std::isfinite (rate))
        return {};

    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", rate);
    return juce::String (text) + " fps";
}

//==============================================================================
juce::String FilePathType::toString (const lube::ValueData& data) const
{
    return textOf (data).upToFirstOccurrenceOf (";", false, false);
}

void FilePathType::storeText (lube::Value& value, const juce::String& text) const
{
    value.set<FilePathType> (text);
}

//==============================================================================
lube::Index TextChoiceType::getItemCount (const lube::ValueData&) const
{
    return lube::Index (static_cast<std::int64_t> (getRows().size()));
}

lube::Index TextChoiceType::getItemIndex (const lube::ValueData& data) const
{
    const auto& text = textOf (data);
    const auto& rows = getRows();

    for (size_t i = 0; i < rows.size(); ++i)
        if (text == rows[i].text)
            return lube::Index (static_cast<std::int64_t> (i));

    return lube::Index (0);
}

void TextChoiceType::setItemIndex (lube::ValueData& data, lube::Index index) const
{
    const auto& rows = getRows();

    if (index.getValue() < 0 || index.getValue() >= static_cast<std::int64_t> (rows.size()))
        return;

    const juce::String text (rows[static_cast<size_t> (index.getValue())].text);

    if (text != textOf (data))
        assign (data, text);
}

int ResolutionType::compare (const lube::ValueData& a, const lube::ValueData& b) const
{
    return signOf (pixelsOf (textOf (a)) - pixelsOf (textOf (b)));
}

const std::vector<TextChoiceType::Row>& ResolutionType::getRows() const
{
    static const std::vector<Row> rows { { "Unknown", "" },
                                         { "FullHD 1080p", "1920x1080" },
                                         { "HDTV 720p", "1280x720" },
                                         { "SDTV 480p", "720x480" },
                                         { "LDTV 240p", "320x240" } };
    return rows;
}

void ResolutionType::storeText (lube::Value& value, const juce::String& text) const
{
    value.set<ResolutionType> (text);
}

const std::vector<TextChoiceType::Row>& ColorBitDepthType::getRows() const
{
    static const std::vector<Row> rows { { "Unknown", "" },
                                         { "8 bits", "8 bits" },
                                         { "10 bits", "10 bits" },
                                         { "16 bits", "16 bits" },
                                         { "24 bits", "24 bits" } };
    return rows;
}

void ColorBitDepthType::storeText (lube::Value& value, const juce::String& text) const
{
    value.set<ColorBitDepthType> (text);
}

int AspectRatioType::compare (const lube::ValueData& a, const lube::ValueData& b) const
{
    // Truncated, so that ratios closer than a thousandth count as equal.
    return static_cast<int> ((ratioOf (textOf (a)) - ratioOf (textOf (b))) * 1000.0);
}

const std::vector<TextChoiceType::Row>& AspectRatioType::getRows() const
{
    static const std::vector<Row> rows { { "3:2", "3:2" }, { "4:3", "4:3" }, { "5:4", "5:4" }, { "16:9", "16:9" } };
    return rows;
}

void AspectRatioType::storeText (lube::Value& value, const juce::String& text) const
{
    value.set<AspectRatioType> (text);
}

void GenreType::storeText (lube::Value& value, const juce::String& text) const
{
    value.set<GenreType> (text);
}

#define ZINDO_TRACKS_TYPE_EDITOR(Type, Editor)                                              \
    lube::ValueEditor* Type::createEditor (const lube::ValueData&) const { return new Editor(); } \
    bool Type::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const           \
    {                                                                                          \
        return dynamic_cast<Editor*> (editor) != nullptr;                                      \
    }

ZINDO_TRACKS_TYPE_EDITOR (SamplePadIndexType, SamplePadIndexEditor)
ZINDO_TRACKS_TYPE_EDITOR (WarpModeType, WarpModeEditor)
ZINDO_TRACKS_TYPE_EDITOR (RollingFrequencyType, RollingFrequencyEditor)
ZINDO_TRACKS_TYPE_EDITOR (PlaybackModeType, PlaybackModeEditor)
ZINDO_TRACKS_TYPE_EDITOR (GainType, GainEditor)
ZINDO_TRACKS_TYPE_EDITOR (FileFormatType, FileFormatTypeEditor)
ZINDO_TRACKS_TYPE_EDITOR (MediaTypeType, MediaTypeEditor)
ZINDO_TRACKS_TYPE_EDITOR (ResolutionType, ResolutionEditor)
ZINDO_TRACKS_TYPE_EDITOR (ColorBitDepthType, ColorBitDepthEditor)
ZINDO_TRACKS_TYPE_EDITOR (AspectRatioType, AspectRatioEditor)
ZINDO_TRACKS_TYPE_EDITOR (GenreType, GenreEditor)

#undef ZINDO_TRACKS_TYPE_EDITOR

} // namespace tracks
