#include "tracks-db/CollectionStatusItems.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/Style.h"
#include "lube/Value.h"
#include "tracks/TrackStatusType.h"
#include "tracks/FileTrack.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace
{

using tracks_db::TaskRunningTrackStatusItem;

int countPixels (const juce::Image& image, const juce::Rectangle<int>& area, const std::function<bool (juce::Colour)>& test)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;
    return count;
}

bool isOrange (juce::Colour c) { return c.getRed() == 255 && c.getGreen() == 165 && c.getBlue() == 0 && c.getAlpha() == 255; }

juce::Image paintProgress (float percent, const juce::Rectangle<int>& area)
{
    juce::Image image (juce::Image::ARGB, area.getRight(), area.getBottom(), true);
    juce::Graphics g (image);
    lube::Style style;
    style.setColour (juce::Colours::white);
    style.setFont (juce::Font (12.0f));
    TaskRunningTrackStatusItem item;
    item.setValue (percent);
    item.paint (g, area, style);
    return image;
}

TEST (CollectionStatusItems, ARunningTaskPaintsItsWholePercentageAndABarOfThatShareOfTheFrame)
{
    const juce::Rectangle<int> area (0, 0, 108, 20);
    EXPECT_EQ (TaskRunningTrackStatusItem::getFrame (area), juce::Rectangle<int> (4, 1, 100, 17));

    struct Case
    {
        float percent;
        const char* text;
        int barWidth;
    };

    for (const auto& c : { Case { 37.9f, "37%", 37 }, Case { 0.0f, "0%", 0 }, Case { 100.0f, "100%", 100 }, Case { 99.99f, "99%", 99 } })
    {
        EXPECT_EQ (TaskRunningTrackStatusItem::getText (c.percent), c.text);
        EXPECT_EQ (TaskRunningTrackStatusItem::getBar (area, c.percent), juce::Rectangle<int> (4, 1, c.barWidth, 17)) << c.text;
    }

    // The bar in orange from the frame's left edge, on a row the centred text leaves alone.
    const auto partial = paintProgress (37.9f, area);
    EXPECT_EQ (countPixels (partial, { 0, 2, 108, 1 }, isOrange), 37 - 1) << "the frame's outline covers its left column";

    const auto empty = paintProgress (0.0f, area);
    EXPECT_EQ (countPixels (empty, { 0, 0, 108, 20 }, isOrange), 0);
    EXPECT_GT (countPixels (empty, { 4, 1, 1, 17 }, [] (juce::Colour c) { return c.getAlpha() > 0; }), 10) << "the frame is drawn";

    const auto full = paintProgress (100.0f, area);
    EXPECT_EQ (countPixels (full, { 5, 2, 98, 1 }, isOrange), 98) << "inside the outline the bar fills the frame";
}

TEST (CollectionStatusItems, IconItemsShareOneDrawablePerKindAndPaintInsideTheCell)
{

    tracks_db::MissingTrackStatusItem first, second;
    ASSERT_NE (first.getDrawable(), nullptr);
    EXPECT_EQ (first.getDrawable(), second.getDrawable());
    const std::unique_ptr<tracks::TrackStatusItem> copy (first.clone());
    EXPECT_EQ (dynamic_cast<tracks::IconTrackStatusItem&> (*copy).getDrawable(), first.getDrawable());
    EXPECT_EQ (copy->getKind(), 1);

    tracks_db::SandboxFailureStatusItem failure;
    ASSERT_NE (failure.getDrawable(), nullptr);
    EXPECT_NE (failure.getDrawable(), first.getDrawable());

    tracks::RemoteTrackStatusItem remote, other;
    ASSERT_NE (remote.getDrawable(), nullptr);
    EXPECT_EQ (remote.getDrawable(), other.getDrawable());
    EXPECT_EQ (remote.getKind(), 4);

    // Fitted to the cell's height, at its left edge, a pixel in from every side.
    juce::Image image (juce::Image::ARGB, 60, 18, true);
    {
        juce::Graphics g (image);
        first.paint (g, { 0, 0, 60, 18 }, lube::Style());
    }
    const auto ink = [] (juce::Colour c) { return c.getAlpha() > 0; };
    EXPECT_GT (countPixels (image, { 1, 1, 16, 16 }, ink), 20);
    EXPECT_EQ (countPixels (image, { 17, 0, 43, 18 }, ink), 0);
    EXPECT_EQ (countPixels (image, { 0, 0, 60, 1 }, ink) + countPixels (image, { 0, 17, 60, 1 }, ink), 0);

    // A track list's status cell shows the missing track's icon, not the status text "Missing".
    tracks::TrackStatus status;
    status.putItem (new tracks_db::MissingTrackStatusItem());
    const lube::Value value (std::in_place_type<tracks::TrackStatusType>, status);
    lube::Style textStyle;
    textStyle.setFont (juce::Font (13.0f));
    textStyle.setColour (juce::Colours::white);
    juce::Image cell (juce::Image::ARGB, 60, 18, true);
    {
        juce::Graphics g (cell);
        lube::paintValueText (value, g, { 0, 0, 60, 18 }, textStyle);
    }
    int differing = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 60; ++x)
            differing += cell.getPixelAt (x, y) != image.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}

TEST (CollectionStatusItems, AWorkersProgressAndTheMessageThreadsCopiesAndPaintsShareTheItems)
{
    constexpr int trackCount = 1000;
    std::vector<core::Ref<tracks::FileTrack>> all;

    for (int i = 0; i < trackCount; ++i)
    {
        all.emplace_back (new tracks::FileTrack (nullptr, juce::File ("/no/such/track" + juce::String (i) + ".mp3")));
        tracks::TrackStatus status;
        status.putItem (core::Ref<tracks::TrackStatusItem> (new TaskRunningTrackStatusItem()));
        all.back()->setStatus (status);
    }

    std::atomic<bool> done { false };
    std::thread worker ([&]
    {
        for (int percent = 1; percent <= 20; ++percent)
            for (const auto& track : all)
                track->updateStatusFlagValue (tracks::TrackStatusItem::taskRunningKind, (float) percent * 5.0f);
        done = true;
    });

    juce::Image image (juce::Image::ARGB, 108, 20, true);
    juce::Graphics g (image);
    const lube::Style style;
    int rounds = 0;

    while (! done.load() || rounds == 0)
    {
        for (const auto& track : all)
        {
            const auto copy = track->getStatus();
            copy.getTopItem()->paint (g, { 0, 0, 108, 20 }, style);
        }
        ++rounds;
    }

    worker.join();

    for (const auto& track : all)
    {
        const auto status = track->getStatus();
        ASSERT_TRUE (status.contains (tracks::TrackStatusItem::taskRunningKind));
        EXPECT_FLOAT_EQ (status.getItem (tracks::TrackStatusItem::taskRunningKind)->getValue(), 100.0f);
    }
}

} // namespace
