// Screenshot goldens of gallery pages: the program's buttons, knobs and sliders, and the widget
// library's controls, painted offscreen with the fonts pinned. Set ZINDO_UPDATE_GOLDENS=1 to
// write the pictures again after an intended change of the look.

#include "core/OutsideImage.h"
#include "core/OutsideText.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "velqa/ui/widgets/VelqaSlider.h"
#include "vice/ViceLookAndFeel.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

struct Gallery : zindo::test::GuiTest
{
};

juce::File goldenFile (const juce::String& name)
{
    return juce::File (ZINDO_GOLDENS_DIR).getChildFile (name + ".png");
}

// Pixels may differ by a few levels (antialiasing of another build); at most 0.2 % of them more.
void compareWithGolden (const juce::Image& page, const juce::String& name)
{
    const auto file = goldenFile (name);

    if (juce::SystemStats::getEnvironmentVariable ("ZINDO_UPDATE_GOLDENS", {}) == "1")
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (page, out));
        return;
    }

    const auto bytes = core::readFileBytes (file, 8 * 1024 * 1024);
    ASSERT_TRUE (bytes.has_value()) << "missing golden " << file.getFullPathName();
    const auto golden = core::decodeOutsideImage (bytes->getData(), bytes->getSize()).convertedToFormat (juce::Image::ARGB);
    ASSERT_EQ (golden.getBounds(), page.getBounds()) << name;

    int differing = 0;
    for (int y = 0; y < page.getHeight(); ++y)
        for (int x = 0; x < page.getWidth(); ++x)
        {
            const auto a = page.getPixelAt (x, y), b = golden.getPixelAt (x, y);
            if (std::abs (a.getRed() - b.getRed()) > 8 || std::abs (a.getGreen() - b.getGreen()) > 8
                || std::abs (a.getBlue() - b.getBlue()) > 8 || std::abs (a.getAlpha() - b.getAlpha()) > 8)
                ++differing;
        }

    EXPECT_LE (differing, page.getWidth() * page.getHeight() / 500) << name;
}

juce::Image face (juce::Colour colour, int w, int h, bool rounded = true)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (colour);
    if (rounded)
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 6.0f);
    else
        g.fillAll();
    g.setColour (colour.darker (0.6f));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f, 6.0f, 1.0f);
    g.drawVerticalLine (w / 2, 2.0f, (float) h - 2.0f);
    return image;
}

void pinFonts (juce::LookAndFeel& lf)
{
    lf.setDefaultSansSerifTypefaceName ("DejaVu Sans");
}

TEST_F (Gallery, ProgramButtons)
{
    velqa::VelqaLookAndFeel images, vectors;
    pinFonts (images);
    pinFonts (vectors);
    const juce::Colour variants[] = { juce::Colours::orange, juce::Colours::teal, juce::Colours::purple,
                                      juce::Colours::olive };

    for (int v = 0; v < 4; ++v)
    {
        images.setImage (148 + v, face (variants[v], 24, 20));
        images.setImage (152 + v, face (variants[v].brighter (0.4f), 24, 20));
        images.setImage (156 + v, face (variants[v].darker (0.5f), 24, 20));
        images.setImage (160 + v, face (variants[v].darker (0.3f), 24, 20));
        images.setImage (166 + v, face (juce::Colours::white.withAlpha (0.7f), 10, 10, false));
    }
    images.setImage (164, face (juce::Colours::yellow, 24, 20));
    images.setImage (165, face (juce::Colours::grey, 24, 20));
    vectors.changeColour (5, juce::Colours::red);

    juce::Image page (juce::Image::ARGB, 5 * 90, 8 * 34, true);
    juce::Graphics g (page);
    g.fillAll (juce::Colour (0xff202020));

    for (int row = 0; row < 8; ++row)
    {
        auto& lf = row < 4 ? images : vectors;
        for (int column = 0; column < 5; ++column)
        {
            velqa::VelqaButton button ("Cue " + juce::String (row % 4), 4);
            button.setLookAndFeel (&lf);
            button.setBounds (0, 0, 84, 30);
            button.setState (row % 4, false);
            if (column == 2)
                button.juce::Button::setState (juce::Button::buttonDown);
            button.setHighlighted (column == 3);
            button.setEnabled (column != 4);

            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (column * 90 + 3, row * 34 + 2);
            g.reduceClipRegion (0, 0, 84, 30);
            lf.drawImageButton (g, button, column == 1);
            button.setLookAndFeel (nullptr);
        }
    }

    compareWithGolden (page, "program_buttons");
}

TEST_F (Gallery, ProgramKnobs)
{
    velqa::VelqaLookAndFeel lf;
    pinFonts (lf);
    constexpr int size = 48, frames = 16;
    juce::Image strip (juce::Image::ARGB, size, size * frames, true);
    juce::Image markerStrip (juce::Image::ARGB, size, size * frames, true);
    {
        juce::Graphics g (strip), m (markerStrip);
        for (int k = 0; k < frames; ++k)
        {
            const float angle = 2.0f * pi * (float) k / frames;
            const float cy = (float) (k * size) + size / 2.0f;
            g.setColour (juce::Colour (0xff3a3a3a));
            g.fillEllipse (10.0f, cy - 14.0f, 28.0f, 28.0f);
            g.setColour (juce::Colours::white);
            g.drawLine (24.0f, cy, 24.0f + 12.0f * std::sin (angle), cy - 12.0f * std::cos (angle), 2.0f);
            m.setColour (juce::Colours::cyan);
            m.fillEllipse (24.0f + 16.0f * std::sin (angle) - 2.0f, cy - 16.0f * std::cos (angle) - 2.0f, 4.0f, 4.0f);
        }
    }
    vice::RoleImageMap scratch;
    lf.sliceImageStripRole11 (scratch, strip, size, size);
    lf.sliceImageStripRole76 (scratch, markerStrip, size, size);
    juce::Image mask (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.drawEllipse (4.0f, 4.0f, 40.0f, 40.0f, 4.0f);
    }
    lf.setImage (141, mask);
    lf.changeColour (16, juce::Colours::orange);
    lf.changeColour (17, juce::Colour (0xff101010));

    juce::Image page (juce::Image::ARGB, 6 * 56, 3 * 56, true);
    juce::Graphics g (page);
    g.fillAll (juce::Colour (0xff202020));
    const double values[] = { 0.0, 0.2, 0.47, 0.5, 0.8, 1.0 };

    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
        {
            velqa::VelqaSlider knob ("knob", 0, 0, 0, 0);
            knob.setLookAndFeel (&lf);
            knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob.setRotaryParameters (1.25f * pi, 2.75f * pi, true);
            knob.setRange (0.0, 1.0, 0.0);
            knob.setBounds (0, 0, 52, 52);
            knob.setReferenceValue (row == 0 ? 0.0 : 0.5); // bipolar arcs start at mid-range
            knob.setValue (values[column], juce::dontSendNotification);
            if (row == 2)
                knob.setMarkerValue (1.0 - values[column]);

            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (column * 56 + 2, row * 56 + 2);
            knob.paintEntireComponent (g, false);
            knob.setLookAndFeel (nullptr);
        }

    compareWithGolden (page, "program_knobs");
}

TEST_F (Gallery, ProgramSlidersMetersAndLamps)
{
    velqa::VelqaLookAndFeel lf;
    pinFonts (lf);
    lf.setImage (0, face (juce::Colour (0xff505050), 40, 8));
    lf.setImage (1, face (juce::Colours::orange, 12, 20));
    lf.setImage (2, face (juce::Colours::lightgrey, 12, 20));
    lf.setImage (4, face (juce::Colour (0xff505050), 8, 40));
    lf.setImage (5, face (juce::Colours::orange, 24, 10));
    lf.setImage (6, face (juce::Colours::lightgrey, 24, 10));

    juce::Image page (juce::Image::ARGB, 420, 200, true);
    juce::Graphics g (page);
    g.fillAll (juce::Colour (0xff202020));

    struct Layout
    {
        bool vertical;
        int insets[4];
        juce::Rectangle<int> bounds;
        double value, marker;
    };
    const Layout layouts[] = {
        { false, { 7, 0, -9, -10 }, { 0, 0, 160, 24 }, 0.3, 0.3 },
        { false, { 0, 5, -10, -9 }, { 0, 0, 160, 24 }, 0.7, 0.2 },
        { true, { 7, 0, -9, -10 }, { 0, 0, 30, 160 }, 0.3, 0.3 },
        { true, { 0, 5, -10, -9 }, { 0, 0, 30, 160 }, 0.8, 0.4 },
    };
    const juce::Point<int> origins[] = { { 5, 5 }, { 5, 40 }, { 180, 5 }, { 220, 5 } };

    for (int i = 0; i < 4; ++i)
    {
        const auto& l = layouts[i];
        velqa::VelqaSlider slider ("slider", l.insets[0], l.insets[1], l.insets[2], l.insets[3]);
        slider.setLookAndFeel (&lf);
        slider.setSliderStyle (l.vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setBounds (l.bounds);
        slider.setValue (l.value, juce::dontSendNotification);
        slider.setMarkerValue (l.marker);
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (origins[i]);
        slider.paintEntireComponent (g, false);
        slider.setLookAndFeel (nullptr);
    }

    juce::Component owner;
    juce::Image unlit, lit, flat, first, ledLit, ledUnlit;
    lf.createVuMeterImages (owner, unlit, lit, 12, 120, 5, 2, false, true);
    lf.createFlatVuMeterImage (owner, first, flat, 12, 120, 6, 1);
    lf.createLedImages (owner, ledLit, ledUnlit, 24, 20, 2);
    g.drawImageAt (unlit, 270, 10);
    g.drawImageAt (lit, 290, 10);
    g.drawImageAt (flat, 310, 10);
    g.drawImageAt (ledLit, 340, 10);
    g.drawImageAt (ledUnlit, 340, 40);

    compareWithGolden (page, "program_sliders_meters_lamps");
}

TEST_F (Gallery, ProgramVectorsAndPanels)
{
    velqa::VelqaLookAndFeel lf;
    pinFonts (lf);
    juce::Image page (juce::Image::ARGB, 420, 240, true);
    juce::Graphics g (page);
    g.fillAll (juce::Colour (0xff303030));

    auto at = [&] (int x, int y, int w, int h, auto&& draw)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (x, y);
        g.reduceClipRegion (0, 0, w, h);
        draw();
    };

    // Sliders without images: the vector tracks and knobs.
    for (int i = 0; i < 2; ++i)
    {
        juce::Slider slider (i == 0 ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical,
                             juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lf);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setValue (0.3, juce::dontSendNotification);
        slider.setBounds (0, 0, i == 0 ? 150 : 30, i == 0 ? 30 : 150);
        at (i == 0 ? 4 : 160, 4, slider.getWidth(), slider.getHeight(), [&] { slider.paintEntireComponent (g, false); });
        slider.setLookAndFeel (nullptr);
    }

    // A vertical track taller than the travel is squeezed into it.
    velqa::VelqaLookAndFeel tall;
    tall.setImage (4, face (juce::Colour (0xff606060), 8, 400));
    tall.setImage (5, face (juce::Colours::orange, 24, 10));
    tall.setImage (6, face (juce::Colours::lightgrey, 24, 10));
    velqa::VelqaSlider squeezed ("squeezed", 0, 4, 0, 6);
    squeezed.setLookAndFeel (&tall);
    squeezed.setSliderStyle (juce::Slider::LinearVertical);
    squeezed.setRange (0.0, 1.0, 0.0);
    squeezed.setValue (0.6, juce::dontSendNotification);
    squeezed.setBounds (0, 0, 30, 150);
    at (200, 4, 30, 170, [&] { squeezed.paintEntireComponent (g, false); });
    squeezed.setLookAndFeel (nullptr);

    juce::ToggleButton toggle ("Quantize");
    toggle.setLookAndFeel (&lf);
    toggle.setBounds (0, 0, 130, 24);
    toggle.setToggleState (true, juce::dontSendNotification);
    at (4, 40, 130, 24, [&] { lf.drawToggleButton (g, toggle, true, false); });
    toggle.setLookAndFeel (nullptr);

    at (4, 70, 150, 40, [&] { lf.drawTooltip (g, "Sync to the master deck", 150, 40); });
    at (4, 116, 8, 100, [&] { lf.drawStretchableLayoutResizerBar (g, 8, 100, true, false, false); });
    at (20, 116, 130, 8, [&] { lf.drawStretchableLayoutResizerBar (g, 130, 8, false, true, false); });

    lf.setImage (285, face (juce::Colours::skyblue, 12, 12, false));
    at (240, 4, 170, 20, [&] { lf.drawFileRow (g, 170, 20, "Track.flac", nullptr, "31 MB", "today", false, true); });
    at (240, 28, 170, 20, [&] { lf.drawFileRow (g, 170, 20, "Track.flac", nullptr, "31 MB", "today", false, false); });

    at (240, 60, 170, 80, [&] { g.setColour (juce::Colours::white); lf.drawDropZone (g, { 0, 0, 170, 80 }, { 0, 0, 170, 80 }, 1); });
    at (240, 150, 170, 80, [&] { g.setColour (juce::Colours::white); lf.drawDropZone (g, { 0, 0, 170, 80 }, { 0, 0, 170, 80 }, 2); });

    compareWithGolden (page, "program_vectors_and_panels");
}

TEST_F (Gallery, WidgetLibraryControls)
{
    vice::ViceLookAndFeel lf;
    pinFonts (lf);
    juce::Image page (juce::Image::ARGB, 420, 220, true);
    juce::Graphics g (page);
    g.fillAll (juce::Colour (0xff303030));

    // Each control paints only its own area, as inside its component.
    auto at = [&] (int x, int y, int w, int h, auto&& draw)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (x, y);
        g.reduceClipRegion (0, 0, w, h);
        draw();
    };

    juce::ScrollBar vertical (true), horizontal (false);
    for (auto* bar : { &vertical, &horizontal })
        bar->setLookAndFeel (&lf);
    at (4, 4, 16, 120, [&] { lf.drawScrollbar (g, vertical, 0, 0, 16, 120, true, 20, 40, false, false); });
    at (24, 4, 16, 120, [&] { lf.drawScrollbar (g, vertical, 0, 0, 16, 120, true, 60, 16, true, false); });
    at (44, 4, 16, 16, [&] { lf.drawScrollbarButton (g, vertical, 16, 16, 0, true, false, false); });
    at (44, 24, 16, 16, [&] { lf.drawScrollbarButton (g, vertical, 16, 16, 2, true, true, false); });
    at (4, 130, 160, 16, [&] { lf.drawScrollbar (g, horizontal, 0, 0, 160, 16, false, 30, 50, true, true); });

    juce::ComboBox combo;
    combo.setLookAndFeel (&lf);
    combo.setBounds (0, 0, 120, 24);
    at (70, 4, 120, 24, [&] { lf.drawComboBox (g, 120, 24, false, 96, 0, 24, 24, combo); });

    juce::ToggleButton toggle ("Key lock");
    toggle.setLookAndFeel (&lf);
    toggle.setBounds (0, 0, 120, 24);
    toggle.setToggleState (true, juce::dontSendNotification);
    at (70, 34, 120, 24, [&] { lf.drawToggleButton (g, toggle, false, false); });

    juce::TableHeaderComponent header;
    header.setLookAndFeel (&lf);
    header.addColumn ("Title", 1, 100);
    header.addColumn ("BPM", 2, 60);
    header.setBounds (0, 0, 200, 20);
    at (200, 4, 200, 20, [&] { lf.drawTableHeaderBackground (g, header); });
    at (200, 4, 100, 20, [&] { lf.drawTableHeaderColumn (g, header, "Title", 1, 100, 20, false, false, juce::TableHeaderComponent::sortedForwards); });
    at (300, 4, 60, 20, [&] { lf.drawTableHeaderColumn (g, header, "BPM", 2, 60, 20, false, false, juce::TableHeaderComponent::sortedBackwards); });

    juce::Component window ("Zindo");
    at (200, 40, 200, 24, [&] { lf.drawWindowTitleBar (window, g, 200, 24, 0, 200, nullptr, false); });

    at (200, 80, 8, 100, [&] { lf.drawStretchableLayoutResizerBar (g, 8, 100, true, false, false); });
    at (220, 80, 150, 8, [&] { lf.drawStretchableLayoutResizerBar (g, 150, 8, false, true, false); });
    at (220, 100, 150, 8, [&] { lf.drawStretchableLayoutResizerBar (g, 150, 8, false, false, false); });

    for (auto* c : std::initializer_list<juce::Component*> { &vertical, &horizontal, &combo, &toggle, &header })
        c->setLookAndFeel (nullptr);

    compareWithGolden (page, "widget_library_controls");
}

} // namespace
