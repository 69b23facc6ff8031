#include "lube/NumberFormatter.h"
#include "lube/NumericInfo.h"
#include "lube/Value.h"
#include "lube/Values.h"
#include "tracks/TrackPropertyTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace tracks;

template <class T, class C>
lube::Value make (C content)
{
    return lube::Value (std::in_place_type<T>, content);
}

template <class T>
juce::String shown (auto content)
{
    return make<T> (content).toString();
}

TEST (TrackPropertyTypes, DisplayTexts)
{
    EXPECT_EQ (shown<BitRateType> (0), "");
    EXPECT_EQ (shown<BitRateType> (320), "320 kbps");
    EXPECT_EQ (shown<BitRateType> (-256), "256 kbps (VBR)");
    EXPECT_EQ (shown<BitDepthType> (std::uint32_t (0)), "");
    EXPECT_EQ (shown<BitDepthType> (std::uint32_t (1)), "1 bit");
    EXPECT_EQ (shown<BitDepthType> (std::uint32_t (16)), "16 bits");
    EXPECT_EQ (shown<FrameRateType> (23.976), "23.976 fps");
    EXPECT_EQ (shown<FrameRateType> (25.0), "25 fps");
    EXPECT_EQ (shown<FrameRateType> (0.0), "");
    EXPECT_EQ (shown<GainType> (12.0f), "12.0");
    EXPECT_EQ (shown<GainType> (-3.5f), "-3.5");
    EXPECT_EQ (shown<GainType> (0.0f), "0.0");
    EXPECT_EQ (shown<GainType> (12.05f), "");
    EXPECT_EQ (shown<GainType> (std::numeric_limits<float>::quiet_NaN()), "");
    EXPECT_EQ (shown<SamplePadIndexType> (0), "");
    EXPECT_EQ (shown<SamplePadIndexType> (-1), "");
    EXPECT_EQ (shown<SamplePadIndexType> (8), "8");
    EXPECT_EQ (shown<WarpModeType> (1), "Master Tempo");
    EXPECT_EQ (shown<WarpModeType> (3), "");
    EXPECT_EQ (shown<RollingFrequencyType> (0), "1/32");
    EXPECT_EQ (shown<RollingFrequencyType> (11), "Full");
    EXPECT_EQ (shown<RollingFrequencyType> (12), "");
    EXPECT_EQ (shown<PlaybackModeType> (1), "1-Shot");
    EXPECT_EQ (shown<PlaybackModeType> (-1), "");
    EXPECT_EQ (shown<FileFormatType> (21), "ALAC File");
    EXPECT_EQ (shown<FileFormatType> (26), "");
    EXPECT_EQ (shown<MediaTypeType> (1), "Video");
    EXPECT_EQ (shown<FilePathType> (juce::String ("/a/one.mp3;/b/two.mp3")), "/a/one.mp3");
    EXPECT_EQ (shown<FilePathType> (juce::String ("/a/one.mp3")), "/a/one.mp3");
    EXPECT_EQ (shown<ResolutionType> (juce::String ("1920x1080")), "1920x1080");
}

/** The texts of the values after sorting them by their type's order. */
template <class T, class C>
juce::StringArray sortedTexts (std::initializer_list<C> contents, bool displayTexts = true)
{
    lube::Values values;
    for (const auto& content : contents)
        values.add (make<T> (content));
    values.sort();

    juce::StringArray texts;
    for (int i = 0; i < values.size(); ++i)
        texts.add (displayTexts ? values.get (i).toString() : values.get (i).toDisplayString());
    return texts;
}

TEST (TrackPropertyTypes, Orders)
{
    EXPECT_EQ (sortedTexts<BitRateType> ({ 320, 128, -256 }), juce::StringArray ({ "256 kbps (VBR)", "128 kbps", "320 kbps" }));
    EXPECT_EQ (sortedTexts<SamplePadIndexType> ({ 0, 8, 1, 3 }, false), juce::StringArray ({ "1", "3", "8", "0" }));
    EXPECT_EQ (sortedTexts<ResolutionType> ({ juce::String ("1920x1080"), juce::String ("720x480"),
                                              juce::String ("1280X720"), juce::String ("none") }),
               juce::StringArray ({ "none", "720x480", "1280X720", "1920x1080" }));
    EXPECT_EQ (sortedTexts<AspectRatioType> ({ juce::String ("16:9"), juce::String ("4:3"), juce::String ("1:0") }),
               juce::StringArray ({ "1:0", "4:3", "16:9" }));
    EXPECT_EQ (sortedTexts<FileFormatType> ({ 11, 21, 5, 2, 1 }),
               juce::StringArray ({ "AAC File", "AIFF File", "ALAC File", "AVI File", "WAV File" }));
    EXPECT_EQ (sortedTexts<GainType> ({ 3.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f }, false)[0], "nan");
    EXPECT_EQ (make<AspectRatioType> (juce::String ("16:9")).compare (make<AspectRatioType> (juce::String ("16.0005:9"))), 0);
}

TEST (TrackPropertyTypes, TextChoicesEnumerateTheirRows)
{
    auto resolution = make<ResolutionType> (juce::String ("1280x720"));
    EXPECT_EQ (resolution.getItemCount().getValue(), 5);
    EXPECT_EQ (resolution.getItemIndex().getValue(), 2);
    resolution.setItemIndex (1);
    EXPECT_EQ (resolution.toString(), "1920x1080");
    resolution.setItemIndex (0);
    EXPECT_EQ (resolution.toString(), "");
    EXPECT_EQ (make<ResolutionType> (juce::String ("HDTV 720p")).getItemIndex().getValue(), 0);

    auto depth = make<ColorBitDepthType> (juce::String ("10 bits"));
    EXPECT_EQ (depth.getItemIndex().getValue(), 2);
    depth.setItemIndex (4);
    EXPECT_EQ (depth.toString(), "24 bits");

    auto ratio = make<AspectRatioType> (juce::String ("21:9"));
    EXPECT_EQ (ratio.getItemCount().getValue(), 4);
    EXPECT_EQ (ratio.getItemIndex().getValue(), 0);
    ratio.setItemIndex (3);
    EXPECT_EQ (ratio.toString(), "16:9");
    EXPECT_TRUE (ratio.isType<AspectRatioType>());

    auto format = make<FileFormatType> (3);
    EXPECT_EQ (format.getItemCount().getValue(), 26);
    EXPECT_EQ (format.getItemIndex().getValue(), 3);
    format.setItemIndex (8);
    EXPECT_EQ (format.toString(), "FLAC File");

    EXPECT_EQ (make<MediaTypeType> (2).getItemCount().getValue(), 3);
}

TEST (TrackPropertyTypes, GainIsANumberFromMinusToPlusTwelveDecibels)
{
    lube::NumericInfo info;
    make<GainType> (0.0f).getNumericInfo (info);
    EXPECT_TRUE (info.range.contains (-12.0));
    EXPECT_TRUE (info.range.contains (12.0));
    EXPECT_FALSE (info.range.contains (12.01));
    EXPECT_DOUBLE_EQ (info.step, 0.1);

    const std::unique_ptr<lube::NumberFormatter> formatter (make<GainType> (0.0f).createFormatter());
    double number = 0.0;
    ASSERT_TRUE (formatter->parse ("", number));
    EXPECT_TRUE (std::isnan (number));
}

TEST (TrackPropertyTypes, TechnicalPropertiesAreNotEditable)
{
    EXPECT_FALSE (make<BitRateType> (1).getType().isEditable (make<BitRateType> (1).getData()));
    EXPECT_FALSE (make<BitDepthType> (std::uint32_t (1)).getType().isEditable ({}));
    EXPECT_FALSE (make<FrameRateType> (1.0).getType().isEditable ({}));
}

TEST (TrackPropertyTypes, TextsStoredThroughATypeKeepThatType)
{
    auto genre = make<GenreType> (juce::String ("House"));
    GenreType::getInstance().storeText (genre, "Techno");
    EXPECT_TRUE (genre.isType<GenreType>());
    EXPECT_EQ (genre.toDisplayString(), "Techno");
    EXPECT_EQ (genre.compare (make<GenreType> (juce::String ("TECHNO"))), 0);

    std::unique_ptr<lube::Classifier> classifier (genre.getType().getClassifier (genre.getData()));
    EXPECT_NE (classifier, nullptr);
}

} // namespace
