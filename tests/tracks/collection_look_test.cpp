#include "GuiSession.h"

#include "tracks/RepositoryLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{

using Catalog = tracks::RepositoryLookAndFeelColourCatalog;

juce::Image filled (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** The bounds of the pixels of one colour. */
juce::Rectangle<int> boundsOf (const juce::Image& image, juce::Colour colour)
{
    juce::Rectangle<int> found;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                found = any ? found.getUnion (pixel) : pixel;
                any = true;
            }

    return found;
}

/** A collection look with a frame, a reflection and an overlay of its own colours. */
struct FramedLook : tracks::RepositoryLookAndFeel
{
    juce::Image getAlbumFrameImage (juce::Rectangle<int>& area) override
    {
        area = { 2, 3, 0, 0 };
        return filled (60, 50, juce::Colour (0x80ffffff));
    }
    juce::Image createCoverReflection (const juce::Image& cover) override
    {
        return filled (cover.getWidth(), cover.getHeight(), juce::Colour (0xff0000ff));
    }
    juce::Image getAlbumOverlayImage() override { return filled (4, 4, juce::Colour (0xff00ff00)); }
};

struct CoverCase
{
    int width, height;
    juce::Rectangle<int> cover, reflection;
};

} // namespace

TEST (CollectionLook, ACoverWithoutFrameIsCentredWithItsReflectionSpaceOrAtTheTop)
{
    tracks::RepositoryLookAndFeel look;
    const auto red = juce::Colour (0xffff0000);
    const auto cover = filled (50, 40, red);

    // d = (H - 2 ch - 3) / 2, never below 0; x = (W - cw) / 2.
    const CoverCase cases[] = {
        { 200, 300, { 75, 108, 50, 40 }, {} },
        { 200, 84, { 75, 0, 50, 40 }, {} },
        { 40, 60, { 0, 0, 40, 40 }, {} },
    };

    for (const auto& c : cases)
    {
        juce::Image canvas (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (canvas);
            look.drawAlbumCover (g, canvas.getBounds(), cover, true, true);
        }
        EXPECT_EQ (boundsOf (canvas, red), c.cover) << c.width << " x " << c.height;
    }
}

TEST (CollectionLook, TheReflectionIsTheCoverUpsideDownFadingIntoTheBrowsersColour)
{
    tracks::RepositoryLookAndFeel look;
    EXPECT_TRUE (look.createCoverReflection ({}).isNull());

    // A red bottom row under white: upside down the red row is the first one.
    auto cover = filled (6, 16, juce::Colours::white);
    for (int x = 0; x < 6; ++x)
        cover.setPixelAt (x, 15, juce::Colour (0xffff0000));

    const auto reflection = look.createCoverReflection (cover);
    ASSERT_EQ (reflection.getBounds(), cover.getBounds());
    EXPECT_EQ (reflection.getFormat(), juce::Image::RGB);

    const auto stop = look.findColour (Catalog::albumBrowserGradientStopColourId);
    const auto top = reflection.getPixelAt (2, 0);
    const auto expectedTop = juce::Colour (0xffff0000).overlaidWith (stop.withMultipliedAlpha (0.5f));
    // The first row is sampled half a row into the fade.
    EXPECT_NEAR (top.getRed(), expectedTop.getRed(), 16);
    EXPECT_NEAR (top.getGreen(), expectedTop.getGreen(), 16);
    EXPECT_GT (top.getRed(), reflection.getPixelAt (2, 1).getRed() - 1);
    EXPECT_LT (reflection.getPixelAt (2, 1).getGreen(), 255) << "white row, under the fade";
    // From a quarter down the browser's colour covers the cover (it is opaque).
    ASSERT_TRUE (stop.isOpaque());
    EXPECT_EQ (reflection.getPixelAt (2, 15), stop);
    EXPECT_EQ (reflection.getPixelAt (2, 8), stop);
}

TEST (CollectionLook, AFramedCoverSitsInItsFrameWithTheReflectionAndOverlay)
{
    FramedLook look;
    const auto red = juce::Colour (0xffff0000);
    juce::Image canvas (juce::Image::ARGB, 160, 200, true);
    {
        juce::Graphics g (canvas);
        g.fillAll (juce::Colours::black);
        look.drawAlbumCover (g, canvas.getBounds(), filled (30, 20, red), true, true);
    }

    // d = (200 - 100 - 3) / 2 = 48; x = 2 + (160 - 60) / 2 = 52; y = 3 + 48 = 51.
    const auto underFrame = canvas.getPixelAt (52 + 1 + 6, 51 + 1 + 6);
    EXPECT_GT (underFrame.getRed(), 250) << "the cover under the half-clear frame";
    EXPECT_NEAR (underFrame.getGreen(), 128, 4);
    EXPECT_EQ (boundsOf (canvas, juce::Colour (0xff00ff00)), juce::Rectangle<int> (53, 52, 4, 4)) << "the overlay";
    EXPECT_EQ (boundsOf (canvas, juce::Colour (0xff0000ff)), juce::Rectangle<int> (53, 50 + 48 + 3, 30, 20)) << "the reflection";
}

TEST (CollectionLook, ThePlainAlbumBackgroundIsOneColourAndTheOtherHasTheBand)
{
    tracks::RepositoryLookAndFeel look;
    const auto background = look.findColour (Catalog::albumBrowserBackgroundColourId);
    EXPECT_EQ (background, juce::Colour (0xff151515));
    EXPECT_EQ (look.findColour (Catalog::albumBrowserGradientStartColourId), juce::Colour (0xff151515).brighter (0.1f));

    juce::Image plain (juce::Image::ARGB, 80, 100, true);
    {
        juce::Graphics g (plain);
        look.drawAlbumBrowserBackground (g, 80, 100, true);
    }
    EXPECT_EQ (boundsOf (plain, background), plain.getBounds());

    juce::Image banded (juce::Image::ARGB, 80, 100, true);
    {
        juce::Graphics g (banded);
        look.drawAlbumBrowserBackground (g, 80, 100, false);
    }
    EXPECT_EQ (boundsOf (banded, background), juce::Rectangle<int> (0, 0, 80, 60));
    EXPECT_EQ (banded.getPixelAt (10, 60), juce::Colour (0xff000000)) << "the line";
    EXPECT_EQ (banded.getPixelAt (10, 95), juce::Colour (0xff000000)) << "past the gradient's stop";
    EXPECT_GT (banded.getPixelAt (10, 62).getRed(), 0x15);
}

TEST (CollectionLook, TheCatalogueNamesTheNineColoursInTheirGroups)
{
    auto* catalog = Catalog::getInstance();
    ASSERT_NE (catalog, nullptr);
    EXPECT_EQ (Catalog::getOwnColourIds().size(), 9u);
    tracks::RepositoryLookAndFeel look;
    EXPECT_EQ (look.getColourCatalog(), catalog);
    EXPECT_EQ (look.findColour (Catalog::albumBrowserTitleColourId), juce::Colour (240, 135, 48));

    for (const auto id : Catalog::getOwnColourIds())
        EXPECT_TRUE (catalog->getEntries().count (id) == 1) << std::hex << id;
    // The browser's own colours stay in the chain.
    EXPECT_TRUE (catalog->getEntries().count (stuff::RepositoryLookAndFeelColourCatalog::nodeDockTextColourId) == 1);
}

TEST (CollectionLook, TheRemoveButtonTakesTheForegroundColourAtItsCreation)
{
    tracks::RepositoryLookAndFeel look;

    // The normal image drawn alone, as the button shows it unscaled.
    const auto minusColour = [] (juce::Button& button)
    {
        auto* drawable = dynamic_cast<juce::DrawableButton&> (button).getNormalImage();
        juce::Image canvas (juce::Image::ARGB, 18, 18, true);
        {
            juce::Graphics g (canvas);
            if (drawable != nullptr)
                drawable->draw (g, 1.0f);
        }
        return canvas.getPixelAt (9, 9);
    };

    auto before = look.createRemoveCriterionButton();
    look.setColour (Catalog::smartPlaylistButtonForegroundColourId, juce::Colour (0xffff0000));
    auto after = look.createRemoveCriterionButton();

    // The stroke's edge is smoothed: compare hues, not exact pixels.
    const auto old = minusColour (*before), changed = minusColour (*after);
    EXPECT_GT (old.getAlpha(), 128);
    EXPECT_NEAR (old.getRed(), 0xd3, 8);
    EXPECT_NEAR (old.getGreen(), 0xd3, 8);
    EXPECT_GT (changed.getRed(), 0xf0);
    EXPECT_LT (changed.getGreen(), 0x10);
    EXPECT_EQ (before->getTooltip(), "Remove criterion");
    EXPECT_EQ (before->getName(), "RemoveCriterionButton");
}

TEST (CollectionLook, TheFactoriesNameTheirButtons)
{
    tracks::RepositoryLookAndFeel look;
    EXPECT_EQ (look.createTreeFilterButton()->getName(), "TreeFilter");
    EXPECT_TRUE (look.createColumnFilterButton()->getClickingTogglesState());
    EXPECT_EQ (look.createArtworkFilterButton()->getName(), "ArtworkFilter");
    const auto upload = look.createUploadButton();
    EXPECT_EQ (upload->getButtonText(), "0");
    EXPECT_TRUE (upload->getClickingTogglesState());
    EXPECT_EQ (look.createRefreshButton()->getTooltip(), "Refresh content");
    std::unique_ptr<juce::Button> browse (look.createFilenameComponentBrowseButton ("..."));
    EXPECT_EQ (browse->getName(), "browse");
    EXPECT_EQ (look.createRkbExportButton (true)->getName(), "RkbExport");
    EXPECT_EQ (look.createAddCriterionButton()->getWidth(), 25);
    EXPECT_EQ (look.createValidateButton()->getName(), "ValidateButton");
}
