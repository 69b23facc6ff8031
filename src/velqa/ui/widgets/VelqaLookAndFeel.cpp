#include "velqa/ui/widgets/VelqaLookAndFeel.h"

#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace velqa
{

namespace drawing = vice::drawing;

//==============================================================================
// The drop arrows of a deck's drop zone: a sweep from an upper corner down to an arrow head at
// the bottom centre, half opaque.
struct VelqaLookAndFeel::DropArrows
{
    DropArrows()
    {
        yellow = parse ("#E9C742", "M140,2 C100,6 72,18 66,42 L78,42 L70,71 L46,42 L58,42 C62,12 98,0 140,2 Z");
        red = parse ("#E64A38", "M0,2 C40,6 68,18 74,42 L62,42 L70,71 L94,42 L82,42 C78,12 42,0 0,2 Z");
    }

    static std::unique_ptr<juce::Drawable> parse (const char* fill, const char* path)
    {
        const juce::String svg = juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 140 71\" "
                                               "width=\"140\" height=\"71\"><path fill=\"")
                                 + fill + "\" fill-opacity=\"0.5\" d=\"" + path + "\"/></svg>";

        // Our own text, built above: the framework's parser is fine for it.
        if (auto xml = juce::parseXML (svg))
            return juce::Drawable::createFromSVG (*xml);

        return {};
    }

    std::unique_ptr<juce::Drawable> yellow, red;
};

//==============================================================================
// The frames cut from skin strips, by the strip's size, format and pixels and the frame size
// (message thread).
struct VelqaLookAndFeel::SlicedStrips
{
    using Key = std::tuple<int, int, int, int, int, std::uint64_t>;

    static Key keyOf (const juce::Image& strip, int fw, int fh)
    {
        // FNV-1a over the rows' pixels: equal strips (the same file read for every widget, or
        // copies of it) meet, a changed strip does not.
        std::uint64_t hash = 14695981039346656037ull;
        const juce::Image::BitmapData pixels (strip, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* row = pixels.getLinePointer (y);
            for (int i = 0; i < pixels.width * pixels.pixelStride; ++i)
                hash = (hash ^ row[i]) * 1099511628211ull;
        }
        return { strip.getWidth(), strip.getHeight(), static_cast<int> (strip.getFormat()), fw, fh, hash };
    }

    std::map<Key, std::vector<juce::Image>> frames;
};

//==============================================================================
juce::Array<VelqaLookAndFeel*> findProgramLooks (const juce::Component& component)
{
    juce::Array<VelqaLookAndFeel*> looks;

    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* lf = dynamic_cast<VelqaLookAndFeel*> (&c->getLookAndFeel()))
            looks.addIfNotAlreadyThere (lf);

    return looks;
}

namespace
{
constexpr int programChoiceCount = 50;
} // namespace

VelqaLookAndFeel::VelqaLookAndFeel()
    : vice::ViceLookAndFeel ({ horizontalTrackRole, verticalTrackRole, knobFrameRole, choiceRole, choiceOverRole,
                               programChoiceCount, folderRole, documentRole },
                             buildPalette().data(), velqa::Coloured::numColours)
{
    const IdColour table[] = {
        { 0x1001310, 0xffcccccc }, { 0x1001400, 0xff555555 }, { 0x1001700, 0xfff08730 }, { 0x1001300, 0xfff08730 },
        { 0x1001311, 0xfff08730 }, { 0x1001312, 0xff2a2a2a }, { 0x1002800, 0xff151515 }, { 0x1002810, 0xff1f2022 },
        { 0x1002820, 0xff32363b }, { 0x1000100, 0xffcccccc }, { 0x1000101, 0xfff08730 }, { 0x1000103, 0xff000000 },
        { 0x1000102, 0xff000000 }, { 0x1000281, 0xff151515 }, { 0x1001800, 0xff151515 }, { 0x1001810, 0xfff08730 },
        { 0x1001820, 0xffcccccc }, { 0x1000700, 0xeba3abb8 }, { 0x1000600, 0xff32363b }, { 0x1000800, 0xff151619 },
        { 0x1000900, 0xffd2dceb }, { 0x1000601, 0xff32363b }, { 0x1000d00, 0xfff08730 }, { 0x1000c00, 0xff151515 },
        { 0x1000b00, 0xff151515 }, { 0x1000a00, 0xfff08730 }, { 0x1000200, 0xff151515 }, { 0x1000201, 0xfff08730 },
        { 0x1000206, 0xfff08730 }, { 0x1000202, 0xffffa500 }, { 0x1000203, 0xff151515 }, { 0x1000204, 0xff555555 },
        { 0x1001b00, 0xeb0b0b0b }, { 0x1001c00, 0xffcccccc }, { 0x1001c10, 0xffdedceb }, { 0x1003200, 0xff151515 },
        { 0x1003210, 0xffffffff }, { 0x1003240, 0xffcccccc }, { 0x1003220, 0xff151515 }, { 0x1003230, 0xffffffff },
        { 0x1001a00, 0xffffa500 }, { 0x1001900, 0xffd3d3d3 }, { 0x1000500, 0xff151515 }, { 0x1000501, 0xff151515 },
        { 0x1000540, 0xff696969 }, { 0x1000541, 0xfff08730 },
        // Own ids; 16's value is the unset marker, so the set-if-changed rule leaves it out.
        { 2, 0xfff08730 }, { 3, 0xfff08730 }, { 1, 0xffcccccc }, { 7, 0xff151515 }, { 4, 0xfff08730 },
        { 8, 0xfff08730 }, { 9, 0xffffa500 }, { 10, 0xff000000 }, { 12, 0xff444444 }, { 11, 0xff000000 },
        { 13, 0xffff0000 }, { 14, 0xff444444 }, { 16, unsetColour }, { 17, 0xff000000 },
        { 0x1000300, 0x00000000 },
    };

    for (const auto& entry : table)
        changeColour (entry.id, juce::Colour (entry.argb));

    // The framework's own table may already hold the scroll-bar background: it must read as
    // transparent all the same.
    setColour (0x1000300, juce::Colour (0x00000000));
}

VelqaLookAndFeel::~VelqaLookAndFeel() = default;

std::unique_ptr<juce::LookAndFeel> VelqaLookAndFeel::clone() const
{
    auto copy = std::make_unique<VelqaLookAndFeel>();
    copySettingsTo (*copy);
    copy->buttonMask = buttonMask;
    copy->knobMask = knobMask;
    return copy;
}

juce::Colour VelqaLookAndFeel::getSpecifiedColour (int id, const juce::Component* component) const
{
    if (juce::LookAndFeel::isColourSpecified (id))
        return findColour (id);

    if (component != nullptr)
        for (auto* lf : findProgramLooks (*component))
            if (lf->juce::LookAndFeel::isColourSpecified (id))
                return lf->findColour (id);

    return juce::Colour (unsetColour);
}

bool VelqaLookAndFeel::isColourSpecified (int id, const juce::Component* component) const
{
    if (juce::LookAndFeel::isColourSpecified (id))
        return true;

    if (component == nullptr)
        return false;

    for (auto* lf : findProgramLooks (*component))
        if (lf->juce::LookAndFeel::isColourSpecified (id))
            return true;

    return false;
}

void VelqaLookAndFeel::recomputeMask (juce::RectangleList<int>& mask, const juce::Image& image)
{
    mask.clear();
    image.createSolidAreaMask (mask, 0.1f);
}

int VelqaLookAndFeel::setImage (int role, const juce::Image& image)
{
    const auto it = images.find (role);

    if (it != images.end() && it->second == image)
        return 0;

    images[role] = image;

    if (! image.isValid())
        return 0;

    switch (role)
    {
        case horizontalThumbOverRole: return horizontalThumbSize = image.getWidth() / 2;
        case verticalThumbOverRole: return verticalThumbSize = image.getHeight() / 2;
        case knobFrameRole: recomputeMask (knobMask, image); break;
        case buttonBackgroundRole: recomputeMask (buttonMask, image); break;
        default: break;
    }

    return 0;
}

void VelqaLookAndFeel::sliceImageStrip (vice::RoleImageMap& map, const juce::Image& strip, int fw, int fh,
                                        int firstRole)
{
    map.clear();

    if (! strip.isValid() || fw <= 0 || fh <= 0)
        return;

    const bool vertical = strip.getWidth() == fw;
    const bool horizontal = ! vertical && strip.getHeight() == fh;

    if (! vertical && ! horizontal)
        return;

    const int count = vertical ? strip.getHeight() / fh : strip.getWidth() / fw;

    auto& cut = slicedStrips->frames[SlicedStrips::keyOf (strip, fw, fh)];
    if (cut.empty())
        for (int k = 0; k < count; ++k)
        {
            juce::Image frame (juce::Image::ARGB, fw, fh, true);
            {
                juce::Graphics g (frame);
                g.drawImageAt (strip, vertical ? 0 : -k * fw, vertical ? -k * fh : 0);
            }
            cut.push_back (frame);
        }

    for (int k = 0; k < count; ++k)
    {
        const auto& frame = cut[static_cast<std::size_t> (k)];
        setImage (firstRole + k, frame);
        map[firstRole + k] = frame;
    }
}

void VelqaLookAndFeel::sliceImageStripRole11 (vice::RoleImageMap& map, const juce::Image& strip, int fw, int fh)
{
    sliceImageStrip (map, strip, fw, fh, knobFrameRole);
}

void VelqaLookAndFeel::sliceImageStripRole76 (vice::RoleImageMap& map, const juce::Image& strip, int fw, int fh)
{
    sliceImageStrip (map, strip, fw, fh, markerFrameRole);
}

void VelqaLookAndFeel::sliceKnobStrip (vice::RoleImageMap& map, const juce::Image& strip, int frameSize, bool vertical)
{
    if (vertical)
        sliceImageStrip (map, strip, strip.getWidth(), frameSize, knobFrameRole);
    else
        sliceImageStrip (map, strip, frameSize, strip.getHeight(), knobFrameRole);
}

juce::Image VelqaLookAndFeel::getChoiceImage (int index, bool underMouse) const
{
    // Nothing selected has no face in the table: the vector face shows.
    if (index < 0)
        return {};

    return vice::ViceLookAndFeel::getChoiceImage (index, underMouse);
}

namespace
{
// The role chosen by the image-button rules: `base` normal, then the over, pressed-and-over and
// pressed roles; a variant beyond the highest normal variant counts as missing.
template <typename Present>
int chooseButtonRole (Present present, int variant, bool over, bool down, int normal, int overRole, int overPressed,
                      int pressed)
{
    int top = -1;

    for (int n = 3; n >= 0; --n)
        if (present (VelqaLookAndFeel::buttonBackgroundRole + n))
        {
            top = n;
            break;
        }

    const bool own = variant >= 0 && variant <= top;

    auto chain = [&] (std::initializer_list<std::pair<bool, int>> candidates)
    {
        for (const auto& [allowed, role] : candidates)
            if (allowed && present (role))
                return role;

        return -1;
    };

    if (! down && ! over)
        return chain ({ { own, normal + variant }, { true, normal } });

    if (down && ! over)
        return chain ({ { own, pressed + variant }, { own, normal + variant }, { true, pressed }, { true, normal } });

    if (over && ! down)
        return chain ({ { own, overRole + variant }, { own, normal + variant }, { true, overRole }, { true, normal } });

    return chain ({ { own, overPressed + variant },
                    { variant >= 0, pressed + variant },
                    { own, normal + variant },
                    { true, overPressed },
                    { true, normal } });
}
} // namespace

juce::Image VelqaLookAndFeel::getButtonBackgroundImage (int variant, bool over, bool down, bool highlighted,
                                                        bool enabled) const
{
    if (! enabled && hasImage (buttonDisabledRole))
        return getImage (buttonDisabledRole);

    if (highlighted && ! down)
    {
        if (hasImage (buttonHighlightedRole))
            return getImage (buttonHighlightedRole);
        if (hasImage (buttonBackgroundRole))
            return getImage (buttonBackgroundRole);
    }

    const int role = chooseButtonRole ([this] (int r) { return hasImage (r); }, variant, over, down,
                                       buttonBackgroundRole, buttonOverRole, buttonOverPressedRole, buttonPressedRole);
    return role < 0 ? juce::Image() : getImage (role);
}

juce::Image VelqaLookAndFeel::getButtonForegroundImage (int variant, bool over, bool down, bool highlighted,
                                                        bool enabled) const
{
    if (! enabled && hasImage (foregroundDisabledRole))
        return getImage (foregroundDisabledRole);

    if (highlighted && ! down && variant >= 0)
    {
        if (hasImage (foregroundHighlightedRole + variant))
            return getImage (foregroundHighlightedRole + variant);
        if (hasImage (foregroundRole + variant))
            return getImage (foregroundRole + variant);
    }

    const int role = chooseButtonRole ([this] (int r) { return hasImage (r); }, variant, over, down, foregroundRole,
                                       foregroundOverRole, foregroundOverPressedRole, foregroundPressedRole);
    return role < 0 ? juce::Image() : getImage (role);
}

std::optional<bool> VelqaLookAndFeel::hitsLookMasks (const juce::Component& component,
                                                    juce::RectangleList<int> VelqaLookAndFeel::*mask, int role,
                                                    juce::Point<int> point)
{
    juce::RectangleList<int> area;

    for (auto* lf : findProgramLooks (component))
    {
        area.add (lf->*mask);

        if (lf->hasImage (role))
            return area.containsPoint (point);
    }

    return std::nullopt;
}

bool VelqaLookAndFeel::hitTestButton (VelqaButton& button, int x, int y)
{
    if (x >= 0 && y >= 0 && x < button.getWidth() && y < button.getHeight())
        return true;

    const auto p = juce::Point<int> (x, y).transformedBy (button.getHitTransform());

    if (vice::hasImage (button.getImages(), VelqaButton::normalRole))
        return button.getHitArea().containsPoint (p);

    if (const auto hit = hitsLookMasks (button, &VelqaLookAndFeel::buttonMask, buttonBackgroundRole, p))
        return *hit;

    return button.juce::Component::hitTest (x, y);
}

bool VelqaLookAndFeel::hitTestSlider (VelqaSlider& slider, int x, int y)
{
    const int style = drawing::sliderStyleNumber (slider.getSliderStyle());

    if (style >= 3 && style <= 5)
    {
        // The hit transform places the frame in the slider; the masks are in frame pixels.
        const auto p = juce::Point<float> ((float) x, (float) y).transformedBy (slider.getHitTransform().inverted());
        const auto pi = juce::Point<int> ((int) std::floor (p.x), (int) std::floor (p.y));

        if (vice::hasImage (slider.getImages(), knobFrameRole))
            return slider.getHitArea().containsPoint (pi);

        if (const auto hit = hitsLookMasks (slider, &VelqaLookAndFeel::knobMask, knobFrameRole, pi))
            return *hit;

        return slider.juce::Component::hitTest (x, y);
    }

    if (x > slider.getWidth() + slider.getInsetA() || y > slider.getHeight() + slider.getInsetB())
        return false;

    return slider.juce::Component::hitTest (x, y);
}

//==============================================================================
juce::Typeface::Ptr VelqaLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == "Arial")
    {
        static const juce::String face = juce::Font::findAllTypefaceNames().contains ("Liberation Sans")
                                             ? juce::String ("Liberation Sans")
                                             : juce::String ("DejaVu Sans");
        juce::Font mapped (font);
        mapped.setTypefaceName (face);
        return juce::LookAndFeel_V2::getTypefaceForFont (mapped);
    }

    return juce::LookAndFeel_V2::getTypefaceForFont (font);
}

void VelqaLookAndFeel::drawButtonShape (juce::Graphics& g, juce::Button& button, juce::Colour colour, bool over,
                                        bool down)
{
    auto outline = getSpecifiedColour (4, &button).contrasting (1.0f);

    if (auto* program = dynamic_cast<VelqaButton*> (&button); program != nullptr && program->isHighlighted())
        outline = getSpecifiedColour (5, &button);

    drawing::drawButtonShape (g, button.getWidth(), button.getHeight(), colour, over, down, outline);
}

void VelqaLookAndFeel::drawImageButton (juce::Graphics& g, VelqaButton& button, bool isOver)
{
    const bool down = button.isDown();
    const int w = button.getWidth(), h = button.getHeight();
    const auto looks = findProgramLooks (button);

    auto background = button.getImage (button.getState(), isOver, down, button.isHighlighted());

    if (! background.isValid())
        for (auto* lf : looks)
            if ((background = lf->getButtonBackgroundImage (button.getState(), isOver, down, button.isHighlighted(),
                                                            button.isEnabled()))
                    .isValid())
                break;

    if (! background.isValid())
    {
        auto colour = getSpecifiedColour (1, &button);

        if (button.getStateCount() == 2 && button.getToggleState())
            colour = colour.overlaidWith (getSpecifiedColour (2, &button));

        drawButtonShape (g, button, colour, isOver, down);

        auto textColour = getSpecifiedColour (7, &button);

        if (button.isHighlighted() && ! button.getToggleState())
            textColour = getSpecifiedColour (5, &button);

        drawing::drawButtonTextLayout (g, button, button.getCurrentText(),
                                       juce::Font (juce::jmin (0.6f * (float) h, 15.0f)),
                                       textColour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    }
    else if (background.getWidth() < w)
    {
        auto& cache = button.getImageCache();
        cache.setSourceImage (background, -1, -1, false);
        cache.setStretchLines (background.getHeight() < h ? background.getHeight() / 2 : -1, background.getWidth() / 2);
        cache.setTargetSize (w, h);
        cache.draw (g, {});
    }
    else if (background.getWidth() == w && background.getHeight() == h)
    {
        g.drawImageAt (background, 0, 0);
    }
    else
    {
        // Scaled once per size and state, not resampled at every paint.
        auto& cache = button.getImageCache();
        cache.setSourceImage (background, -1, -1, false);
        cache.setStretchLines (-1, -1);
        cache.setTargetSize (w, h);
        cache.draw (g, {});
    }

    auto foreground = button.getSecondImage (button.getState(), isOver, down, button.isHighlighted());

    if (! foreground.isValid())
        for (auto* lf : looks)
            if ((foreground = lf->getButtonForegroundImage (button.getState(), isOver, down, button.isHighlighted(),
                                                            button.isEnabled()))
                    .isValid())
                break;

    if (foreground.isValid())
        g.drawImageWithin (foreground, 0, 0, w, h, juce::RectanglePlacement::centred, false);
}

void VelqaLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool over, bool down)
{
    const auto box = drawing::toggleBoxArea (g, button);
    drawTickBox (g, button, (float) box.getX(), (float) box.getY(), (float) box.getWidth(), (float) box.getHeight(),
                 button.getToggleState(), button.isEnabled(), over, down);
    g.setColour (findColour (juce::ToggleButton::textColourId));
    g.setFont (juce::Font (juce::jmin (15.0f, (float) button.getHeight() * 0.6f)));
    drawing::drawToggleText (g, button, box);
}

void VelqaLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                    bool ticked, bool isEnabled, bool over, bool)
{
    drawing::drawCheckBox (g, x, y, w, h, ticked, isEnabled, over, getPaletteColour3());
}

void VelqaLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& area,
                                     juce::TextLayout& layout)
{
    drawing::drawAlertBox (g, alert, area, layout, getSpecifiedColour (0x1001800, &alert),
                           getSpecifiedColour (0x1001820, &alert));
}

void VelqaLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int w, int h, int direction,
                                            bool vertical, bool over, bool down)
{
    drawing::drawScrollbarButton (g, bar, w, h, direction, vertical, over, down, getPaletteColour0());
}

void VelqaLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int w, int h,
                                      bool vertical, int thumbStart, int thumbSize, bool over, bool down)
{
    drawing::drawScrollbar (g, bar, x, y, w, h, vertical, thumbStart, thumbSize, over, down, getPaletteColour0());
}

void VelqaLookAndFeel::drawFileRow (juce::Graphics& g, int width, int height, const juce::String& name, juce::Image*,
                                    const juce::String& size, const juce::String& time, bool isDirectory,
                                    bool selected)
{
    if (selected)
        g.fillAll (juce::Colour (0xff696969));

    const auto icon = getImage (isDirectory ? folderRole : documentRole);

    if (icon.isValid())
        g.drawImage (icon, 2, 2, 28, height - 4, 0, 0, icon.getWidth(), icon.getHeight());

    drawing::drawFileRowTexts (g, width, height, name, size, time, isDirectory,
                               selected ? juce::Colours::black : juce::Colour (0xfff08730),
                               selected ? juce::Colour (0xffd3d3d3) : juce::Colour (0xff555555));
}

void VelqaLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int w, int h)
{
    const auto bg = findColour (juce::PopupMenu::backgroundColourId);
    g.setGradientFill (juce::ColourGradient (bg.brighter (0.1f), 0.0f, 0.0f, bg, 0.0f, (float) h, false));
    g.fillAll();
    g.setColour (juce::Colour (0xffdedceb));
    g.drawRect (0, 0, w, h, 1);
}

void VelqaLookAndFeel::drawMenuBarItem (juce::Graphics& g, int w, int h, int index, const juce::String& text,
                                        bool over, bool open, bool, juce::MenuBarComponent& bar)
{
    const juce::Colour base (0xffcccccc);

    if (! bar.isEnabled())
        g.setColour (base.withMultipliedAlpha (0.5f));
    else if (open || over)
    {
        g.fillAll (bar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour (bar.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
        g.setColour (base);

    g.setFont (getMenuBarFont (bar, index, text));
    g.drawFittedText (text, 0, 0, w, h, juce::Justification::centred, 1, 0.7f);
}

void VelqaLookAndFeel::drawComboBox (juce::Graphics& g, int w, int h, bool down, int bx, int by, int bw, int bh,
                                     juce::ComboBox& box)
{
    const auto image = getChoiceImage (box.getSelectedItemIndex(), box.isMouseOver (true));

    if (image.isValid())
    {
        box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
        g.drawImage (image, 0, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
        return;
    }

    box.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    drawing::drawComboBoxVector (g, w, h, down, bx, by, bw, bh, box, false, getPaletteColour1(),
                                 vice::getPaletteColour2());
}

void VelqaLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    if (getChoiceImage (0, false).isValid())
    {
        label.setBounds (0, 0, 0, 0);
        label.setVisible (false);
        label.setEnabled (false);
        return;
    }

    juce::LookAndFeel_V2::positionComboBoxText (box, label);
}

//==============================================================================
int VelqaLookAndFeel::getProgramSliderThumbRadius (VelqaSlider& slider)
{
    if (slider.hasImageSet())
        return slider.getThumbHalfSize();

    return getSliderThumbRadius (slider);
}

int VelqaLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const int style = drawing::sliderStyleNumber (slider.getSliderStyle());

    if (auto* program = dynamic_cast<VelqaSlider*> (&slider); program != nullptr && program->hasImageSet())
        return program->getThumbHalfSize();

    if (hasSliderImages (style))
        return style == 1 ? verticalThumbSize : horizontalThumbSize;

    for (auto* lf : findProgramLooks (slider))
        if (lf != this && lf->hasSliderImages (style))
            return style == 1 ? lf->verticalThumbSize : lf->horizontalThumbSize;

    return juce::LookAndFeel_V2::getSliderThumbRadius (slider);
}

bool VelqaLookAndFeel::drawLinearSliderImages (juce::Graphics& g, int x, int y, int w, int h, bool vertical,
                                               VelqaSlider* slider, juce::Slider&)
{
    if (slider == nullptr)
        return false;

    const bool own = slider->hasImageSet();

    if (! own && ! hasSliderImages (vertical ? 1 : 0))
        return false;

    auto image = [&] (int role) { return own ? slider->getSliderImage (role) : getImage (role); };
    const int base = vertical ? verticalTrackRole : horizontalTrackRole;
    const bool hot = slider->isMouseOverOrDragging();
    const auto track = image (base);
    auto thumb = image (base + (hot ? 1 : 2));

    if (! slider->isEnabled() && slider->getParentComponent() != nullptr && slider->getParentComponent()->isEnabled())
        if (auto disabled = image (base + 3); disabled.isValid())
            thumb = disabled;

    const int ts = own ? slider->getThumbHalfSize() : (vertical ? verticalThumbSize : horizontalThumbSize);
    const juce::Rectangle<int> a = vertical ? juce::Rectangle<int> (x, y - ts - 2, w, h + 2 * ts + 4)
                                            : juce::Rectangle<int> (x - ts - 2, y, w + 2 * ts + 4, h);

    auto thumbArea = [&] (double value)
    {
        const float p = drawing::sliderProportion (*slider, value);
        return vertical ? juce::Rectangle<int> (x, (int) ((float) y + (1.0f - p) * (float) h - (float) ts), w, 2 * ts)
                        : juce::Rectangle<int> ((int) ((float) x + p * (float) w - (float) ts), y, 2 * ts, h);
    };

    const int ia = slider->getInsetA(), ib = slider->getInsetB(), ic = slider->getInsetC(), id = slider->getInsetD();

    if (track.isValid())
    {
        const int xo = juce::jmax (0, (ia + a.getWidth() - track.getWidth()) / 2);
        const int yo = juce::jmax (0, (ib + a.getHeight() - track.getHeight()) / 2);
        auto& cache = slider->getImageCache();

        if (vertical && track.getHeight() + 2 * id < ib + a.getHeight())
        {
            cache.setSourceImage (track, -1, -1, false);
            cache.setStretchLines (track.getHeight() / 2, -1);
            cache.setTargetSize (track.getWidth(), a.getHeight() + ib - 2 * id);
            g.saveState();
            g.setOrigin (xo, id);
            cache.draw (g, {});
            g.restoreState();
        }
        else if (vertical && a.getHeight() + ib < track.getHeight() + 2 * id)
        {
            g.drawImage (track, xo, id, track.getWidth(), a.getHeight() + ib - 2 * id, 0, 0, track.getWidth(),
                         track.getHeight());
        }
        else if (! vertical && track.getWidth() + 2 * ic < ia + a.getWidth())
        {
            cache.setSourceImage (track, -1, -1, false);
            cache.setStretchLines (-1, track.getWidth() / 2);
            cache.setTargetSize (a.getWidth(), track.getHeight());
            g.saveState();
            g.setOrigin (0, yo);
            cache.draw (g, {});
            g.restoreState();
        }
        else
        {
            g.drawImageAt (track, xo, yo);
        }
    }

    auto drawCentred = [&] (const juce::Image& img, juce::Rectangle<int> area)
    {
        if (img.isValid())
            g.drawImageAt (img, area.getX() + (area.getWidth() - img.getWidth()) / 2,
                           area.getY() + (area.getHeight() - img.getHeight()) / 2);
    };

    if (slider->getValue() != slider->getMarkerValue())
    {
        g.saveState();
        g.setOpacity (0.65f);
        drawCentred (image (base + 2), thumbArea (slider->getMarkerValue()));
        g.restoreState();
    }

    drawCentred (thumb, thumbArea (slider->getValue()));
    return true;
}

void VelqaLookAndFeel::drawLinearSliderVector (juce::Graphics& g, int x, int y, int w, int h, float pos,
                                               bool vertical, juce::Slider& slider)
{
    // The knob stands across the track, whichever way the slider runs.
    static const drawing::LinearSliderShape shape { 0.2f, 0.5f, 0.5f, { -0.4f, -1.0f, 0.8f, 2.0f },
                                                    { -1.5f, -0.5f, 3.0f, 1.0f } };
    drawing::drawLinearSliderVector (g, slider, x, y, w, h, pos, (float) getSliderThumbRadius (slider), vertical,
                                     shape);
}

void VelqaLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int w, int h, float pos, float minPos,
                                         float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const int number = drawing::sliderStyleNumber (style);

    if (number == 2)
    {
        if (! slider.findColour (juce::Slider::thumbColourId).isTransparent())
            juce::LookAndFeel_V2::drawLinearSlider (g, x, y, w, h, pos, minPos, maxPos, style, slider);
        return;
    }

    if (number != 0 && number != 1)
    {
        juce::LookAndFeel_V2::drawLinearSlider (g, x, y, w, h, pos, minPos, maxPos, style, slider);
        return;
    }

    auto* program = dynamic_cast<VelqaSlider*> (&slider);

    if (drawLinearSliderImages (g, x, y, w, h, number == 1, program, slider))
        return;

    if (program != nullptr)
        for (auto* lf : findProgramLooks (slider))
            if (lf != this && lf->hasSliderImages (number))
                if (lf->drawLinearSliderImages (g, x, y, w, h, number == 1, program, slider))
                    return;

    drawLinearSliderVector (g, x, y, w, h, pos, number == 1, slider);
}

void VelqaLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float pos, float start,
                                         float end, juce::Slider& slider)
{
    float angle = start + pos * (end - start);
    auto* program = dynamic_cast<VelqaSlider*> (&slider);
    auto looks = findProgramLooks (slider);
    looks.removeFirstMatchingValue (this);
    looks.insert (0, this);

    juce::Image frame, background, mask;

    if (program != nullptr)
    {
        frame = program->getRotaryFrame (angle);
        background = program->getSliderImage (knobBackgroundRole);
        mask = program->getSliderImage (arcMaskRole);
    }

    for (auto* lf : looks)
    {
        if (! frame.isValid())
        {
            float snapped = start + pos * (end - start);
            frame = lf->getKnobFrame (snapped);

            if (frame.isValid())
                angle = snapped;
        }

        if (! background.isValid())
            background = lf->getImage (knobBackgroundRole);

        if (! mask.isValid())
            mask = lf->getImage (arcMaskRole);
    }

    if (! frame.isValid())
    {
        juce::LookAndFeel_V2::drawRotarySlider (g, x, y, w, h, pos, start, end, slider);
        return;
    }

    float arcFrom = start;

    if (program != nullptr)
        arcFrom = start + drawing::sliderProportion (slider, program->getReferenceValue()) * (end - start);

    const auto t = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                       .getTransformToFit (frame.getBounds().toFloat(),
                                           juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h))
                       .translated ((float) x, (float) y);
    const auto placed = frame.getBounds().toFloat().transformedBy (t).getSmallestIntegerContainer();

    if (background.isValid())
        g.drawImage (background, x, y, w, h, 0, 0, background.getWidth(), background.getHeight());

    if (mask.isValid())
        arcPainter.draw (g, placed, start, end, arcFrom, angle, getSpecifiedColour (16, &slider),
                         getSpecifiedColour (17, &slider), mask);

    if (program == nullptr)
    {
        g.drawImage (frame, x, y, w, h, 0, 0, frame.getWidth(), frame.getHeight());
        return;
    }

    g.drawImageTransformed (frame, t);
    program->setHitTransform (t);

    if (program->getValue() != program->getMarkerValue())
    {
        float markerAngle = start + drawing::sliderProportion (slider, program->getMarkerValue()) * (end - start);
        auto marker = program->getMarkerRotaryFrame (markerAngle);

        for (auto* lf : looks)
        {
            if (marker.isValid())
                break;

            markerAngle = start + drawing::sliderProportion (slider, program->getMarkerValue()) * (end - start);
            marker = lf->getSecondKnobFrame (markerAngle);
        }

        if (marker.isValid())
            g.drawImageTransformed (marker, t);
    }
}

juce::Button* VelqaLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    const int first = isIncrement ? incrementButtonRole : decrementButtonRole;

    if (! (hasImage (first) && hasImage (first + 1) && hasImage (first + 2)))
        return juce::LookAndFeel_V2::createSliderButton (slider, isIncrement);

    auto* button = new VelqaButton (isIncrement ? "+" : "-", 2);
    button->setImage (0, getImage (first));
    button->setImage (6, getImage (first));
    button->setImage (1, getImage (first + 1));
    button->setImage (5, getImage (first + 1));
    button->setImage (10, getImage (first + 2));
    return button;
}

void VelqaLookAndFeel::drawTooltipWithFont (juce::Graphics& g, const juce::String& text, int w, int h,
                                            const juce::Font& font)
{
    g.fillAll (juce::Colour (0xeb0b0b0b));
    g.setColour (getSpecifiedColour (0x1001c10));
    g.drawRect (0, 0, w, h, 1);

    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, font, getSpecifiedColour (0x1001c00));
    juce::TextLayout layout;
    layout.createLayout (s, 400.0f);
    layout.draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h));
}

void VelqaLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int w, int h)
{
    drawTooltipWithFont (g, text, w, h, juce::Font (12.0f, juce::Font::bold));
}

void VelqaLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                   int sx, int sw, const juce::Image* icon, bool onLeft)
{
    bool active = window.isActiveWindow();
    drawing::drawWindowTitleBar (window, active, g, w, h, sx, sw, icon, onLeft);
}

void VelqaLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool vertical, bool over,
                                                        bool dragging)
{
    juce::Colour edgeA (0xff000000), fillStart (0xff3c3c3c), fillEnd (0xff626262), edgeB (0xff000000);

    if (over || dragging)
    {
        edgeA = edgeA.brighter (0.4f);
        fillStart = fillStart.brighter (0.4f);
        fillEnd = fillEnd.brighter (0.4f);
        edgeB = edgeB.brighter (0.4f);
    }

    const auto light = getPaletteColour0().brighter (0.8f), dark = getPaletteColour0().darker (0.5f);
    const float r = 0.3f * (float) juce::jmin (w, h), cx = (float) w / 2.0f, cy = (float) h / 2.0f;

    auto dot = [&] (float dy, float reach)
    {
        g.setGradientFill (juce::ColourGradient (light, cx + 0.1f * r, dy + r, dark, cx, dy - reach * r, true));
        g.fillEllipse (cx - r, dy - r, 2.0f * r, 2.0f * r);
    };

    if (vertical)
    {
        g.setGradientFill (juce::ColourGradient (fillStart, (float) w, 0.0f, fillEnd, 0.0f, 0.0f, false));
        g.fillAll();
        g.setColour (edgeB);
        g.drawVerticalLine (0, 0.0f, (float) h);
        g.setColour (edgeA);
        g.drawVerticalLine (w - 1, 0.0f, (float) h);

        for (float dy : { cy - 10.0f, cy, cy + 10.0f })
            dot (dy, 2.0f);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (fillStart, 0.0f, 0.0f, fillEnd, 0.0f, (float) h, false));
        g.fillAll();
        g.setColour (edgeA);
        g.drawHorizontalLine (0, 0.0f, (float) w);
        g.setColour (edgeB);
        g.drawHorizontalLine (h - 1, 0.0f, (float) w);
        dot (cy, 4.0f);
    }
}

//==============================================================================
namespace
{
vice::drawing::MeterColours meterColours (const VelqaLookAndFeel& lf, const juce::Component& c, juce::Colour background,
                                          juce::Colour gap)
{
    auto own = [&] (int id) { return lf.getSpecifiedColour (id, &c); };
    auto set = [&] (int id) { return lf.isColourSpecified (id, &c); };

    vice::drawing::MeterColours colours;
    colours.top = set (8) ? own (8) : own (2);
    colours.quarter = set (9) ? own (9) : (set (3) ? own (3) : own (2));
    colours.bottom = set (10) ? own (10) : own (2);
    colours.background = set (11) ? own (11) : background;
    colours.gap = set (12) ? own (12) : gap;
    return colours;
}
} // namespace

void VelqaLookAndFeel::createVuMeterImages (juce::Component& c, juce::Image& unlit, juce::Image& lit, int width,
                                            int height, int segment, int gap, bool inverted, bool vertical)
{
    drawing::makeVuMeterImages (unlit, lit, width, height, segment, gap, inverted, vertical,
                                meterColours (*this, c, juce::Colours::black, getPaletteColour1()));
}

void VelqaLookAndFeel::createFlatVuMeterImage (juce::Component& c, juce::Image&, juce::Image& image, int width,
                                               int height, int segment, int gap)
{
    if (width <= 0 || height <= 0)
        return;

    image = juce::Image (juce::Image::ARGB, width, height, true);
    const auto colours = meterColours (*this, c, juce::Colours::black, juce::Colours::black);
    juce::Graphics g (image);
    g.setGradientFill (
        juce::ColourGradient (colours.quarter, 0.0f, 5.0f, colours.bottom, 0.0f, 0.9f * (float) height, false));
    g.fillRect (0.0f, 0.15f * (float) height, (float) width, 0.85f * (float) height);
    g.setColour (colours.top);
    g.fillRect (0.0f, 0.0f, (float) width, 0.15f * (float) height);

    if (segment > 0)
    {
        g.setColour (colours.gap);

        for (int v = segment; v < height; v += segment + gap)
            g.fillRect (0, v, width, gap);
    }
}

void VelqaLookAndFeel::createLedImages (juce::Component& c, juce::Image& lit, juce::Image& unlit, int width,
                                        int height, int inset)
{
    const auto litColour = isColourSpecified (13, &c) ? getSpecifiedColour (13, &c) : getSpecifiedColour (2, &c);
    const auto unlitColour = isColourSpecified (14, &c) ? getSpecifiedColour (14, &c) : getPaletteColour1();
    drawing::makeLedImages (lit, unlit, width, height, (float) inset, (float) inset, (float) (height - 2 * inset),
                            litColour, unlitColour);
}

const juce::Drawable* VelqaLookAndFeel::getDropArrow (unsigned int code) const
{
    switch (code & 0xffu)
    {
        case 1:
        case 4: return dropArrows->yellow.get();
        case 2:
        case 8: return dropArrows->red.get();
        default: return nullptr;
    }
}

void VelqaLookAndFeel::drawDropZone (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Rectangle<int> area,
                                     unsigned int code)
{
    g.setOpacity (0.5f);
    g.fillRect (bounds);
    g.setOpacity (1.0f);
    g.setColour (getStateColour (code));
    g.drawRect (bounds, 1);

    if (auto* arrow = getDropArrow (code))
        arrow->drawWithin (g, area.reduced (5).toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

} // namespace velqa
