#include "vmod/CollectionRepositoryLookAndFeel.h"

#include "vice/LookAndFeelDrawing.h"
#include "vmod/CollectionLookPictures.h"

#include <mutex>
#include <vector>

namespace vmod
{

namespace
{
using juce::Colour;

// The light grey of texts on the dark rows.
const Colour light (230, 230, 230);

struct ColourSetting
{
    int id;
    Colour colour;
};

// Set after the bases' colours, so these win.
const std::vector<ColourSetting>& darkScheme()
{
    static const std::vector<ColourSetting> scheme {
        // The collection side's menus, resizer bars and menu bar.
        { 0x20300501, Colour (0xff696969) },
        { 0x20300502, Colour (0xff262626) },
        { 0x20300500, Colour (0xff000000) },
        { 0x20300503, Colour (0xff000000) },
        // Menus in the skin's dark look, every text 4.5 : 1 or more on what is behind it.
        { 0x1000700, Colour (0xff23262c) }, // popup background
        { 0x1000600, light },               // popup text
        { 0x1000601, Colour (0xffa8acb4) }, // popup header text
        { 0x1000800, Colour (0xffffffff) }, // popup highlighted text
        { 0x1000900, Colour (0xff4a5060) }, // popup highlighted background

        // The window behind the skin, toggle buttons and scroll bars, dark as the skin's body.
        { juce::ResizableWindow::backgroundColourId, Colour (0xff16181c) },
        { juce::ToggleButton::textColourId, light },
        { juce::ToggleButton::tickColourId, light },
        { juce::ToggleButton::tickDisabledColourId, Colour (0xff696969) },
        { juce::ScrollBar::backgroundColourId, Colour (0xff151515) },
        { juce::ScrollBar::thumbColourId, Colour (0xff696969) },
        { juce::ScrollBar::trackColourId, Colour (0xff1b1b1b) },

        // JUCE's widgets.
        { 0x1000D00, Colour (0xff555555) }, // combo box button
        { 0x1000C00, Colour (0xff151515) }, // combo box outline
        { 0x1000B00, Colour (0xff151515) }, // combo box background
        { 0x1000A00, light },               // combo box text
        { 0x1000100, Colour (0xff555555) }, // text button
        { 0x1000101, Colour (0xffd3d3d3) }, // text button on
        { 0x1000103, Colour (0xffffffff) }, // text button text on
        { 0x1000102, Colour (0xffffffff) }, // text button text off
        { 0x1000200, light },               // text editor background
        { 0x1000201, Colour (0xff000000) }, // text editor text
        { 0x1000203, Colour (0xff000000) }, // text editor highlighted text
        { 0x1000204, Colour (0xff000000) }, // caret
        { 0x1000202, Colour (0xffffa500) }, // text editor highlight
        { 0x1000206, Colour (0xffffa500) }, // text editor focused outline
        { 0x1000205, Colour (0x00000000) }, // text editor outline
        { 0x1000207, Colour (0x00000000) }, // text editor shadow
        { 0x1000281, light },               // label text
        { 0x1002820, light },               // list box text

        // The file and import dialogs: the file list, the path and file name boxes, the title.
        { 0x1000540, Colour (0xff4a5060) }, // file list highlight
        { 0x1000541, light },               // file list text
        { 0x1000542, Colour (0xffffffff) }, // file list highlighted text
        { 0x1000640, Colour (0xff23262c) }, // path box background
        { 0x1000641, light },               // path box text
        { 0x1000642, light },               // path box arrow
        { 0x1000643, light },               // file name box background
        { 0x1000644, Colour (0xff000000) }, // file name box text
        { 0x1000850, light },               // dialog title
        { 0x1004100, Colour (0xff151515) }, // search path list background
        { 0x1002800, Colour (0xff151515) }, // list box background
        { 0x1000500, Colour (0xff151515) }, // tree view background
        { 0x1000501, Colour (0xff202020) }, // tree view lines
        { 0x1001800, Colour (0xff151515) }, // alert background
        { 0x1001810, light },               // alert text
        { 0x1001820, Colour (0xffc6ced9) }, // alert outline
        { 0x1001a00, Colour (0xffffa500) }, // progress bar foreground
        { 0x1001900, Colour (0xffd3d3d3) }, // progress bar background
        { 0x1001b00, Colour (0xff151515) }, // tooltip background
        { 0x1001c00, Colour (0xffc6ced9) }, // tooltip text
        { 0x1001c10, Colour (0xffc6ced9) }, // tooltip outline

        // Headers, tree highlight and scroll boxes of the widget library.
        { 0x20100100, Colour (0xff1f2022) },
        { 0x20100106, Colour (0x22ffffff) },
        { 0x20100101, Colour (0xffc6ced9) },
        { 0x20100102, Colour (0xff151515) },
        { 0x20100103, Colour (40, 44, 51).darker (0.4f) },
        { 0x20100104, Colour (30, 31, 31).darker (0.4f) },
        { 0x20100105, Colour (52, 52, 52).darker (0.5f) },
        { 0x20100300, Colour (0x00000000) },
        { 0x20100200, Colour (0xff696969) },

        // Table editors.
        { 0x20200101, light },
        { 0x20200107, light },
        { 0x20200100, Colour (0xff151515) },
        { 0x2020010e, Colour (0xff151515).darker (0.8f) },
        { 0x20200106, Colour (0xff1b1b1b) },
        { 0x20200111, Colour (0xff1b1b1b).darker (0.8f) },
        { 0x20200108, Colour (0xff000000) },
        { 0x20200104, Colour (0xff696969) },
        { 0x2020010f, Colour (0xff696969).darker (0.8f) },
        { 0x20200105, Colour (0xff595969).darker (0.5f) },
        { 0x20200110, Colour (0xff595969).darker (1.3f) },
        { 0x20200109, Colour (0xffc6ced9) },
        // A selected row's text, white on each highlight (4.5 : 1 and more on the lightest).
        { 0x20200102, Colour (0xffffffff) },
        { 0x20200103, Colour (0xffffffff) },
        { 0x2020010a, Colour (0x22ffffff) },
        { 0x2020010b, Colour (0x1affffff) },
        { 0x2020010d, Colour (0xff151515) },

        // Value list boxes.
        { 0x20200301, light },
        { 0x20200307, light },
        { 0x20200300, Colour (0xff151515) },
        { 0x20200306, Colour (0xff1b1b1b) },
        { 0x20200304, Colour (0xff696969) },
        { 0x20200305, Colour (0xff595969) },
        { 0x20200302, Colour (0xffffffff) },
        { 0x20200303, Colour (0xffffffff) },

        // The browser: resizer bars, separators, the tree, the node dock, ratings, the spotlight.
        { 0x20300600, Colour (0xff272727) },
        { 0x20300200, Colour (0xff272727) },
        { 0x20300800, Colour (0xff151515) },
        { 0x20300400, light },
        { 0x20300402, light },
        { 0x20300404, light },
        { 0x20300401, Colour (0xff696969) },
        { 0x20300403, Colour (0xff696969).darker (0.5f) },
        { 0x20300405, Colour (0xffd3d3d3) },
        { 0x20300302, Colour (0xff808080) },
        { 0x20300300, Colour (0xff151515) },
        { 0x20300301, Colour (0xff484848) },
        { 0x20300304, Colour (0xff555555) },
        { 0x20300305, Colour (0xffc6ced9) },
        { 0x20300306, Colour (0xffd3d3d3) },
        { 0x20300307, Colour (0xffd3d3d3) },
        { 0x20300702, light },
        { 0x20300701, Colour (0xff322b25) },
        { 0x20300100, Colour (0xffcccccc) },
        { 0x20300101, Colour (0x00000000) },
        { 0x20300102, Colour (0xffffa500).withAlpha (0.8f) },

        // The collection views.
        { 0x20800100, Colour (0xff151515).brighter (0.05f) },
        { 0x20800101, light },
        { 0x20800102, Colour (0xff555555) },

        // The menu bar and the buttons' outline.
        { 0x20900201, Colour (0xff3f4246) },
        { 0x20900202, Colour (0xff000000) },
        { 0x20900203, Colour (0xff000000) },
        { 0x20900200, Colour (0xff7d838a) },
        { 0x20900204, light },
        { 0x20900300, Colour (240, 135, 48) },
        { 0x20900301, Colour (0xff000000) },
    };

    return scheme;
}
} // namespace

CollectionRepositoryLookAndFeel::CollectionRepositoryLookAndFeel()
{
    for (const auto& setting : darkScheme())
        setColour (setting.id, setting.colour);
}

CollectionRepositoryLookAndFeel::~CollectionRepositoryLookAndFeel() = default;

void CollectionRepositoryLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                                    const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    const auto background = alert.findColour (juce::AlertWindow::backgroundColourId);
    g.setGradientFill (juce::ColourGradient (background.brighter (0.1f), 0.0f, 0.0f, background, 0.0f,
                                             (float) alert.getHeight(), false));
    g.fillAll();

    // Each line centred in the layout's width, and the layout centred at the top of the text area.
    const auto width = layout.getWidth();
    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        auto& line = layout.getLine (i);
        const auto extent = line.getLineBoundsX();
        line.lineOrigin.x += (width - extent.getLength()) * 0.5f - extent.getStart();
    }

    const auto area = textArea.toFloat();
    layout.draw (g, { area.getCentreX() - width * 0.5f, area.getY(), width, area.getHeight() });
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (alert.getLocalBounds(), 1);
}

void CollectionRepositoryLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    g.setGradientFill (juce::ColourGradient (findColour (menuBarGradientStartColourId), 0.0f, 0.0f,
                                             findColour (menuBarGradientStopColourId), 0.0f, static_cast<float> (height), false));
    g.fillRect (0, 0, width, height);
    g.setColour (findColour (menuBarTopLineColourId));
    g.drawHorizontalLine (0, 0.0f, static_cast<float> (width));
    g.setColour (findColour (menuBarBottomLineColourId));
    g.drawHorizontalLine (height - 1, 0.0f, static_cast<float> (width));
}

void CollectionRepositoryLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int, const juce::String& text,
                                                       bool isMouseOverItem, bool isMenuOpen, bool, juce::MenuBarComponent& bar)
{
    if (bar.isEnabled() && (isMenuOpen || isMouseOverItem))
    {
        g.fillAll (bar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour (bar.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        const auto colour = findColour (menuBarItemTextColourId);
        g.setColour (bar.isEnabled() ? colour : colour.withMultipliedAlpha (0.5f));
    }

    g.setFont (getMenuBarFont (bar, 0, text));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

namespace
{
std::mutex artworkLock;

juce::Image makeDefaultArtwork()
{
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (0, 0, 100, 100);
    g.setColour (juce::Colour (0xff0e0e0e));
    g.drawRect (0, 0, 100, 100, 4);
    g.setColour (juce::Colour (0xff2c2c2c));

    for (int y = 10; y < 92; y += 8)
        for (int x = 10; x < 92; x += 8)
            g.fillEllipse (static_cast<float> (x), static_cast<float> (y), 3.0f, 3.0f);

    return image;
}

void drawEmptyArtwork (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5a5a), area.getX(), area.getY(),
                                             juce::Colour (0xff000000), area.getX(), area.getBottom(), false));
    g.drawRect (area, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (area.withHeight (area.getHeight() * 0.4f).reduced (3.0f, 0.0f).withTrimmedTop (3.0f));
}
} // namespace

juce::Image CollectionRepositoryLookAndFeel::getDefaultArtworkImage()
{
    const std::lock_guard<std::mutex> guard (artworkLock);
    static const juce::Image artwork = [] {
        auto image = makeDefaultArtwork();
        juce::ImageCache::addImageToCache (image, static_cast<juce::int64> (juce::String ("DefaultArtwork").hashCode64()));
        return image;
    }();
    return artwork;
}

juce::Image CollectionRepositoryLookAndFeel::getEmptyArtworkImage (juce::Rectangle<int>& area)
{
    if (area.isEmpty())
        area = { 0, 0, 102, 102 };

    const std::lock_guard<std::mutex> guard (artworkLock);
    static juce::Image kept;

    if (! kept.isValid() || kept.getWidth() != area.getWidth() || kept.getHeight() != area.getHeight())
    {
        kept = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (kept);
        drawEmptyArtwork (g, kept.getBounds().toFloat());
    }

    return kept;
}

void CollectionRepositoryLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                                                bool isOpen, bool)
{
    const auto w = area.getWidth(), h = area.getHeight();
    juce::Path triangle;

    if (isOpen)
        triangle.addTriangle (0.5f * w, 0.7f * h, 0.25f * w, 0.4f * h, 0.75f * w, 0.4f * h);
    else
        triangle.addTriangle (0.7f * w, 0.5f * h, 0.4f * w, 0.25f * h, 0.4f * w, 0.75f * h);

    g.setColour (findColour (0x20300405));
    g.fillPath (triangle);
}

void CollectionRepositoryLookAndFeel::drawRatingStars (juce::Graphics& g, int width, int height, int, int filled, int total)
{
    if (width <= 0 || height <= 0)
        return;

    const auto colour = findColour (0x20300702);
    const auto key = "Rating-" + juce::String (width) + "x" + juce::String (height) + "-" + colour.toString() + "-"
                     + juce::String (filled) + "/" + juce::String (total);
    const auto hash = static_cast<juce::int64> (key.hashCode64());
    auto image = juce::ImageCache::getFromHashCode (hash);

    if (! image.isValid())
    {
        image = juce::Image (juce::Image::ARGB, width, height, true);
        juce::Graphics ig (image);
        const auto s = static_cast<float> (static_cast<int> (static_cast<float> (height) * 0.6f));
        juce::Path on, off;

        for (int j = 0; j < total; ++j)
            (j < filled ? on : off).addStar ({ 2.0f * static_cast<float> (j) + (static_cast<float> (j) + 0.5f) * s,
                                               static_cast<float> (height) / 2.0f },
                                             5, 0.25f * s, 0.5f * s);

        ig.setColour (colour);
        ig.strokePath (on, juce::PathStrokeType (1.0f));
        ig.fillPath (on);
        ig.setColour (colour.darker (0.5f));
        ig.strokePath (off, juce::PathStrokeType (1.0f));
        juce::ImageCache::addImageToCache (image, hash);
    }

    g.drawImageAt (image, 0, 0);
}

juce::Image CollectionRepositoryLookAndFeel::getMissingCoverImage (const juce::String& title, const juce::String& artist)
{
    const auto hash = static_cast<juce::int64> (("AlbumArtwork_" + title + "_" + artist).hashCode64());
    auto image = juce::ImageCache::getFromHashCode (hash);

    if (image.isValid())
        return image;

    image = juce::Image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    g.drawImageAt (getDefaultArtworkImage(), 0, 0);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.setColour (findColour (0x20800204));
    g.drawFittedText (title, 2, 0, 96, 40, juce::Justification::centred, 2, 0.7f);
    g.setColour (findColour (0x20800205));
    g.drawFittedText (artist, 2, 60, 96, 40, juce::Justification::centred, 2, 0.7f);
    juce::ImageCache::addImageToCache (image, hash);
    return image;
}

void CollectionRepositoryLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int direction,
                                                           bool vertical, bool over, bool down)
{
    vice::drawing::drawScrollbarButton (g, bar, width, height, direction, vertical, over, down, Colour (21, 21, 21));
}

void CollectionRepositoryLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                                     bool vertical, int thumbStart, int thumbSize, bool over, bool down)
{
    vice::drawing::drawScrollbar (g, bar, x, y, width, height, vertical, thumbStart, thumbSize, over, down, Colour (21, 21, 21));
}

void CollectionRepositoryLookAndFeel::drawToolDockBackground (juce::Graphics& g, int width, int height)
{
    const auto c1 = findColour (0x20300301), c2 = findColour (0x20300300);
    const auto middle = juce::Colour::fromHSV ((c1.getHue() + c2.getHue()) / 2.0f, (c1.getSaturation() + c2.getSaturation()) / 2.0f,
                                               (c1.getBrightness() + c2.getBrightness()) / 2.0f, (c1.getFloatAlpha() + c2.getFloatAlpha()) / 2.0f);
    juce::ColourGradient gradient (c1, 0.0f, 0.0f, c2, 0.0f, static_cast<float> (height), false);
    gradient.addColour (0.85, middle);
    g.setGradientFill (gradient);
    g.fillRect (0, 0, width, height);
    g.setColour (findColour (0x20300303));
    g.drawVerticalLine (width - 1, 0.0f, static_cast<float> (height));
}

void CollectionRepositoryLookAndFeel::drawToolButtonBackground (juce::Graphics& g, int width, int height, bool highlighted)
{
    if (! highlighted)
        return;

    // The tile: a dark face with a round glow and a lighter bottom line.
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    g.setColour (juce::Colour (0xff141414));
    g.fillRect (0, 0, width, height);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5c5c5c), w / 2.0f, h / 2.0f, juce::Colour (0xff1b1b1b), w / 2.0f, 0.0f, true));
    g.fillEllipse (2.0f, 2.0f, w - 4.0f, h - 4.0f);
    g.setColour (juce::Colour (0xff2a2a2a));
    g.drawHorizontalLine (height - 1, 0.0f, w);
    g.drawVerticalLine (width - 1, 0.0f, h);
}

void CollectionRepositoryLookAndFeel::drawToolButton (juce::Button& button, juce::Graphics& g, bool, bool, bool highlighted)
{
    g.setColour (highlighted ? light : light.withMultipliedAlpha (0.7f));
    g.setFont (12.0f);
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (2, 4), juce::Justification::centredBottom, 1, 0.7f);
}

void CollectionRepositoryLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool over, bool down)
{
    const auto alpha = button.isEnabled() ? 1.0f : 0.5f;
    const int width = button.getWidth(), height = button.getHeight();
    const int side = juce::jmin (height - 4, 20);
    const int top = (height - side) / 2;

    if (over)
    {
        g.setColour (Colour (0x11ffffff).withMultipliedAlpha (alpha));
        g.fillRect (4, top, side, side);
    }

    g.setColour (Colour (0x22ffffff).withMultipliedAlpha (alpha));
    g.drawRect (4, top, side, side, 1);

    // A button that does not toggle itself shows the mark while it is held.
    if (button.getToggleState() || (! button.getClickingTogglesState() && down))
    {
        g.setColour (light.withMultipliedAlpha (alpha));
        g.fillRect (8, top + 4, side - 8, side - 8);
    }

    if (button.getButtonText().isNotEmpty())
    {
        g.setColour (light.withMultipliedAlpha (alpha));
        g.drawFittedText (button.getButtonText(), side + 6, 7, width - side - 8, height - 12, juce::Justification::centredLeft, 10,
                          0.7f);
    }
}

const juce::Drawable* CollectionRepositoryLookAndFeel::getQualityDrawable (const tracks::TrackQuality& quality)
{
    const auto level = quality.getValue();

    if (level < 1 || level > static_cast<int> (qualityIcons.size()))
        return nullptr;

    auto& icon = qualityIcons[static_cast<size_t> (level - 1)];

    if (icon == nullptr)
        if (auto drawable = pictures::createQualityIcon (level))
            icon = core::Ref<pipes::RefCountedDrawable> (new pipes::RefCountedDrawable (std::move (drawable)));

    return icon != nullptr ? icon->getDrawable() : nullptr;
}

namespace
{
/** A drawable button of our framed icons: images fitted, transparent, no edge indent. */
std::unique_ptr<juce::DrawableButton> iconButton (const juce::String& name, std::unique_ptr<juce::Drawable> normal,
                                                  std::unique_ptr<juce::Drawable> over, int width, int height)
{
    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
    button->setImages (normal.get(), over.get(), normal.get());
    button->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00ffffff));
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00ffffff));
    button->setEdgeIndent (0);
    button->setSize (width, height);
    return button;
}
} // namespace

std::unique_ptr<juce::Button> CollectionRepositoryLookAndFeel::createAddCriterionButton()
{
    using pictures::FrameMark;
    auto button = iconButton ("addCriterion", pictures::createFrameIcon (FrameMark::add, false),
                              pictures::createFrameIcon (FrameMark::add, true), 25, 25);
    button->setTooltip (juce::translate ("Add criterion"));
    return button;
}

std::unique_ptr<juce::Button> CollectionRepositoryLookAndFeel::createClearCriteriaButton()
{
    using pictures::FrameMark;
    auto button = iconButton ("clearCriteria", pictures::createFrameIcon (FrameMark::clear, false),
                              pictures::createFrameIcon (FrameMark::clear, true), 25, 25);
    button->setTooltip (juce::translate ("Clear criteria"));
    return button;
}

std::unique_ptr<juce::Button> CollectionRepositoryLookAndFeel::createValidateButton()
{
    return iconButton ("validate", pictures::createValidateFace (false), pictures::createValidateFace (true), 50, 25);
}

std::unique_ptr<juce::Button> CollectionRepositoryLookAndFeel::createRemoveCriterionButton()
{
    const auto mark = findColour (Catalog::smartPlaylistButtonForegroundColourId);
    const auto fill = findColour (Catalog::smartPlaylistButtonBackgroundColourId);
    auto button = iconButton ("RemoveCriterionButton", pictures::createMinusIcon (mark, fill, false),
                              pictures::createMinusIcon (mark, fill, true), 18, 18);
    button->setTooltip (juce::translate ("Remove criterion"));
    return button;
}

std::unique_ptr<juce::Button> CollectionRepositoryLookAndFeel::createAutoplayButton (const juce::String& name)
{
    using pictures::AutoplayFace;
    auto normal = pictures::createAutoplayFace (name, AutoplayFace::normal, false);

    if (normal == nullptr)
        return tracks::RepositoryLookAndFeel::createAutoplayButton (name);

    const auto over = pictures::createAutoplayFace (name, AutoplayFace::over, false);
    const auto down = pictures::createAutoplayFace (name, AutoplayFace::down, false);
    auto button = std::make_unique<juce::DrawableButton> (name, juce::DrawableButton::ImageFitted);
    static const juce::StringArray toggles { "Autoplay-Play", "Autoplay-Target", "Autoplay-Repeat", "Autoplay-Sync" };

    if (toggles.contains (name))
    {
        const auto on = pictures::createAutoplayFace (name, AutoplayFace::normal, true);
        const auto onOver = pictures::createAutoplayFace (name, AutoplayFace::over, true);
        const auto onDown = pictures::createAutoplayFace (name, AutoplayFace::down, true);
        button->setImages (normal.get(), over.get(), down.get(), nullptr, on.get(), onOver.get(), onDown.get());
    }
    else
    {
        button->setImages (normal.get(), over.get(), down.get());
    }

    button->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00ffffff));
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00ffffff));
    button->setEdgeIndent (0);
    return button;
}

void CollectionRepositoryLookAndFeel::drawAutoplayBarBackground (juce::Graphics& g, int width, int height)
{
    g.setGradientFill (juce::ColourGradient (Colour (32, 34, 36), 0.0f, 0.0f, Colour (25, 27, 29), 0.0f,
                                             static_cast<float> (height), false));
    g.fillRect (0, 0, width, height);
    g.setColour (findColour (0x20100102));
    g.drawHorizontalLine (height - 1, 0.0f, static_cast<float> (width));
}

std::unique_ptr<juce::LookAndFeel> CollectionRepositoryLookAndFeel::clone() const
{
    auto copy = std::make_unique<CollectionRepositoryLookAndFeel>();

    for (const auto& entry : Catalog::getInstance()->getEntries())
        if (isColourSpecified (entry.first))
            copy->setColour (entry.first, findColour (entry.first));

    return copy;
}

} // namespace vmod
