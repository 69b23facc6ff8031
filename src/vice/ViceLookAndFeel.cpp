#include "vice/ViceLookAndFeel.h"
#include "vice/FocusedCaret.h"

namespace vice
{

const std::vector<int>& ColourRolePropagator::getRoleColourIds (int role)
{
    static const std::vector<int> roles[7] = {
        {},
        { 0x1000200, 0x1000280, 0x1000500, 0x1000700, 0x1000b00, 0x1002800, 0x1001200, 0x1001500, 0x1001800,
          0x1001900, 0x1001b00, 0x1003200, 0x1005006, 0x1007000 },
        { 0x1000103, 0x1000102, 0x1006501, 0x1000201, 0x1000281, 0x1000600, 0x1000a00, 0x1002820, 0x1001400,
          0x1001810, 0x1001a00, 0x1001c00, 0x1001f00, 0x1005410, 0x1003240, 0x1000541, 0x1005005, 0x1007001 },
        { 0x1000204, 0x1000206, 0x1000400, 0x1000601, 0x1001300, 0x1001311, 0x1005007 },
        { 0x1000205, 0x1000282, 0x1000501, 0x1000c00, 0x1002810, 0x1001310, 0x1001312, 0x1001700, 0x1001820,
          0x1001c10, 0x1003250, 0x1005400, 0x1000441, 0x1005002 },
        { 0x1000203, 0x1000800, 0x1000101, 0x1001600, 0x1003220, 0x1000540, 0x1000440, 0x1005003, 0x1005000 },
        { 0x1000202, 0x1000207, 0x1000100, 0x1000900, 0x1000d00, 0x1003210, 0x1003230, 0x1005004, 0x1005001 },
    };
    static const std::vector<int> none;
    return role >= 1 && role <= 6 ? roles[role] : none;
}

namespace
{
constexpr int toolkitChoiceCount = 8;
} // namespace

ViceLookAndFeel::ViceLookAndFeel (const ImageRoles& imageRoles, const juce::Colour* palette, int paletteSize)
    : Coloured (palette, paletteSize), propagator (std::make_unique<ColourRolePropagator>()), roles (imageRoles)
{
    standardFont = juce::Font (14.0f);
    fontList.fill (defaultFont);
}

ViceLookAndFeel::ViceLookAndFeel()
    : ViceLookAndFeel ({ horizontalBackgroundRole, verticalBackgroundRole, rotaryFrameRole, choiceRole, choiceOverRole,
                         toolkitChoiceCount, folderRole, documentRole },
                       ViceColourPalette().colours.data(), ViceColourPalette::numColours)
{
    const auto p0 = getPaletteColour0().getARGB(), p1 = getPaletteColour1().getARGB(),
               p2 = getPaletteColour2().getARGB(), p3 = getPaletteColour3().getARGB();

    const IdColour table[] = {
        { 0x1001310, p2 },         { 0x1001400, 0xff555555 }, { 0x1001700, p3 },         { 0x1001300, p3 },
        { 0x1001311, p3 },         { 0x1001312, 0xff2a2a2a }, { 0x1002800, 0xff151515 }, { 0x1002810, 0xff1f2022 },
        { 0x1002820, 0xfff08730 }, { 0x1000100, p2 },         { 0x1000101, p3 },         { 0x1000103, 0xff000000 },
        { 0x1000102, 0xff000000 }, { 0x1000281, p0 },         { 0x1001800, p0 },         { 0x1001810, p3 },
        { 0x1001820, p2 },         { 0x1000700, 0xff000000 }, { 0x1000600, 0xfff08730 }, { 0x1000800, 0xfff08730 },
        { 0x1000900, 0xff555555 }, { 0x1000601, 0xfff08730 }, { 0x1000d00, p3 },         { 0x1000c00, p0 },
        { 0x1000b00, p0 },         { 0x1000a00, p3 },         { 0x1000200, p0 },         { 0x1000201, p3 },
        { 0x1000206, p3 },         { 0x1000202, 0xffffa500 }, { 0x1000203, p0 },         { 0x1000204, 0xff555555 },
        { 0x1001b00, p0 },         { 0x1001c00, p2 },         { 0x1001c10, p2 },         { 0x1003200, p0 },
        { 0x1003210, 0xffffffff }, { 0x1003240, p2 },         { 0x1003220, p0 },         { 0x1003230, 0xffffffff },
        { 0x1001a00, 0xffffa500 }, { 0x1001900, 0xffd3d3d3 }, { 0x1000500, p0 },         { 0x1000501, p0 },
        { 0x1000540, 0xff3c3c3c }, { 0x1000541, p3 },
        // Own ids; 16's value is the unset marker, so the set-if-changed rule leaves it out.
        { 2, p3 }, { 3, p3 }, { 1, p2 }, { 7, p0 }, { 4, p3 }, { 8, p3 }, { 9, 0xffffa500 }, { 10, 0xff000000 },
        { 12, p1 }, { 11, 0xff000000 }, { 13, 0xffff0000 }, { 14, p1 }, { 16, unsetColour }, { 17, 0xff000000 },
    };

    for (const auto& entry : table)
        changeColour (entry.id, juce::Colour (entry.argb));
}

ViceLookAndFeel::~ViceLookAndFeel() = default;

juce::CaretComponent* ViceLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new FocusedCaret (keyFocusOwner);
}

std::unique_ptr<juce::LookAndFeel> ViceLookAndFeel::clone() const
{
    auto copy = std::make_unique<ViceLookAndFeel>();
    copySettingsTo (*copy);
    return copy;
}

void ViceLookAndFeel::copySettingsTo (ViceLookAndFeel& copy) const
{
    copy.verticalThumbSize = verticalThumbSize;
    copy.horizontalThumbSize = horizontalThumbSize;
    copy.images = images;
    copy.firstArray = firstArray;
    copy.secondArray = secondArray;
    copy.fontList = fontList;
    copy.standardFont = standardFont;
    copy.defaultFont = defaultFont;

    // The colour table: every id this one holds, framework ids and own ids alike.
    auto copyId = [&] (int id)
    {
        if (isColourSpecified (id))
            copy.setColour (id, findColour (id));
    };

    for (int id = 1; id <= 17; ++id)
        copyId (id);

    for (int role = 1; role <= 6; ++role)
        for (int id : ColourRolePropagator::getRoleColourIds (role))
            copyId (id);

    for (int id : { 0x1001310, 0x1001400, 0x1001700, 0x1001300, 0x1001311, 0x1001312, 0x1002800, 0x1002810,
                    0x1002820, 0x1000100, 0x1000101, 0x1000103, 0x1000102, 0x1000281, 0x1001800, 0x1001810,
                    0x1001820, 0x1000700, 0x1000600, 0x1000800, 0x1000900, 0x1000601, 0x1000d00, 0x1000c00,
                    0x1000b00, 0x1000a00, 0x1000200, 0x1000201, 0x1000206, 0x1000202, 0x1000203, 0x1000204,
                    0x1001b00, 0x1001c00, 0x1001c10, 0x1003200, 0x1003210, 0x1003240, 0x1003220, 0x1003230,
                    0x1001a00, 0x1001900, 0x1000500, 0x1000501, 0x1000540, 0x1000541, 0x1000300, 0x1000400 })
        copyId (id);
}

juce::Colour ViceLookAndFeel::getSpecifiedColour (int id) const
{
    return isColourSpecified (id) ? findColour (id) : juce::Colour (unsetColour);
}

void ViceLookAndFeel::changeColour (int id, juce::Colour colour)
{
    if (colour == getSpecifiedColour (id))
        return;

    setColour (id, colour);

    if (static_cast<unsigned int> (id) <= 6u)
        propagator->propagate (*this, id, colour);
}

bool ViceLookAndFeel::hasSliderImages (int style) const
{
    if (style != 0 && style != 1)
        return false;

    const int first = style == 0 ? roles.horizontalSlider : roles.verticalSlider;
    return hasImage (first) && hasImage (first + 1) && hasImage (first + 2);
}

juce::Image ViceLookAndFeel::getChoiceImage (int index, bool underMouse) const
{
    if (index < roles.choiceCount)
    {
        if (underMouse && hasImage (roles.choicesOver + index))
            return getImage (roles.choicesOver + index);

        if (hasImage (roles.choices + index))
            return getImage (roles.choices + index);
    }

    if (index == 0)
        return {};

    if (underMouse && hasImage (roles.choicesOver))
        return getImage (roles.choicesOver);

    return hasImage (roles.choices) ? getImage (roles.choices) : juce::Image();
}

juce::Image ViceLookAndFeel::getRotaryFrame (float& angle) const
{
    return getRotaryFrame (angle, roles.rotaryFrames);
}

juce::Image ViceLookAndFeel::getRotaryFrame (float& angle, int baseRole) const
{
    int frames = 0;

    for (int n = 64; n >= 0; --n)
        if (hasImage (roles.rotaryFrames + n))
        {
            frames = n + 1;
            break;
        }

    const int frame = chooseRotaryFrame (angle, frames);
    return frame < 0 ? juce::Image() : getImage (baseRole + frame);
}

//==============================================================================
void ViceLookAndFeel::drawButtonShape (juce::Graphics& g, juce::Button& button, juce::Colour colour, bool over, bool down)
{
    drawing::drawButtonShape (g, button.getWidth(), button.getHeight(), colour, over, down,
                              getSpecifiedColour (4).contrasting (1.0f));
}

void ViceLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                            bool over, bool down)
{
    drawButtonShape (g, button, colour, over, down);
}

void ViceLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
{
    const auto colour = button.findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    drawing::drawButtonTextLayout (g, button, button.getButtonText(), getTextButtonFont (button, button.getHeight()),
                                   colour);
}

void ViceLookAndFeel::drawCheckBox (juce::Graphics& g, juce::Component&, int x, int y, int w, int h, bool ticked,
                                    bool isEnabled, bool over, bool)
{
    drawing::drawCheckBox (g, (float) x, (float) y, (float) w, (float) h, ticked, isEnabled, over,
                           getPaletteColour3());
}

void ViceLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool over, bool down)
{
    const auto box = drawing::toggleBoxArea (g, button);
    drawCheckBox (g, button, box.getX(), box.getY(), box.getWidth(), box.getHeight(), button.getToggleState(),
                  button.isEnabled(), over, down);
    drawing::drawToggleText (g, button, box);
}

void ViceLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                   bool ticked, bool, bool, bool)
{
    const float diameter = w * 0.7f;
    drawGlassSphere (g, x, y + (h - diameter) / 2.0f, diameter,
                     ticked ? juce::Colour (0xff008000) : juce::Colour (0xffff0000).darker (0.4f), 0.3f);
}

void ViceLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& area,
                                    juce::TextLayout& layout)
{
    drawing::drawAlertBox (g, alert, area, layout, getSpecifiedColour (0x1001800), getSpecifiedColour (0x1001820));
}

void ViceLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int w, int h, int direction,
                                           bool vertical, bool over, bool down)
{
    drawing::drawScrollbarButton (g, bar, w, h, direction, vertical, over, down, getPaletteColour0());
}

void ViceLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int w, int h,
                                     bool vertical, int thumbStart, int thumbSize, bool over, bool down)
{
    drawing::drawScrollbar (g, bar, x, y, w, h, vertical, thumbStart, thumbSize, over, down, getPaletteColour0());
}

namespace
{
const juce::Drawable* imageDrawable (std::unique_ptr<juce::Drawable>& cache, const juce::Image& image)
{
    if (cache == nullptr)
    {
        auto d = std::make_unique<juce::DrawableImage>();
        d->setImage (image);
        cache = std::move (d);
    }

    return cache.get();
}
} // namespace

const juce::Drawable* ViceLookAndFeel::getDefaultFolderImage()
{
    if (hasImage (roles.folder))
        return imageDrawable (folderDrawable, getImage (roles.folder));

    return juce::LookAndFeel_V2::getDefaultFolderImage();
}

const juce::Drawable* ViceLookAndFeel::getDefaultDocumentFileImage()
{
    if (hasImage (roles.document))
        return imageDrawable (documentDrawable, getImage (roles.document));

    return juce::LookAndFeel_V2::getDefaultDocumentFileImage();
}

juce::Button* ViceLookAndFeel::createFileBrowserGoUpButton()
{
    return drawing::greyGoUpButton (juce::LookAndFeel_V2::createFileBrowserGoUpButton());
}

void ViceLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                  juce::DirectoryContentsDisplayComponent* list,
                                                  juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                  juce::TextEditor*, juce::Button* upButton)
{
    drawing::layoutFileBrowser (browser, list, preview, pathBox, upButton);
}

void ViceLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                          const juce::String& name, juce::Image* icon, const juce::String& size,
                                          const juce::String& time, bool isDirectory, bool selected, int,
                                          juce::DirectoryContentsDisplayComponent&)
{
    drawFileRow (g, width, height, name, icon, size, time, isDirectory, selected);
}

void ViceLookAndFeel::drawFileRow (juce::Graphics& g, int width, int height, const juce::String& name, juce::Image*,
                                   const juce::String& size, const juce::String& time, bool isDirectory, bool selected)
{
    if (selected)
        g.fillAll (findColour (0x1000540));

    drawing::drawFileRowTexts (g, width, height, name, size, time, isDirectory, findColour (0x1000541),
                               juce::Colour (0xff555555));
}

void ViceLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int w, int h)
{
    const auto bg = findColour (juce::PopupMenu::backgroundColourId);
    g.setGradientFill (juce::ColourGradient (bg.brighter (0.1f), 0.0f, 0.0f, bg, 0.0f, (float) h, false));
    g.fillAll();
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, w, h, 1);
}

void ViceLookAndFeel::drawComboFace (juce::Graphics& g, int w, int h, bool down, int bx, int by, int bw, int bh,
                                     juce::ComboBox& box, int index)
{
    const auto image = getChoiceImage (index, box.isMouseOver (true));

    if (image.isValid())
    {
        box.setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
        g.drawImage (image, 0, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
        return;
    }

    drawing::drawComboBoxVector (g, w, h, down, bx, by, bw, bh, box, true, getPaletteColour1(), getPaletteColour2());
}

void ViceLookAndFeel::drawComboBox (juce::Graphics& g, int w, int h, bool down, int bx, int by, int bw, int bh,
                                    juce::ComboBox& box)
{
    drawComboFace (g, w, h, down, bx, by, bw, bh, box, box.getSelectedItemIndex());
}

void ViceLookAndFeel::drawChoiceBox (juce::Graphics& g, int w, int h, bool down, int bx, int by, int bw, int bh,
                                     juce::ComboBox& box, int index)
{
    drawComboFace (g, w, h, down, bx, by, bw, bh, box, index);
}

int ViceLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    const int style = drawing::sliderStyleNumber (slider.getSliderStyle());

    if (hasSliderImages (style))
        return style == 1 ? verticalThumbSize : horizontalThumbSize;

    return juce::LookAndFeel_V2::getSliderThumbRadius (slider);
}

void ViceLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int w, int h, float pos, float minPos,
                                        float maxPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const int number = drawing::sliderStyleNumber (style);

    if (number == 2)
    {
        if (slider.findColour (juce::Slider::thumbColourId).getAlpha() != 0)
            juce::LookAndFeel_V2::drawLinearSlider (g, x, y, w, h, pos, minPos, maxPos, style, slider);
        return;
    }

    if (number != 0 && number != 1)
    {
        juce::LookAndFeel_V2::drawLinearSlider (g, x, y, w, h, pos, minPos, maxPos, style, slider);
        return;
    }

    const bool vertical = number == 1;
    const bool hot = slider.isMouseOverOrDragging();

    if (hasSliderImages (number))
    {
        const auto background = getImage (vertical ? verticalBackgroundRole : horizontalBackgroundRole);
        const auto value = getImage (vertical ? verticalValueRole : horizontalValueRole);
        const auto thumb = getImage (vertical ? (hot ? verticalThumbOverRole : verticalThumbRole)
                                              : (hot ? horizontalThumbOverRole : horizontalThumbRole));
        const int ts = vertical ? verticalThumbSize : horizontalThumbSize;
        const float p = drawing::sliderProportion (slider, slider.getValue());
        const juce::Rectangle<int> a = vertical ? juce::Rectangle<int> (x, y - ts - 2, w, h + 2 * ts + 4)
                                                : juce::Rectangle<int> (x - ts - 2, y, w + 2 * ts + 4, h);
        const juce::Rectangle<int> q = vertical ? juce::Rectangle<int> (x, (int) (y + (1.0f - p) * h - ts), w, 2 * ts)
                                                : juce::Rectangle<int> ((int) (x + p * w - ts), y, 2 * ts, h);
        const int bx = juce::jmax (0, (a.getWidth() - background.getWidth()) / 2);
        const int by = juce::jmax (0, (a.getHeight() - background.getHeight()) / 2);

        g.saveState();
        g.reduceClipRegion (a);

        if (vertical && background.getHeight() < a.getHeight())
        {
            trackCache.setSourceImage (background, -1, -1, false);
            trackCache.setStretchLines (background.getHeight() / 2, -1);
            trackCache.setTargetSize (background.getWidth(), a.getHeight());
            g.setOrigin (bx, 0);
            trackCache.draw (g, {});
        }
        else if (! vertical && background.getWidth() < a.getWidth())
        {
            trackCache.setSourceImage (background, -1, -1, false);
            trackCache.setStretchLines (-1, background.getWidth() / 2);
            trackCache.setTargetSize (a.getWidth(), background.getHeight());
            g.setOrigin (0, by);
            trackCache.draw (g, {});
        }
        else
        {
            g.drawImageAt (background, bx, by);
        }

        g.restoreState();

        if (value.isValid())
        {
            if (vertical)
            {
                const int k = juce::roundToInt ((1.0f - p) * (float) a.getHeight());
                g.drawImage (value, bx, k, value.getWidth(), a.getHeight() - k, 0, 0, value.getWidth(), value.getHeight());
            }
            else
            {
                g.drawImage (value, 0, by, juce::roundToInt (p * (float) a.getWidth()), value.getHeight(), 0, 0,
                             value.getWidth(), value.getHeight());
            }
        }

        if (thumb.isValid())
            g.drawImageAt (thumb, q.getX() + juce::jmax (0, (q.getWidth() - thumb.getWidth()) / 2),
                           q.getY() + juce::jmax (0, (q.getHeight() - thumb.getHeight()) / 2));
        return;
    }

    // The knob is one radius wide and three high, whichever way the slider runs.
    static const drawing::LinearSliderShape shape { 0.25f, 0.25f, 1.5f, { -0.5f, -1.5f, 1.0f, 3.0f },
                                                    { -0.5f, -1.5f, 1.0f, 3.0f } };
    drawing::drawLinearSliderVector (g, slider, x, y, w, h, pos, (float) getSliderThumbRadius (slider), vertical,
                                     shape);
}

void ViceLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float pos, float start,
                                        float end, juce::Slider& slider)
{
    float angle = start + pos * (end - start);
    const auto background = getImage (rotaryBackgroundRole);
    const auto frame = getRotaryFrame (angle);
    const auto mask = getImage (rotaryMaskRole);

    if (! frame.isValid())
    {
        juce::LookAndFeel_V2::drawRotarySlider (g, x, y, w, h, pos, start, end, slider);
        return;
    }

    float arcFrom = start;

    if (slider.isDoubleClickReturnEnabled())
        arcFrom = start + drawing::sliderProportion (slider, slider.getDoubleClickReturnValue()) * (end - start);

    const auto t = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                       .getTransformToFit (frame.getBounds().toFloat(), juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h))
                       .translated ((float) x, (float) y);
    const auto placed = frame.getBounds().toFloat().transformedBy (t).getSmallestIntegerContainer();

    if (background.isValid())
        g.drawImage (background, x, y, w, h, 0, 0, background.getWidth(), background.getHeight());

    if (mask.isValid())
        arcPainter.draw (g, placed, start, end, arcFrom, angle, getSpecifiedColour (16), getSpecifiedColour (17), mask);

    g.drawImage (frame, x, y, w, h, 0, 0, frame.getWidth(), frame.getHeight());
}

void ViceLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int w, int h)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, w, h, 1);

    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, g.getCurrentFont(), findColour (juce::TooltipWindow::textColourId));
    juce::TextLayout layout;
    layout.createLayout (s, (float) w);
    layout.draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h));
}

juce::Button* ViceLookAndFeel::createFilenameComponentBrowseButton (const juce::String& text)
{
    auto* button = new juce::TextButton (text);
    button->setTooltip ({});
    return button;
}

void ViceLookAndFeel::drawWindowTitleBar (juce::Component& window, juce::Graphics& g, int w, int h, int sx, int sw,
                                          const juce::Image* icon, bool onLeft)
{
    bool active = window.isShowing();

    if (auto* peer = window.getPeer())
        active = peer->isFocused();

    drawing::drawWindowTitleBar (window, active, g, w, h, sx, sw, icon, onLeft);
}

void ViceLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                  int sx, int sw, const juce::Image* icon, bool onLeft)
{
    drawWindowTitleBar (window, g, w, h, sx, sw, icon, onLeft);
}

void ViceLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool vertical, bool over,
                                                       bool dragging)
{
    const float cx = (float) w / 2.0f, cy = (float) h / 2.0f;
    const float r = (float) juce::jmin (w, h) * (vertical ? 0.5f : 0.3f);
    const auto p0 = getPaletteColour0();
    const auto base = (over || dragging) ? p0.brighter (0.4f) : p0;

    auto dot = [&] (float dy, float reach, juce::Colour light, juce::Colour dark)
    {
        g.setGradientFill (juce::ColourGradient (light, cx + 0.1f * r, dy + r, dark, cx, dy - reach * r, true));
        g.fillEllipse (cx - r, dy - r, 2.0f * r, 2.0f * r);
    };

    if (vertical)
    {
        g.setGradientFill (juce::ColourGradient (getPaletteColour1(), cx, cy, p0, 0.0f, 0.0f, true));
        g.fillAll();
        const juce::Colour grey (0xffd3d3d3);

        for (float dy : { cy - 10.0f, cy, cy + 10.0f })
            dot (dy, 2.0f, grey.brighter (0.8f), grey.darker (0.5f));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (base.brighter (0.2f), 0.0f, 0.0f, base.darker (0.5f), 0.0f, (float) h, false));
        g.fillAll();
        g.setColour (juce::Colours::black);
        g.drawHorizontalLine (0, 0.0f, (float) w);
        g.drawHorizontalLine (h - 1, 0.0f, (float) w);
        dot (cy, 4.0f, base.brighter (0.8f), base.darker (0.5f));
    }
}

void ViceLookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path, bool, bool)
{
    drawing::fillTabButtonShape (button, g, path);
}

void ViceLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down)
{
    drawing::drawTabButtonText (button, g, over, down);
}

void ViceLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    drawing::drawTableHeaderBackground (g, header);
}

void ViceLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& name,
                                             int, int w, int h, bool, bool, int flags)
{
    drawing::drawTableHeaderColumn (g, name, w, h, flags, getPaletteColour2());
}

void ViceLookAndFeel::paintToolbarButtonLabel (juce::Graphics& g, int x, int y, int w, int h, const juce::String& text,
                                               juce::ToolbarItemComponent& item)
{
    drawing::paintToolbarButtonLabel (g, x, y, w, h, text, item);
}

void ViceLookAndFeel::createVuMeterImages (juce::Component&, juce::Image& unlit, juce::Image& lit, int width,
                                           int height, int segment, int gap, bool inverted)
{
    drawing::MeterColours colours;
    colours.top = isSet (8) ? findColour (8) : getSpecifiedColour (2);
    colours.quarter = isSet (9) ? findColour (9) : (isSet (3) ? findColour (3) : getSpecifiedColour (2));
    colours.bottom = isSet (10) ? findColour (10) : getSpecifiedColour (2);
    colours.background = isSet (11) ? findColour (11) : juce::Colours::black;
    colours.gap = isSet (12) ? findColour (12) : getPaletteColour1();
    drawing::makeVuMeterImages (unlit, lit, width, height, segment, gap, inverted, true, colours);
}

void ViceLookAndFeel::createLedImages (juce::Component&, juce::Image& lit, juce::Image& unlit, int width, int height,
                                       int x)
{
    const auto litColour = isSet (13) ? findColour (13) : getSpecifiedColour (2);
    const auto unlitColour = isSet (14) ? findColour (14) : getPaletteColour1();
    drawing::makeLedImages (lit, unlit, width, height, (float) x, 0.0f, (float) height, litColour, unlitColour);
}

} // namespace vice
