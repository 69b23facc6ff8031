#include "GuiSession.h"
#include "StatusKinds.h"

#include "lube/EnumerablePopupMenuValueEditor.h"
#include "lube/Style.h"
#include "lube/Value.h"
#include "tracks/KeyType.h"
#include "tracks/ReferenceKey.h"
#include "tracks/TrackQualityType.h"
#include "tracks/TrackStatusType.h"

#include <gtest/gtest.h>

namespace
{

constexpr int width = 64;
constexpr int height = 20;

/** Paints the value on the background and answers the picture. */
juce::Image paintCell (const lube::Value& value, const lube::Style& style, juce::Rectangle<int> area = { 0, 0, width, height },
                       juce::Colour background = juce::Colours::white)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    value.getType().paint (value.getData(), g, area, style);
    return image;
}

template <class Test>
int countPixels (const juce::Image& image, juce::Rectangle<int> area, Test&& test)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++count;
    return count;
}

bool isInk (juce::Colour c)
{
    return c.getBrightness() < 0.7f;
}

bool isOrange (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() > 80 && c.getGreen() < 180 && c.getBlue() < 90;
}

TEST (StatusCells, SeveralItemsPaintSideBySideInSixteenPixelCells)
{
    tracks_test::registerStatusKinds();
    auto& painted = tracks_test::RecordingStatusItem::paintedAreas();

    tracks::TrackStatus status;
    for (const auto kind : { 4, 9, 11 })
        status.addItem (kind, 0.0f);

    painted.clear();
    paintCell (lube::Value (std::in_place_type<tracks::TrackStatusType>, status), lube::Style(), { 30, 2, 64, 14 });

    ASSERT_EQ (painted.size(), 3u);
    EXPECT_EQ (painted[0].area, juce::Rectangle<int> (0, 2, 16, 14));
    EXPECT_EQ (painted[1].area, juce::Rectangle<int> (16, 2, 16, 14));
    EXPECT_EQ (painted[2].area, juce::Rectangle<int> (32, 2, 16, 14));
    EXPECT_EQ (painted[2].kind, 11);

    status.addItem (1, 0.0f);
    painted.clear();
    paintCell (lube::Value (std::in_place_type<tracks::TrackStatusType>, status), lube::Style(), { 30, 2, 64, 14 });
    ASSERT_EQ (painted.size(), 1u);
    EXPECT_EQ (painted[0].kind, 1);
    EXPECT_EQ (painted[0].area, juce::Rectangle<int> (30, 2, 64, 14));
}

TEST (StatusCells, TheWidthRangeIsTheTopItems)
{
    lube::PreferredWidths widths;
    const lube::Value empty (std::in_place_type<tracks::TrackStatusType>, tracks::TrackStatus());
    empty.getType().getPreferredWidths (empty.getData(), widths, lube::Style());
    EXPECT_EQ (widths, (lube::PreferredWidths { 30, 100, 30 }));
}

//==============================================================================
/** A look-and-feel with a red square for the "Good" entry. */
struct QualityPictures : juce::LookAndFeel_V4, tracks::TrackQualityLookAndFeelMethods
{
    QualityPictures()
    {
        square.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
        square.setFill (juce::Colours::red);
    }

    const juce::Drawable* getTrackQualityDrawable (const tracks::TrackQuality& quality) override
    {
        return quality.getName() == "Good" ? &square : nullptr;
    }

    juce::DrawableRectangle square;
};

class QualityCells : public testing::Test
{
protected:
    void SetUp() override
    {
        auto& registry = tracks::TrackQualityRegistry::getInstance();
        registry.add (1, "Poor");
        registry.add (3, "Good");
        style.setLookAndFeel (&pictures);
    }

    void TearDown() override { tracks::TrackQualityRegistry::deleteInstance(); }

    static lube::Value quality (std::int32_t number) { return lube::Value (std::in_place_type<tracks::TrackQualityType>, number); }

    QualityPictures pictures;
    lube::Style style;
    const juce::Rectangle<int> inner { 4, 2, width - 8, height - 4 };
};

TEST_F (QualityCells, AnUnknownQualityPaintsAQuestionMarkInsideTheMargins)
{
    const auto image = paintCell (quality (9), style);
    const auto ink = countPixels (image, inner, isInk);

    EXPECT_GT (ink, 0);
    EXPECT_EQ (countPixels (image, image.getBounds(), isInk), ink);

    // Fitted and centred: the mark lies around the middle, not at the left margin.
    EXPECT_EQ (countPixels (image, { 4, 2, 16, height - 4 }, isInk), 0);
}

TEST_F (QualityCells, EntriesPaintTheirPictureOrElseTheirName)
{
    const auto good = paintCell (quality (3), style);
    EXPECT_GT (countPixels (good, { 4, 2, 16, height - 4 }, [] (juce::Colour c) { return c == juce::Colours::red; }), 100);
    EXPECT_EQ (countPixels (good, { 24, 0, width - 24, height }, [] (juce::Colour c) { return c != juce::Colours::white; }), 0);

    const auto poor = paintCell (quality (1), style);
    const auto unknown = paintCell (quality (9), style);
    EXPECT_GT (countPixels (poor, inner, isInk), countPixels (unknown, inner, isInk));
}

TEST_F (QualityCells, WidthsAreFixed)
{
    lube::PreferredWidths widths;
    quality (1).getType().getPreferredWidths ({}, widths, style);
    EXPECT_EQ (widths, (lube::PreferredWidths { 32, 256, 64 }));
}

//==============================================================================
TEST (EnumeratedCells, StatusAndQualityAreEditedInPopUpMenus)
{
    const lube::Value status (std::in_place_type<tracks::TrackStatusType>, tracks::TrackStatus());
    const lube::Value quality (std::in_place_type<tracks::TrackQualityType>, std::int32_t (1));

    const std::unique_ptr<lube::ValueEditor> statusEditor (status.createEditor());
    const std::unique_ptr<lube::ValueEditor> qualityEditor (quality.createEditor());
    const auto* statusMenu = dynamic_cast<lube::EnumerablePopupMenuValueEditor*> (statusEditor.get());
    const auto* qualityMenu = dynamic_cast<lube::EnumerablePopupMenuValueEditor*> (qualityEditor.get());

    ASSERT_NE (statusMenu, nullptr);
    ASSERT_NE (qualityMenu, nullptr);
    EXPECT_EQ (statusMenu->getItemWidth(), 100);
    EXPECT_EQ (qualityMenu->getItemWidth(), 60);
    EXPECT_EQ (qualityMenu->getItemHeight(), 18);
    EXPECT_TRUE (status.isEditorFor (qualityEditor.get()));
}

//==============================================================================
TEST (KeyCells, KeysThatMixWithTheReferenceKeyAreOrange)
{
    auto& reference = *tracks::ReferenceKey::getInstance();
    reference.setKey ("Am");

    // On black, where the default look-and-feel's light label text shows too.
    lube::Style style;
    const auto key = [] (const char* name) { return lube::Value (std::in_place_type<tracks::KeyType>, juce::String (name)); };
    const auto paintKey = [&style] (const lube::Value& value) { return paintCell (value, style, { 0, 0, width, height }, juce::Colours::black); };
    const auto isDrawn = [] (juce::Colour c) { return c != juce::Colours::black; };

    const auto compatible = paintKey (key ("Em"));
    const auto other = paintKey (key ("Bbm"));

    EXPECT_GT (countPixels (compatible, compatible.getBounds(), [] (juce::Colour c) { return c == juce::Colour (255, 131, 0); }), 0);
    EXPECT_EQ (countPixels (other, other.getBounds(), isOrange), 0);
    EXPECT_GT (countPixels (other, other.getBounds(), isDrawn), 0);

    // Inside the 3- and 1-pixel margins.
    EXPECT_EQ (countPixels (compatible, { 0, 0, 3, height }, isDrawn), 0);

    const auto nothing = paintKey (key ("am"));
    EXPECT_EQ (countPixels (nothing, nothing.getBounds(), isDrawn), 0);

    reference.setKey ("");
}

} // namespace
