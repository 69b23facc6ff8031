#include "vice/LookAndFeelDrawing.h"

#include <cmath>

namespace vice::drawing
{

int sliderStyleNumber (juce::Slider::SliderStyle style)
{
    switch (style)
    {
        case juce::Slider::LinearHorizontal: return 0;
        case juce::Slider::LinearVertical: return 1;
        case juce::Slider::LinearBar:
        case juce::Slider::LinearBarVertical: return 2;
        case juce::Slider::Rotary:
        case juce::Slider::RotaryHorizontalVerticalDrag: return 3;
        case juce::Slider::RotaryHorizontalDrag: return 4;
        case juce::Slider::RotaryVerticalDrag: return 5;
        default: return 6;
    }
}

float sliderProportion (juce::Slider& slider, double value)
{
    if (slider.getMaximum() <= slider.getMinimum())
        return 0.0f;

    return (float) juce::jlimit (0.0, 1.0, slider.valueToProportionOfLength (value));
}

void drawButtonShape (juce::Graphics& g, int w, int h, juce::Colour colour, bool over, bool down, juce::Colour outline)
{
    const float corner = (float) juce::jmin (juce::roundToInt (h * 0.1f), juce::roundToInt (w * 0.1f));
    juce::Path path;
    path.addRoundedRectangle (2.0f, 2.0f, (float) w - 4.0f, (float) h - 4.0f, corner);

    auto c = colour;

    if (over)
        c = down ? c.brighter (0.4f) : (c.getBrightness() > 0.5f ? c.darker (0.1f) : c.brighter (0.1f));

    g.setGradientFill (juce::ColourGradient (c.brighter (0.2f), 0.0f, 0.0f, c.darker (0.5f), 0.0f, (float) h, true));
    g.fillPath (path);
    g.setColour (outline.withAlpha (over ? 0.6f : 0.4f));
    g.strokePath (path, juce::PathStrokeType (over ? 2.0f : 1.4f));
}

void drawButtonTextLayout (juce::Graphics& g, juce::Button& button, const juce::String& text, juce::Font font,
                           juce::Colour colour)
{
    const int w = button.getWidth(), h = button.getHeight();
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (w, h) / 2;
    const int fh = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fh, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fh, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    g.setColour (colour);

    if (font.getStringWidthFloat (text) > (float) w)
    {
        g.setFont (font.withHeight (font.getHeight() * 0.6f));
        g.drawFittedText (text, 0, yIndent, w, h - 2 * yIndent, juce::Justification::centred, 2, 0.7f);
    }
    else
    {
        g.setFont (font);
        g.drawFittedText (text, leftIndent, yIndent, w - leftIndent - rightIndent, h - 2 * yIndent,
                          juce::Justification::centred, 2, 0.7f);
    }
}

void drawCheckBox (juce::Graphics& g, float x, float y, float w, float h, bool ticked, bool enabled, bool over,
                   juce::Colour tickColour)
{
    const auto t = juce::AffineTransform::scale (w / 8.0f, h / 8.0f).translated (x, y);
    juce::Path box;
    box.addRoundedRectangle (0.0f, 2.0f, 6.0f, 6.0f, 1.0f);
    box.applyTransform (t);

    g.setColour (juce::Colours::white);
    g.fillPath (box);
    g.setColour (juce::Colours::black);
    g.strokePath (box, juce::PathStrokeType (1.0f));

    if (over)
    {
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.strokePath (box, juce::PathStrokeType (3.0f));
    }

    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath (1.5f, 4.5f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (4.5f, 2.8f);
        tick.applyTransform (t);
        g.setColour (enabled ? tickColour : juce::Colour (0xff808080));
        g.strokePath (tick, juce::PathStrokeType (3.0f));
    }
}

juce::Rectangle<int> toggleBoxArea (juce::Graphics& g, juce::Button& button)
{
    const int box = juce::jmin (button.getHeight() - 4, 20);
    int x = 1, y = 3;

    if (button.getButtonText().isEmpty())
    {
        const auto clip = g.getClipBounds();
        x = (clip.getWidth() - box) / 2;
        y = (clip.getHeight() - box) / 2;
    }

    return { x, y, box, box };
}

void drawToggleText (juce::Graphics& g, juce::Button& button, juce::Rectangle<int> box)
{
    if (button.getButtonText().isEmpty())
        return;

    const int x = box.getX(), y = box.getY(), size = box.getWidth();
    const int left = x + size + 5;
    g.drawFittedText (button.getButtonText(), left, y + 4, button.getWidth() - left - 2,
                      button.getHeight() - (2 * y + 6), juce::Justification::centredLeft, 10, 0.7f);
}

void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int w, int h, int direction, bool vertical,
                          bool over, bool down, juce::Colour edge)
{
    if (vertical)
        w -= 2;
    else
        h -= 2;

    const float fw = (float) w, fh = (float) h;
    juce::Path p;

    switch (direction)
    {
        case 0: p.addTriangle (0.5f * fw, 0.2f * fh, 0.1f * fw, 0.7f * fh, 0.9f * fw, 0.7f * fh); break;
        case 1: p.addTriangle (0.8f * fw, 0.5f * fh, 0.3f * fw, 0.1f * fh, 0.3f * fw, 0.9f * fh); break;
        case 2: p.addTriangle (0.5f * fw, 0.8f * fh, 0.1f * fw, 0.3f * fh, 0.9f * fw, 0.3f * fh); break;
        case 3: p.addTriangle (0.2f * fw, 0.5f * fh, 0.7f * fw, 0.1f * fh, 0.7f * fw, 0.9f * fh); break;
        default: break;
    }

    if (down)
        g.setColour (juce::Colours::white);
    else if (over)
        g.setColour (juce::Colours::white.withAlpha (0.7f));
    else
        g.setColour (bar.findColour (juce::ScrollBar::thumbColourId).withAlpha (0.5f));

    g.fillPath (p);
    g.setColour (edge.withAlpha (0.5f));
    g.strokePath (p, juce::PathStrokeType (0.5f));
}

void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int w, int h, bool vertical,
                    int thumbStart, int thumbSize, bool over, bool down, juce::Colour edge)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));
    const bool active = over || down;
    const auto thumbColour = bar.findColour (juce::ScrollBar::thumbColourId).withAlpha (active ? 0.4f : 0.15f);
    bar.setColour (juce::ScrollBar::thumbColourId, thumbColour);

    if (thumbSize <= 0)
        return;

    auto nearest = [] (float v) { return (int) std::nearbyint (v); };
    juce::Rectangle<int> thumb;
    g.setColour (thumbColour);

    if (vertical)
    {
        w -= 2;
        g.fillRect (x + nearest (0.35f * (float) w), y, nearest (0.3f * (float) w), h);
        thumb = { x + 1, thumbStart, w - 2, thumbSize };
    }
    else
    {
        h -= 2;
        g.fillRect (x, y + nearest (0.35f * (float) h), w, nearest (0.3f * (float) h));
        thumb = { thumbStart, y + 1, thumbSize, h - 2 };
    }

    g.setColour (thumbColour.withAlpha (active ? 0.95f : 0.7f));
    g.fillRect (thumb);
    g.setColour (edge.withAlpha (active ? 0.4f : 0.25f));
    g.drawRect (thumb, 1);

    if (thumbSize < 17)
        return;

    const float centre = (float) thumbSize / 2.0f + (float) thumbStart;

    for (int n = 1; n >= -1; --n)
    {
        const float p = centre + 4.0f * (float) n;

        if (vertical)
        {
            g.setColour (edge.withAlpha (0.15f));
            g.drawLine ((float) x + 0.2f * (float) w, p, 0.8f * (float) w, p);
            g.setColour (juce::Colours::white.withAlpha (0.15f));
            g.drawLine (0.2f * (float) w, p - 1.0f, 0.8f * (float) w, p - 1.0f);
        }
        else
        {
            g.setColour (edge.withAlpha (0.15f));
            g.drawLine (p, 0.2f * (float) h, p, 0.8f * (float) h);
            g.setColour (juce::Colours::white.withAlpha (0.15f));
            g.drawLine (p - 1.0f, 0.2f * (float) h, p - 1.0f, 0.8f * (float) h);
        }
    }
}

void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                   juce::TextLayout& layout, juce::Colour background, juce::Colour outline)
{
    g.setGradientFill (juce::ColourGradient (background.brighter (0.1f), 0.0f, 0.0f, background, 0.0f,
                                             (float) alert.getHeight(), false));
    g.fillAll();
    layout.draw (g, textArea.toFloat());
    g.setColour (outline);
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight(), 1);
}

void drawWindowTitleBar (juce::Component& window, bool active, juce::Graphics& g, int w, int h, int sx, int sw,
                         const juce::Image* icon, bool onLeft)
{
    const juce::Colour base (0xffd3d3d3);
    g.setGradientFill (juce::ColourGradient (base, 0.0f, 0.0f, base.contrasting (active ? 0.15f : 0.05f), 0.0f,
                                             (float) h, false));
    g.fillAll();

    const juce::Font font ((float) h * 0.65f, juce::Font::bold);
    g.setFont (font);
    const auto name = window.getName();
    int textW = font.getStringWidth (name);
    int iconW = 0, iconH = 0;

    if (icon != nullptr && icon->isValid())
    {
        iconH = (int) font.getHeight();
        iconW = icon->getWidth() * iconH / juce::jmax (1, icon->getHeight()) + 4;
    }

    textW = juce::jmin (sw, textW + iconW);
    int textX = onLeft ? sx : juce::jmax (sx, (w - textW) / 2);

    if (textX + textW > sx + sw)
        textX = sx + sw - textW;

    if (iconW > 0)
    {
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    g.setColour (base.contrasting (active ? 0.7f : 0.4f));
    g.drawText (name, textX, 0, textW, h, juce::Justification::centredLeft, true);
}

juce::Button* greyGoUpButton (juce::Button* button)
{
    if (auto* d = dynamic_cast<juce::DrawableButton*> (button))
    {
        d->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0xff555555));
        d->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xff555555));
    }

    return button;
}

void layoutFileBrowser (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* list,
                        juce::FilePreviewComponent* preview, juce::ComboBox* pathBox, juce::Button* upButton)
{
    int w = browser.getWidth();
    const int h = browser.getHeight();

    if (preview != nullptr)
    {
        preview->setBounds (w - w / 3, 0, w / 3, h);
        w -= w / 3 + 4;
    }

    if (upButton != nullptr)
        upButton->setBounds (0, 4, 40, 22);

    if (pathBox != nullptr)
        pathBox->setBounds (44, 4, w - 78, 22);

    if (list != nullptr)
        if (auto* c = dynamic_cast<juce::Component*> (list))
            c->setBounds (0, 30, w, h - 30);
}

void drawFileRowTexts (juce::Graphics& g, int width, int height, const juce::String& name, const juce::String& size,
                       const juce::String& time, bool isDirectory, juce::Colour nameColour, juce::Colour detailColour)
{
    g.setColour (nameColour);
    g.setFont (juce::Font ((float) height * 0.7f));

    if (width <= 450 || isDirectory)
    {
        g.drawFittedText (name, 32, 0, width - 32, height, juce::Justification::centredLeft, 1, 0.7f);
        return;
    }

    const int sizeX = juce::roundToInt ((float) width * 0.7f);
    const int dateX = juce::roundToInt ((float) width * 0.8f);
    g.drawFittedText (name, 32, 0, sizeX - 32, height, juce::Justification::centredLeft, 1, 0.7f);
    g.setFont (juce::Font ((float) height * 0.5f));
    g.setColour (detailColour);
    g.drawFittedText (size, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (time, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
}

void fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path)
{
    const bool front = button.isFrontTab();
    const auto colour = button.getTabBackgroundColour();
    const auto c = front ? colour : colour.withMultipliedAlpha (0.9f);
    g.setGradientFill (
        juce::ColourGradient (c.brighter (0.3f), 0.0f, 0.0f, c, 0.0f, (float) button.getHeight(), false));
    g.fillPath (path);
    g.setColour (juce::Colours::black.withAlpha (button.isEnabled() ? 0.5f : 0.25f));
    g.strokePath (path, juce::PathStrokeType (front ? 1.0f : 0.5f));
}

void drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down)
{
    const auto area = button.getTextArea();
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const bool sideways =
        orientation == juce::TabbedButtonBar::TabsAtLeft || orientation == juce::TabbedButtonBar::TabsAtRight;
    const int length = sideways ? h : w;
    const int depth = sideways ? w : h;

    juce::Font font ((float) depth * 0.6f);
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AffineTransform t;

    if (orientation == juce::TabbedButtonBar::TabsAtLeft)
        t = t.rotated (-juce::MathConstants<float>::halfPi).translated ((float) x, (float) (y + h));
    else if (orientation == juce::TabbedButtonBar::TabsAtRight)
        t = t.rotated (juce::MathConstants<float>::halfPi).translated ((float) (x + w), (float) y);
    else
        t = t.translated ((float) x, (float) y);

    float opacity = (over || down) ? 1.0f : 0.8f;

    if (! button.isEnabled())
        opacity = 0.3f;

    g.setColour (button.getTabBackgroundColour().contrasting (1.0f).withMultipliedAlpha (opacity));
    g.setFont (font);
    g.addTransform (t);
    g.drawFittedText (button.getButtonText().trim(), 0, 0, length, depth, juce::Justification::centred,
                      juce::jmax (1, depth / 12), 0.7f);
}

void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, 0.0f, juce::Colours::black, 0.0f,
                                             (float) header.getHeight(), false));
    g.fillAll();
    g.setColour (juce::Colours::black);

    for (int i = header.getNumColumns (true); --i >= 0;)
        g.fillRect (header.getColumnPosition (i).getRight() - 1, 0, 1, header.getHeight() - 1);
}

void drawTableHeaderColumn (juce::Graphics& g, const juce::String& name, int w, int h, int flags, juce::Colour colour)
{
    int right = w - 4;
    g.setColour (colour);

    if ((flags & (juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards)) != 0)
    {
        const bool forwards = (flags & juce::TableHeaderComponent::sortedForwards) != 0;
        const float top = (float) h * (forwards ? 0.35f : 0.65f);
        const float bottom = (float) h - top;
        const float aw = (float) h * 0.5f;
        const float ax = (float) right - 1.25f * aw;
        juce::Path arrow;
        arrow.addTriangle (ax, bottom, ax + aw / 2.0f, top, ax + aw, bottom);
        g.fillPath (arrow);
        right = (int) ax;
    }

    g.setFont (juce::Font ((float) h * 0.7f, juce::Font::bold));
    g.drawFittedText (name, 4, 0, right - 4, h, juce::Justification::centredLeft, 1, 0.7f);
}

void paintToolbarButtonLabel (juce::Graphics& g, int x, int y, int w, int h, const juce::String& text,
                              juce::ToolbarItemComponent& item)
{
    g.setColour (item.findColour (juce::Toolbar::labelTextColourId, true).withAlpha (item.isEnabled() ? 1.0f : 0.25f));
    const float fh = juce::jmin (12.0f, (float) h * 0.85f);
    g.setFont (fh);
    g.drawFittedText (text, x, y, w, h, juce::Justification::centred, juce::jmax (1, (int) ((float) h / fh)), 0.7f);
}

void drawKnobShape (juce::Graphics& g, float x, float y, float w, float h, juce::Colour colour, float outline)
{
    if (outline >= w || outline >= h)
        return;

    juce::Path p;
    p.addRoundedRectangle (x, y, w, h, 0.3f * w, 0.3f * w, true, true, true, true);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.overlaidWith (colour.withMultipliedAlpha (0.3f)), x,
                                             y, colour, x + w, y + h, true));
    g.fillPath (p);
    g.setColour (juce::Colours::black.withAlpha (colour.getFloatAlpha() * 0.5f));
    g.strokePath (p, juce::PathStrokeType (outline));
}

void drawLinearSliderVector (juce::Graphics& g, juce::Slider& slider, int x, int y, int w, int h, float pos, float r,
                             bool vertical, const LinearSliderShape& shape)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    const auto tc = slider.findColour (juce::Slider::trackColourId);
    juce::Path track;

    if (! vertical)
    {
        const float iy = (float) y + (float) h / 2.0f - r / 2.0f;
        const float reach = shape.overhang * r;
        track.addRoundedRectangle ((float) x - reach, iy, (float) w + 2.0f * reach, r, 0.2f * r);
        g.setGradientFill (juce::ColourGradient (tc.brighter (0.2f), 0.0f, iy, tc.darker (0.5f),
                                                 (float) w + 2.0f * reach, iy + r, true));
    }
    else
    {
        const float ix = (float) x + (float) w / 2.0f - shape.verticalInset * r;
        track.addRoundedRectangle (ix, (float) y - r / 2.0f, r, (float) h + r, 0.2f * r);
        g.setGradientFill (juce::ColourGradient (tc.brighter (0.2f), ix, 0.0f, tc.darker (0.5f), ix + r,
                                                 (float) h + shape.verticalTail * r, true));
    }

    g.fillPath (track);
    g.setColour (juce::Colour (0x4c000000));
    g.strokePath (track, juce::PathStrokeType (0.5f));

    const auto knob = tc.overlaidWith (slider.findColour (juce::Slider::thumbColourId)).darker (0.1f);
    const float outline = ! slider.isEnabled() ? 0.3f : (slider.isMouseOverOrDragging() ? 1.4f : 0.8f);
    const float cx = vertical ? (float) x + (float) w / 2.0f : pos;
    const float cy = vertical ? pos : (float) y + (float) h / 2.0f;
    const auto k = vertical ? shape.verticalKnob : shape.horizontalKnob;
    drawKnobShape (g, cx + k.getX() * r, cy + k.getY() * r, k.getWidth() * r, k.getHeight() * r, knob, outline);
}

void drawComboBoxVector (juce::Graphics& g, int w, int h, bool down, int bx, int by, int bw, int bh,
                         juce::ComboBox& box, bool focusOutline, juce::Colour buttonEdge, juce::Colour arrowColour)
{
    bh -= 2;
    by += 1;
    bw -= 1;

    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    if (focusOutline && box.isEnabled() && box.hasKeyboardFocus (false))
    {
        g.setColour (box.findColour (juce::TextButton::buttonColourId));
        g.drawRect (0, 0, w, h, 2);
    }
    else
    {
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRect (0, 0, w, h, 1);
    }

    const float t = ! box.isEnabled() ? 0.3f : (down ? 1.2f : 0.5f);
    const auto bc = box.findColour (juce::ComboBox::buttonColourId);
    const juce::Rectangle<float> button ((float) bx, (float) by, (float) bw, (float) bh);
    g.setGradientFill (juce::ColourGradient (bc.overlaidWith (juce::Colours::black.withAlpha (0.1f)), (float) bx,
                                             (float) by, bc.overlaidWith (juce::Colours::black.withAlpha (0.5f)),
                                             (float) (bx + bw), (float) (by + bh), true));
    g.fillRect (button);
    g.setColour (buttonEdge.withAlpha (bc.getFloatAlpha() * 0.5f));
    g.drawRect (button, t);

    if (box.isEnabled())
    {
        const float fbw = (float) bw, fbh = (float) bh;
        juce::Path arrow;
        arrow.addTriangle ((float) bx + fbw / 2.0f, (float) by + (fbh + 0.2f * fbh) / 2.0f,
                           (float) bx + (fbw + 0.5f * fbw) / 2.0f, (float) by + (fbh - 0.2f * fbh) / 2.0f,
                           (float) bx + (fbw - 0.5f * fbw) / 2.0f, (float) by + (fbh - 0.2f * fbh) / 2.0f);
        const auto b = arrow.getBounds();
        g.setGradientFill (juce::ColourGradient (arrowColour, b.getX(), b.getY(), arrowColour.darker (0.5f),
                                                 b.getRight(), b.getBottom(), true));
        g.fillPath (arrow);
    }
}

void makeVuMeterImages (juce::Image& unlit, juce::Image& lit, int width, int height, int segment, int gap,
                        bool inverted, bool vertical, const MeterColours& colours)
{
    const bool keep = unlit.isValid() && unlit.getFormat() == juce::Image::ARGB && unlit.getWidth() == width
                      && unlit.getHeight() == height && lit.isValid();

    if (! keep)
    {
        if (width <= 0 || height <= 0)
        {
            unlit = lit = juce::Image();
            return;
        }

        unlit = juce::Image (juce::Image::ARGB, width, height, true);
        lit = juce::Image (juce::Image::ARGB, width, height, true);
    }

    auto top = colours.top, bottom = colours.bottom;

    if (inverted)
        std::swap (top, bottom);

    {
        juce::Graphics g (lit);
        juce::ColourGradient gradient (top, 0.0f, 0.0f, bottom, vertical ? 0.0f : (float) width,
                                       vertical ? (float) height : 0.0f, false);
        gradient.addColour (0.25, colours.quarter);
        g.setGradientFill (gradient);
        g.fillAll();
    }

    juce::Graphics (unlit).fillAll (colours.background);

    if (segment > 0 && segment < height)
        for (auto* image : { &lit, &unlit })
        {
            juce::Graphics g (*image);
            g.setColour (colours.gap);

            for (int yy = segment; yy < height; yy += segment + gap)
                g.fillRect (0, yy, width, gap);
        }
}

void makeLedImages (juce::Image& lit, juce::Image& unlit, int width, int height, float x, float y, float diameter,
                    juce::Colour litColour, juce::Colour unlitColour)
{
    const bool keep = lit.isValid() && lit.getFormat() == juce::Image::ARGB && lit.getWidth() == width
                      && lit.getHeight() == height && unlit.isValid();

    if (! keep)
    {
        if (width <= 0 || height <= 0)
        {
            lit = unlit = juce::Image();
            return;
        }

        lit = juce::Image (juce::Image::ARGB, width, height, true);
        unlit = juce::Image (juce::Image::ARGB, width, height, true);
    }

    lit.clear (lit.getBounds());
    unlit.clear (unlit.getBounds());

    if (diameter <= 0.0f)
        return;

    juce::Graphics gl (lit);
    juce::LookAndFeel_V2::drawGlassSphere (gl, x, y, diameter, litColour, 0.5f);
    juce::Graphics gu (unlit);
    juce::LookAndFeel_V2::drawGlassSphere (gu, x, y, diameter, unlitColour, 0.5f);
}

void RotaryArcPainter::paintArc (juce::Image& image, float from, float to, juce::Colour colour, const juce::Image& mask)
{
    const float p = (float) image.getWidth(), q = (float) image.getHeight();
    const float d = juce::jmin (p, q);
    juce::Graphics g (image);

    if (mask.isValid())
        g.reduceClipRegion (mask, juce::AffineTransform::scale (p / (float) mask.getWidth(), q / (float) mask.getHeight()));

    juce::Path pie;
    pie.addPieSegment (p / 2.0f - d, q / 2.0f - d, 2.0f * d, 2.0f * d, from, to, 0.0f);
    g.setColour (colour);
    g.fillPath (pie);
}

void RotaryArcPainter::draw (juce::Graphics& g, juce::Rectangle<int> placed, float start, float end, float from,
                             float to, juce::Colour valueColour, juce::Colour fullColour, const juce::Image& mask)
{
    const int p = placed.getWidth(), q = placed.getHeight();

    if (p <= 0 || q <= 0 || ! mask.isValid())
        return;

    if (! fullArc.isValid() || fullArc.getWidth() != p || fullArc.getHeight() != q || fullStart != start
        || fullEnd != end || fullColourUsed != fullColour || fullMask != mask)
    {
        fullArc = juce::Image (juce::Image::ARGB, p, q, true);
        paintArc (fullArc, start, end, fullColour, mask);
        fullStart = start;
        fullEnd = end;
        fullColourUsed = fullColour;
        fullMask = mask;
        ++fullArcRenders;
    }

    if (! valueArc.isValid() || valueArc.getWidth() != p || valueArc.getHeight() != q)
        valueArc = juce::Image (juce::Image::ARGB, p, q, true);
    else
        valueArc.clear (valueArc.getBounds());

    if (from != to)
        paintArc (valueArc, from, to, valueColour, mask);

    g.drawImageAt (fullArc, placed.getX(), placed.getY());
    g.drawImageAt (valueArc, placed.getX(), placed.getY());
}

} // namespace vice::drawing
