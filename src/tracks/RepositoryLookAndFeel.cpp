#include "tracks/RepositoryLookAndFeel.h"

#include "core/ProcessSingleton.h"

namespace tracks
{

namespace
{
core::ProcessSingleton<RepositoryLookAndFeelColourCatalog> catalogInstance;

struct CatalogEntry
{
    int id;
    const char* group;
    const char* name;
    juce::uint32 colour;
};

using C = RepositoryLookAndFeelColourCatalog;

// In registration order, with their defaults.
constexpr CatalogEntry collectionColours[] = {
    { C::smartPlaylistBackgroundColourId, "SmartPlaylistComponent", "BackgroundColour", 0xff555555 },
    { C::smartPlaylistButtonForegroundColourId, "SmartPlaylistComponent", "ButtonForegroundColour", 0xffd3d3d3 },
    { C::smartPlaylistButtonBackgroundColourId, "SmartPlaylistComponent", "ButtonBackgroundColour", 0xff555555 },
    { C::albumBrowserBackgroundColourId, "AlbumBrowser", "BackgroundColour", 0xff151515 },
    // The background made brighter by 0.1 as JUCE computes it.
    { C::albumBrowserGradientStartColourId, "AlbumBrowser", "GradientStartColour", 0xff2a2a2a },
    { C::albumBrowserGradientStopColourId, "AlbumBrowser", "GradientStopColour", 0xff000000 },
    { C::albumBrowserLineColourId, "AlbumBrowser", "LineColour", 0xff000000 },
    { C::albumBrowserTitleColourId, "AlbumBrowser", "TitleColour", 0xfff08730 },
    { C::albumBrowserArtistColourId, "AlbumBrowser", "ArtistColour", 0xffffffff },
};

//==============================================================================
// The panel's icons, drawn in a 32-pixel box; the filters' "on" images are lit.
const char* const treeFilterOff = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<rect x="6" y="7" width="20" height="3" fill="#a0a0a0"/><rect x="10" y="14" width="16" height="3" fill="#a0a0a0"/>
<rect x="10" y="21" width="16" height="3" fill="#a0a0a0"/><rect x="6" y="10" width="2" height="13" fill="#a0a0a0"/></svg>)";
const char* const treeFilterOn = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<rect x="6" y="7" width="20" height="3" fill="#f08730"/><rect x="10" y="14" width="16" height="3" fill="#f08730"/>
<rect x="10" y="21" width="16" height="3" fill="#f08730"/><rect x="6" y="10" width="2" height="13" fill="#f08730"/></svg>)";
const char* const columnFilterOff = R"(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="26" viewBox="0 0 26 26">
<rect x="3" y="5" width="5" height="16" fill="#a0a0a0"/><rect x="10.5" y="5" width="5" height="16" fill="#a0a0a0"/>
<rect x="18" y="5" width="5" height="16" fill="#a0a0a0"/></svg>)";
const char* const columnFilterOn = R"(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="26" viewBox="0 0 26 26">
<rect x="3" y="5" width="5" height="16" fill="#f08730"/><rect x="10.5" y="5" width="5" height="16" fill="#f08730"/>
<rect x="18" y="5" width="5" height="16" fill="#f08730"/></svg>)";
const char* const artworkFilterOff = R"(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="26" viewBox="0 0 26 26">
<rect x="4" y="4" width="18" height="18" fill="none" stroke="#a0a0a0" stroke-width="2"/><circle cx="13" cy="13" r="4" fill="#a0a0a0"/></svg>)";
const char* const artworkFilterOn = R"(<svg xmlns="http://www.w3.org/2000/svg" width="26" height="26" viewBox="0 0 26 26">
<rect x="4" y="4" width="18" height="18" fill="none" stroke="#f08730" stroke-width="2"/><circle cx="13" cy="13" r="4" fill="#f08730"/></svg>)";
const char* const refreshNormal = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<path d="M16 6 A10 10 0 1 0 26 16" fill="none" stroke="#a0a0a0" stroke-width="3"/><path d="M15 1 L22 6 L15 11 Z" fill="#a0a0a0"/></svg>)";
const char* const refreshHover = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<path d="M16 6 A10 10 0 1 0 26 16" fill="none" stroke="#ffffff" stroke-width="3"/><path d="M15 1 L22 6 L15 11 Z" fill="#ffffff"/></svg>)";
const char* const browseNormal = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<path d="M3 9 H12 L15 12 H29 V26 H3 Z" fill="#a0a0a0"/></svg>)";
const char* const browseHover = R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<path d="M3 9 H12 L15 12 H29 V26 H3 Z" fill="#ffffff"/></svg>)";

/** Our own SVG texts above, parsed at each call (each button owns its drawables). */
std::unique_ptr<juce::Drawable> svg (const char* text)
{
    if (auto xml = juce::parseXML (juce::String (text)))
        return juce::Drawable::createFromSVG (*xml);

    return std::make_unique<juce::DrawableComposite>();
}

void makeTransparent (juce::DrawableButton& button)
{
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00ffffff));
    button.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00ffffff));
    button.setEdgeIndent (0);
}

std::unique_ptr<juce::Button> filterButton (const char* name, juce::DrawableButton::ButtonStyle style, const char* off,
                                            const char* on)
{
    auto button = std::make_unique<juce::DrawableButton> (name, style);
    const auto offImage = svg (off);
    const auto onImage = svg (on);
    button->setImages (offImage.get(), nullptr, nullptr, nullptr, onImage.get());
    button->setClickingTogglesState (true);
    makeTransparent (*button);
    return button;
}

std::unique_ptr<juce::DrawableButton> iconButton (const char* name, const char* normal, const char* hover,
                                                  const juce::String& tooltip)
{
    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
    const auto normalImage = svg (normal);
    const auto hoverImage = svg (hover);
    button->setImages (normalImage.get(), hoverImage.get(), normalImage.get());
    button->setTooltip (tooltip);
    makeTransparent (*button);
    return button;
}

//==============================================================================
// The criteria buttons' shapes in the unit square, strokes 0.1 wide.
enum class Mark
{
    plus,
    cross,
    minus,
    tick
};

juce::Path markPath (Mark mark, juce::LookAndFeel& lookAndFeel)
{
    juce::Path path;

    switch (mark)
    {
        case Mark::plus:
            path.addLineSegment ({ 0.5f, 0.3f, 0.5f, 0.7f }, 0.1f);
            path.addLineSegment ({ 0.3f, 0.5f, 0.7f, 0.5f }, 0.1f);
            break;
        case Mark::cross:
            path.addLineSegment ({ 0.3f, 0.3f, 0.7f, 0.7f }, 0.1f);
            path.addLineSegment ({ 0.3f, 0.7f, 0.7f, 0.3f }, 0.1f);
            break;
        case Mark::minus:
            path.addLineSegment ({ 0.3f, 0.5f, 0.7f, 0.5f }, 0.1f);
            break;
        case Mark::tick:
            path = lookAndFeel.getTickShape (0.4f);
            path.applyTransform (juce::AffineTransform::translation (0.1f, 0.3f));
            break;
    }

    return path;
}

/** The mark alone, or on a disc, in a square of the given side. */
std::unique_ptr<juce::Drawable> markImage (Mark mark, juce::Colour markColour, std::optional<juce::Colour> discColour,
                                           float side, juce::LookAndFeel& lookAndFeel)
{
    auto image = std::make_unique<juce::DrawableComposite>();
    const auto scale = juce::AffineTransform::scale (side);

    if (discColour.has_value())
    {
        auto disc = std::make_unique<juce::DrawablePath>();
        juce::Path discPath;
        discPath.addEllipse (0.1f, 0.1f, 0.8f, 0.8f);
        discPath.applyTransform (scale);
        disc->setPath (discPath);
        disc->setFill (*discColour);
        image->addAndMakeVisible (disc.release());
    }

    auto shape = std::make_unique<juce::DrawablePath>();
    auto path = markPath (mark, lookAndFeel);
    path.applyTransform (scale);
    shape->setPath (path);
    shape->setFill (markColour);
    image->addAndMakeVisible (shape.release());
    image->setContentArea (juce::Rectangle<float> (0.0f, 0.0f, side, side));
    image->setBoundingBox (juce::Rectangle<float> (0.0f, 0.0f, side, side));
    return image;
}

std::unique_ptr<juce::Button> criterionButton (const char* name, Mark mark, juce::Colour normalColour,
                                               juce::Colour hoverDisc, juce::Colour hoverMark, float side,
                                               juce::LookAndFeel& lookAndFeel)
{
    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageRaw);
    const auto normal = markImage (mark, normalColour, std::nullopt, side, lookAndFeel);
    const auto hover = markImage (mark, hoverMark, hoverDisc, side, lookAndFeel);
    button->setImages (normal.get(), hover.get());
    button->setSize ((int) side, (int) side);
    return button;
}

/** The rekordbox export picture: a dark plate with the program's name for the export. */
juce::Image rekordboxPicture (bool large, bool hover)
{
    const int width = large ? 113 : 81, height = large ? 22 : 16;
    const auto key = (juce::int64) 0x52b0e0 + (large ? 2 : 0) + (hover ? 1 : 0);

    auto picture = juce::ImageCache::getFromHashCode (key);

    if (picture.isValid())
        return picture;

    picture = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (picture);
    g.setColour (juce::Colour (hover ? 0xff3a3a3a : 0xff202020));
    g.fillRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 3.0f);
    g.setColour (juce::Colour (hover ? 0xffffffff : 0xffd3d3d3));
    g.setFont (juce::Font ((float) height * 0.65f, juce::Font::bold));
    g.drawText ("rekordbox sync", 0, 0, width, height, juce::Justification::centred, true);
    juce::ImageCache::addImageToCache (picture, key);
    return picture;
}
} // namespace

//==============================================================================
RepositoryLookAndFeelColourCatalog* RepositoryLookAndFeelColourCatalog::getInstance()
{
    return catalogInstance.get ([] { return new RepositoryLookAndFeelColourCatalog(); });
}

RepositoryLookAndFeelColourCatalog::RepositoryLookAndFeelColourCatalog()
{
    for (const auto& entry : collectionColours)
        registerColour (entry.id, entry.group, entry.name);
}

RepositoryLookAndFeelColourCatalog::~RepositoryLookAndFeelColourCatalog()
{
    catalogInstance.forget (this);
}

const std::vector<int>& RepositoryLookAndFeelColourCatalog::getOwnColourIds()
{
    static const std::vector<int> ids = []
    {
        std::vector<int> list;
        for (const auto& entry : collectionColours)
            list.push_back (entry.id);
        return list;
    }();
    return ids;
}

//==============================================================================
RepositoryLookAndFeel::RepositoryLookAndFeel()
{
    for (const auto& entry : collectionColours)
        setColour (entry.id, juce::Colour (entry.colour));
}

RepositoryLookAndFeel::~RepositoryLookAndFeel() = default;

std::unique_ptr<juce::LookAndFeel> RepositoryLookAndFeel::clone() const
{
    auto copy = std::make_unique<RepositoryLookAndFeel>();

    for (const auto& entry : Catalog::getInstance()->getEntries())
        if (isColourSpecified (entry.first))
            copy->setColour (entry.first, findColour (entry.first));

    return copy;
}

juce::LookAndFeelColourCatalog* RepositoryLookAndFeel::getColourCatalog()
{
    return Catalog::getInstance();
}

//==============================================================================
juce::Image RepositoryLookAndFeel::getAlbumFrameImage (juce::Rectangle<int>&) { return {}; }
juce::Image RepositoryLookAndFeel::getAlbumOverlayImage() { return {}; }
juce::Image RepositoryLookAndFeel::getMissingCoverImage (const juce::String&, const juce::String&) { return {}; }
juce::Image RepositoryLookAndFeel::createCoverReflection (const juce::Image& cover)
{
    if (! cover.isValid())
        return {};

    // The cover upside down (row y to row h - 1 - y), fading into the album browser's colour
    // over its first quarter.
    const int width = cover.getWidth(), height = cover.getHeight();
    juce::Image reflection (juce::Image::RGB, width, height, true);
    juce::Graphics g (reflection);
    g.drawImageTransformed (cover, juce::AffineTransform::verticalFlip ((float) height));

    const auto colour = findColour (RepositoryLookAndFeelColourCatalog::albumBrowserGradientStopColourId);
    g.setGradientFill (juce::ColourGradient (colour.withMultipliedAlpha (0.5f), 0.0f, 0.0f, colour, 0.0f, (float) height / 4.0f, false));
    g.fillAll();
    return reflection;
}
std::unique_ptr<juce::Button> RepositoryLookAndFeel::createAutoplayButton (const juce::String& name)
{
    return createPlainAutoplayButton (name);
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createPlainAutoplayButton (const juce::String& name)
{
    static const std::pair<const char*, const char*> labels[] = {
        { "Autoplay-Play", "Play" }, { "Autoplay-Target", "B" },        { "Autoplay-Prev", "Prev" }, { "Autoplay-Next", "Next" },
        { "Autoplay-Repeat", "Rep" }, { "Autoplay-Shuffle", "Shuf" }, { "Autoplay-Sync", "Sync" },
    };
    juce::String label = name;
    for (const auto& [buttonName, text] : labels)
        if (name == buttonName)
            label = text;

    auto button = std::make_unique<juce::TextButton> (label);
    button->setName (name);
    return button;
}

void RepositoryLookAndFeel::drawAutoplayBarBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRect (0, 0, width, height);
}

void RepositoryLookAndFeel::drawHistoryRecordHeaderBackground (juce::Graphics& g, int width, int height, bool highlighted)
{
    g.setColour (highlighted ? juce::Colour (0xff3a4a5a) : juce::Colour (0xff222222));
    g.fillRect (0, 0, width, height);
}

const juce::Drawable* RepositoryLookAndFeel::getQualityDrawable (const TrackQuality&) { return nullptr; }

void RepositoryLookAndFeel::drawAlbumCover (juce::Graphics& g, juce::Rectangle<int> area, const juce::Image& cover,
                                            bool showOverlay, bool emphasised)
{
    const int width = area.getWidth(), height = area.getHeight();
    const auto reflection = createCoverReflection (cover);
    juce::Rectangle<int> inner;
    const auto frame = getAlbumFrameImage (inner);

    int x = 0, y = 0;

    if (frame.isValid())
    {
        const int frameWidth = frame.getWidth(), frameHeight = frame.getHeight();
        const int d = juce::jmax (0, height - 2 * frameHeight - 3) / 2;
        x = inner.getX() + juce::jmax (0, width - frameWidth) / 2;
        y = inner.getY() + d;

        if (cover.isValid())
            g.drawImageAt (cover, x + 1, y + 1);

        g.drawImageAt (frame, x, y);

        if (reflection.isValid())
            g.drawImageAt (reflection, x + 1, frameHeight + d + 3);
    }
    else
    {
        const int coverWidth = cover.getWidth(), coverHeight = cover.getHeight();
        const int d = juce::jmax (0, height - 2 * coverHeight - 3) / 2;
        x = juce::jmax (0, width - coverWidth) / 2;

        if (cover.isValid())
            g.drawImageAt (cover, x, d);

        if (reflection.isValid())
            g.drawImageAt (reflection, x, coverHeight + d + 3);

        // Without a frame the overlay goes one pixel inside the corner of the rectangle the
        // frame hook answered.
        x = inner.getX();
        y = inner.getY();
    }

    if (showOverlay)
    {
        const auto overlay = getAlbumOverlayImage();

        if (overlay.isValid())
        {
            g.setOpacity (emphasised ? 1.0f : 0.5f);
            g.drawImageAt (overlay, x + 1, y + 1);
            g.setOpacity (1.0f);
        }
    }
}

void RepositoryLookAndFeel::drawAlbumBrowserBackground (juce::Graphics& g, int width, int height, bool plain)
{
    g.fillAll (findColour (Catalog::albumBrowserBackgroundColourId));

    if (plain)
        return;

    const auto top = (float) (height - 40);
    g.setGradientFill (juce::ColourGradient (findColour (Catalog::albumBrowserGradientStartColourId), 0.0f, top,
                                             findColour (Catalog::albumBrowserGradientStopColourId), 0.0f, top + 20.0f,
                                             false));
    g.fillRect (0, height - 40, width, 40);
    g.setColour (findColour (Catalog::albumBrowserLineColourId));
    g.drawHorizontalLine (height - 40, 0.0f, (float) width);
}

//==============================================================================
std::unique_ptr<juce::Button> RepositoryLookAndFeel::createTreeFilterButton()
{
    return filterButton ("TreeFilter", juce::DrawableButton::ImageFitted, treeFilterOff, treeFilterOn);
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createColumnFilterButton()
{
    return filterButton ("ColumnFilter", juce::DrawableButton::ImageRaw, columnFilterOff, columnFilterOn);
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createArtworkFilterButton()
{
    return filterButton ("ArtworkFilter", juce::DrawableButton::ImageRaw, artworkFilterOff, artworkFilterOn);
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createUploadButton()
{
    auto button = std::make_unique<juce::TextButton> ("UploadTool");
    button->setButtonText ("0");
    button->setClickingTogglesState (true);
    return button;
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createAddCriterionButton()
{
    return criterionButton ("AddCriterionButton", Mark::plus, juce::Colours::white, juce::Colour (0xff555555),
                            juce::Colour (0xffd3d3d3), 25.0f, *this);
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createClearCriteriaButton()
{
    return criterionButton ("ClearCriteriaButton", Mark::cross, juce::Colours::white, juce::Colour (0xff555555),
                            juce::Colour (0xffd3d3d3), 25.0f, *this);
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createValidateButton()
{
    return criterionButton ("ValidateButton", Mark::tick, juce::Colour (0xffd3d3d3), juce::Colour (0xff555555),
                            juce::Colour (0xffd3d3d3), 25.0f, *this);
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createRemoveCriterionButton()
{
    const auto foreground = findColour (Catalog::smartPlaylistButtonForegroundColourId);
    auto button = criterionButton ("RemoveCriterionButton", Mark::minus, foreground,
                                   findColour (Catalog::smartPlaylistButtonBackgroundColourId), foreground, 18.0f, *this);
    button->setTooltip (juce::translate ("Remove criterion"));
    return button;
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createRefreshButton()
{
    return iconButton ("refresh", refreshNormal, refreshHover, juce::translate ("Refresh content"));
}

juce::Button* RepositoryLookAndFeel::createFilenameComponentBrowseButton (const juce::String&)
{
    return iconButton ("browse", browseNormal, browseHover, juce::translate ("Browse")).release();
}

std::unique_ptr<juce::Button> RepositoryLookAndFeel::createRkbExportButton (bool large)
{
    auto button = std::make_unique<juce::ImageButton> ("RkbExport");
    button->setTooltip (juce::translate ("rekordbox sync :\nExport your collection to a rekordbox readable XML file."));
    button->setImages (true, true, true, rekordboxPicture (large, false), 1.0f, {}, rekordboxPicture (large, true), 1.0f,
                       {}, {}, 1.0f, {});
    return button;
}

} // namespace tracks
