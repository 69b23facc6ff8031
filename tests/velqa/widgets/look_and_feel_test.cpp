#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaLookAndFeel.h"
#include "velqa/ui/widgets/VelqaSlider.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;

struct ProgramLook : zindo::test::GuiTest
{
};

juce::Image solid (juce::Colour colour, int w = 4, int h = 4)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Image roleImage (int role, int w = 4, int h = 4)
{
    return solid (juce::Colour::fromRGB ((juce::uint8) role, 10, 20), w, h);
}

int roleOf (const juce::Image& image)
{
    return image.isValid() ? image.getPixelAt (0, 0).getRed() : -1;
}

bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

bool anyPixel (const juce::Image& image, std::function<bool (juce::Colour)> test, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                return true;

    return false;
}

juce::Rectangle<int> alphaBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
            {
                bounds = any ? bounds.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                any = true;
            }

    return bounds;
}

TEST_F (ProgramLook, FreshColours)
{
    velqa::VelqaLookAndFeel lf;
    EXPECT_EQ (lf.getSpecifiedColour (5), juce::Colour (0xffadff2f));
    EXPECT_EQ (lf.getSpecifiedColour (16), juce::Colour (0xffadff2f));
    EXPECT_FALSE (lf.isColourSpecified (16, nullptr));
    EXPECT_EQ (lf.getSpecifiedColour (2), juce::Colour (0xfff08730));
    EXPECT_EQ (lf.getSpecifiedColour (1), juce::Colour (0xffcccccc));
    EXPECT_EQ (lf.getSpecifiedColour (0x1000300), juce::Colour (0x00000000));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xeba3abb8));

    // The toolkit's look underneath carries the program's nine palette colours, not its own eight.
    EXPECT_EQ (lf.getNumColours(), 9);
    EXPECT_EQ (lf.getColour (2), velqa::getPaletteColour2());
    EXPECT_EQ (lf.getColour (8), velqa::getPaletteColour8());
}

TEST_F (ProgramLook, OwnColoursAreFoundOnTheLooksAbove)
{
    velqa::VelqaLookAndFeel outer, inner;
    outer.changeColour (5, juce::Colours::red);
    juce::Component parent, child;
    parent.setLookAndFeel (&outer);
    child.setLookAndFeel (&inner);
    parent.addChildComponent (child);
    EXPECT_EQ (inner.getSpecifiedColour (5, &child), juce::Colours::red);
    EXPECT_TRUE (inner.isColourSpecified (5, &child));
    EXPECT_EQ (inner.getSpecifiedColour (5), juce::Colour (0xffadff2f));
    child.setLookAndFeel (nullptr);
    parent.setLookAndFeel (nullptr);
}

TEST_F (ProgramLook, SettingImages)
{
    velqa::VelqaLookAndFeel lf;
    const auto thumb = solid (juce::Colours::white, 40, 20);
    EXPECT_EQ (lf.setImage (1, thumb), 20);
    EXPECT_EQ (lf.getHorizontalThumbHalfSize(), 20);
    EXPECT_EQ (lf.setImage (1, thumb), 0);
    EXPECT_EQ (lf.getHorizontalThumbHalfSize(), 20);
    EXPECT_EQ (lf.setImage (5, solid (juce::Colours::white, 10, 30)), 15);
    EXPECT_EQ (lf.getVerticalThumbHalfSize(), 15);

    juce::Image shaped (juce::Image::ARGB, 10, 10, true);
    shaped.clear ({ 1, 2, 3, 4 }, juce::Colours::white);
    lf.setImage (148, shaped);
    EXPECT_EQ (lf.getButtonMask().getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    lf.setImage (11, juce::Image (juce::Image::RGB, 6, 7, true));
    EXPECT_EQ (lf.getKnobMask().getBounds(), juce::Rectangle<int> (0, 0, 6, 7));
}

TEST_F (ProgramLook, SlicingStrips)
{
    velqa::VelqaLookAndFeel lf;
    juce::Image strip (juce::Image::ARGB, 30, 95, true);
    for (int k = 0; k < 3; ++k)
        strip.clear ({ 0, k * 30, 30, 30 }, juce::Colour::fromRGB ((juce::uint8) (50 + k), 0, 0));

    vice::RoleImageMap scratch { { 99, solid (juce::Colours::red) } };
    lf.sliceImageStrip (scratch, strip, 30, 30, 11);
    EXPECT_EQ (scratch.size(), 3u);
    EXPECT_EQ (scratch.count (99), 0u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (lf.getImage (11 + k).getPixelAt (15, 15).getRed(), 50 + k);
    EXPECT_FALSE (lf.getImage (14).isValid());

    // Another look slicing a strip of the same pixels (another copy of the file) shares the frames.
    velqa::VelqaLookAndFeel twin;
    twin.sliceImageStrip (scratch, strip.createCopy(), 30, 30, 11);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (twin.getImage (11 + k).getPixelData(), lf.getImage (11 + k).getPixelData());

    // Frames own their pixels: changing the strip leaves them, and the changed strip is cut anew.
    strip.clear (strip.getBounds(), juce::Colours::blue);
    EXPECT_EQ (lf.getImage (12).getPixelAt (15, 15).getRed(), 51);
    twin.sliceImageStrip (scratch, strip, 30, 30, 11);
    EXPECT_EQ (twin.getImage (12).getPixelAt (15, 15).getBlue(), 255);
    EXPECT_EQ (lf.getImage (12).getPixelAt (15, 15).getRed(), 51);

    velqa::VelqaLookAndFeel other;
    other.sliceImageStrip (scratch, juce::Image (juce::Image::ARGB, 60, 40, true), 30, 30, 11);
    EXPECT_TRUE (scratch.empty());
    EXPECT_FALSE (other.getImage (11).isValid());

    velqa::VelqaLookAndFeel horizontal;
    horizontal.sliceKnobStrip (scratch, juce::Image (juce::Image::ARGB, 100, 20, true), 20, false);
    EXPECT_EQ (scratch.size(), 5u);
}

TEST_F (ProgramLook, ChoiceImages)
{
    struct Case
    {
        std::vector<int> roles;
        int index;
        bool underMouse;
        int expected;
    };
    const Case cases[] = {
        { { 184 }, 3, false, 184 },      { { 185 }, 0, true, -1 },  { { 184, 233, 183 }, -1, false, -1 },
        { { 187, 237 }, 3, true, 237 },  { { 187, 237 }, 3, false, 187 }, { { 234 }, 7, true, 234 },
        { { 184 }, 60, false, 184 },     { { 184, 284 }, 50, false, 184 },
    };

    for (const auto& c : cases)
    {
        velqa::VelqaLookAndFeel lf;
        for (int role : c.roles)
            lf.setImage (role, roleImage (role));
        EXPECT_EQ (roleOf (lf.getChoiceImage (c.index, c.underMouse)), c.expected) << c.index;
    }
}

TEST_F (ProgramLook, ComboBoxFacesReplaceTheText)
{
    velqa::VelqaLookAndFeel lf;
    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.addItem ("One", 1);
    box.addItem ("Two", 2);
    box.setBounds (0, 0, 80, 20);
    box.setSelectedItemIndex (1, juce::dontSendNotification);

    juce::Image plain (juce::Image::ARGB, 80, 20, true);
    {
        juce::Graphics g (plain);
        lf.drawComboBox (g, 80, 20, false, 60, 0, 20, 20, box);
    }
    EXPECT_NE (plain.getPixelAt (10, 10), juce::Colours::blue);

    lf.setImage (184, solid (juce::Colours::red, 8, 8));
    lf.setImage (185, solid (juce::Colours::blue, 8, 8));
    lf.positionComboBoxText (box, *dynamic_cast<juce::Label*> (box.getChildComponent (0)));
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_FALSE (label->isVisible());
    EXPECT_TRUE (label->getBounds().isEmpty());

    juce::Image faced (juce::Image::ARGB, 80, 20, true);
    {
        juce::Graphics g (faced);
        lf.drawComboBox (g, 80, 20, false, 60, 0, 20, 20, box);
    }
    EXPECT_EQ (faced.getPixelAt (10, 10), juce::Colours::blue);
    EXPECT_EQ (faced.getPixelAt (70, 15), juce::Colours::blue);
    EXPECT_TRUE (box.findColour (juce::ComboBox::textColourId).isTransparent());
    box.setLookAndFeel (nullptr);
}

TEST_F (ProgramLook, KnobFramesSnap)
{
    velqa::VelqaLookAndFeel lf;
    for (int role = 11; role <= 14; ++role)
        lf.setImage (role, roleImage (role));
    lf.setImage (78, roleImage (78));

    float angle = 0.75f * pi;
    EXPECT_EQ (roleOf (lf.getKnobFrame (angle)), 13);
    EXPECT_NEAR (angle, pi, 1.0e-6f);
    angle = 0.75f * pi;
    EXPECT_EQ (roleOf (lf.getSecondKnobFrame (angle)), 78);
}

TEST_F (ProgramLook, ButtonImageChoice)
{
    velqa::VelqaLookAndFeel lf;
    lf.setImage (148, roleImage (148));
    lf.setImage (152, roleImage (152));
    EXPECT_EQ (roleOf (lf.getButtonBackgroundImage (2, true, false, false, true)), 152);
    EXPECT_EQ (roleOf (lf.getButtonBackgroundImage (0, false, true, false, true)), 148);
    EXPECT_EQ (roleOf (lf.getButtonBackgroundImage (0, true, true, false, true)), 148);
    EXPECT_EQ (roleOf (lf.getButtonBackgroundImage (1, false, false, true, true)), 148);
    lf.setImage (164, roleImage (164));
    EXPECT_EQ (roleOf (lf.getButtonBackgroundImage (1, false, false, true, true)), 164);
    EXPECT_EQ (roleOf (lf.getButtonBackgroundImage (1, false, false, false, false)), 148);

    lf.setImage (165, roleImage (165));
    for (bool over : { false, true })
        for (bool down : { false, true })
            EXPECT_EQ (roleOf (lf.getButtonBackgroundImage (1, over, down, true, false)), 165);

    EXPECT_FALSE (lf.getButtonForegroundImage (0, false, false, false, true).isValid());
    lf.setImage (166, roleImage (166));
    lf.setImage (170, roleImage (170));
    EXPECT_EQ (roleOf (lf.getButtonForegroundImage (3, true, false, false, true)), 170);
    EXPECT_EQ (roleOf (lf.getButtonForegroundImage (0, false, true, false, true)), 166);
}

TEST_F (ProgramLook, CopyCarriesImagesMasksFontsAndColours)
{
    velqa::VelqaLookAndFeel lf;
    juce::Image shaped (juce::Image::ARGB, 10, 10, true);
    shaped.clear ({ 1, 2, 3, 4 }, juce::Colours::white);
    lf.setImage (148, shaped);
    lf.setImage (1, solid (juce::Colours::white, 30, 6));
    lf.changeColour (0x1000200, juce::Colours::red);
    lf.changeColour (5, juce::Colours::blue);
    lf.vice::Coloured::setColour (3, juce::Colours::green);

    const auto copy = lf.clone();
    auto* program = dynamic_cast<velqa::VelqaLookAndFeel*> (copy.get());
    ASSERT_NE (program, nullptr);
    EXPECT_TRUE (program->getImage (148).isValid());
    EXPECT_EQ (program->getButtonMask().getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (program->getHorizontalThumbHalfSize(), 15);
    EXPECT_EQ (program->findColour (0x1000200), juce::Colours::red);
    EXPECT_EQ (program->getSpecifiedColour (5), juce::Colours::blue);
    EXPECT_EQ (program->getColour (3), juce::Colour (0xfff08730));
    EXPECT_EQ (program->getStandardFont().getHeight(), 14.0f);
}

//==============================================================================
juce::Image paintButton (velqa::VelqaLookAndFeel& lf, velqa::VelqaButton& button)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    lf.drawImageButton (g, button, false);
    return image;
}

TEST_F (ProgramLook, VectorButtonColours)
{
    velqa::VelqaLookAndFeel lf;
    velqa::VelqaButton button ("MMMM", 2);
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 100, 30);

    auto plain = paintButton (lf, button);
    EXPECT_TRUE (near (plain.getPixelAt (4, 15), juce::Colour (0xffcccccc), 40));
    EXPECT_TRUE (anyPixel (plain, [] (juce::Colour c) { return near (c, juce::Colour (0xff151515), 12); }));
    EXPECT_FALSE (anyPixel (plain, [] (juce::Colour c) { return near (c, juce::Colour (0xffadff2f), 30); }));

    button.setHighlighted (true);
    auto highlighted = paintButton (lf, button);
    EXPECT_TRUE (anyPixel (highlighted, [] (juce::Colour c) { return near (c, juce::Colour (0xffadff2f), 12); },
                           { 20, 8, 60, 14 }));
    button.setLookAndFeel (nullptr);
}

TEST_F (ProgramLook, DisabledButtonShowsTheDisabledBackground)
{
    velqa::VelqaLookAndFeel lf;
    lf.setImage (148, solid (juce::Colours::white, 100, 30));
    lf.setImage (165, solid (juce::Colours::blue, 100, 30));
    velqa::VelqaButton button ("", 3);
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 100, 30);
    EXPECT_EQ (paintButton (lf, button).getPixelAt (50, 15), juce::Colours::white);
    button.setEnabled (false);
    button.setState (2, false);
    EXPECT_EQ (paintButton (lf, button).getPixelAt (50, 15), juce::Colours::blue);
    button.setLookAndFeel (nullptr);
}

TEST_F (ProgramLook, NarrowBackgroundsStretchByTheirMiddle)
{
    velqa::VelqaLookAndFeel lf;
    juce::Image face (juce::Image::ARGB, 20, 30, true);
    face.clear ({ 0, 0, 10, 30 }, juce::Colours::red);
    face.clear ({ 10, 0, 10, 30 }, juce::Colours::blue);
    lf.setImage (148, face);
    velqa::VelqaButton button ("", 2);
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 80, 30);
    const auto image = paintButton (lf, button);
    EXPECT_EQ (image.getPixelAt (9, 15), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (40, 15), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (79, 15), juce::Colours::blue);
    button.setLookAndFeel (nullptr);
}

//==============================================================================
juce::Image paintSlider (juce::Slider& slider)
{
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (image);
    slider.paintEntireComponent (g, false);
    return image;
}

TEST_F (ProgramLook, LinearSliderFallsBackToAncestorsThenVectors)
{
    velqa::VelqaLookAndFeel outer, inner;
    inner.setImage (0, solid (juce::Colours::red, 200, 10));
    inner.setImage (1, solid (juce::Colours::yellow, 10, 10));
    outer.setImage (0, solid (juce::Colours::green, 200, 10));
    outer.setImage (1, solid (juce::Colours::cyan, 10, 10));
    outer.setImage (2, solid (juce::Colours::blue, 10, 10));

    juce::Component parent;
    parent.setLookAndFeel (&outer);
    velqa::VelqaSlider slider ("s", 0, 0, 0, 0);
    slider.setLookAndFeel (&inner);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.setBounds (0, 0, 100, 20);
    parent.addAndMakeVisible (slider);

    auto image = paintSlider (slider);
    EXPECT_TRUE (anyPixel (image, [] (juce::Colour c) { return c == juce::Colours::blue; }));
    EXPECT_FALSE (anyPixel (image, [] (juce::Colour c) { return c == juce::Colours::red; }));

    parent.removeChildComponent (&slider);
    image = paintSlider (slider);
    EXPECT_FALSE (anyPixel (image, [] (juce::Colour c) { return c == juce::Colours::blue || c == juce::Colours::red; }));
    EXPECT_TRUE (anyPixel (image, [] (juce::Colour c) { return c.getAlpha() > 0; }));

    slider.setLookAndFeel (nullptr);
    parent.setLookAndFeel (nullptr);
}

TEST_F (ProgramLook, MarkerThumbShowsWhileApartFromTheValue)
{
    velqa::VelqaLookAndFeel lf;
    lf.setImage (0, solid (juce::Colours::darkgrey, 200, 10));
    lf.setImage (1, solid (juce::Colours::yellow, 10, 10));
    lf.setImage (2, solid (juce::Colours::white, 10, 10));
    velqa::VelqaSlider slider ("s", 0, 0, 0, 0);
    slider.setLookAndFeel (&lf);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setBounds (0, 0, 120, 20);
    slider.setValue (0.9, juce::dontSendNotification);

    // The marker thumb: white at opacity 0.65 over the 0x55 track.
    auto markerPixels = [&]
    {
        return anyPixel (paintSlider (slider), [] (juce::Colour c) { return c.getAlpha() == 255 && c.getRed() > 185 && c.getRed() < 205; },
                         { 0, 0, 40, 20 });
    };
    EXPECT_FALSE (markerPixels());
    slider.setMarkerValue (0.1);
    EXPECT_TRUE (markerPixels());
    slider.setLookAndFeel (nullptr);
}

struct KnobFixture
{
    velqa::VelqaLookAndFeel lf;
    velqa::VelqaSlider knob { "knob", 0, 0, 0, 0 };

    explicit KnobFixture (bool withMask)
    {
        for (int role = 11; role <= 14; ++role)
        {
            juce::Image frame (juce::Image::ARGB, 40, 40, true);
            frame.setPixelAt (20, 20, juce::Colours::white);
            lf.setImage (role, frame);
        }

        if (withMask)
            lf.setImage (141, solid (juce::Colours::white, 40, 40));

        lf.changeColour (16, juce::Colours::red);
        knob.setLookAndFeel (&lf);
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setRotaryParameters (0.0f, 2.0f * pi, true);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (0.375, juce::dontSendNotification);
        knob.setBounds (0, 0, 40, 40);
    }

    ~KnobFixture() { knob.setLookAndFeel (nullptr); }

    juce::Colour at (const juce::Image& image, float angle, float radius = 12.0f)
    {
        return image.getPixelAt ((int) (20.0f + radius * std::sin (angle)), (int) (20.0f - radius * std::cos (angle)));
    }
};

TEST_F (ProgramLook, KnobArcsFollowTheSnappedFrame)
{
    KnobFixture f (true);
    const auto image = paintSlider (f.knob);
    EXPECT_EQ (f.at (image, 0.5f * pi), juce::Colours::red);
    // 3π/4 snaps to π: the arc also covers the angles just short of π.
    EXPECT_EQ (f.at (image, 0.92f * pi), juce::Colours::red);
    EXPECT_EQ (f.at (image, 1.5f * pi), juce::Colours::black);
    EXPECT_EQ (f.lf.getArcPainter().getFullArcRenderCount(), 1);
    paintSlider (f.knob);
    EXPECT_EQ (f.lf.getArcPainter().getFullArcRenderCount(), 1);
}

TEST_F (ProgramLook, KnobArcsStartAtTheReferenceValue)
{
    KnobFixture f (true);
    f.knob.setReferenceValue (0.5);
    f.knob.setValue (0.75, juce::dontSendNotification);
    const auto image = paintSlider (f.knob);
    EXPECT_EQ (f.at (image, 1.25f * pi), juce::Colours::red);
    EXPECT_EQ (f.at (image, 0.5f * pi), juce::Colours::black);
}

TEST_F (ProgramLook, ASliderDrawsItsOwnFramesFirst)
{
    KnobFixture f (false);
    for (int role = 11; role <= 14; ++role)
        f.knob.setImage (role, solid (juce::Colours::green, 40, 40));
    const auto image = paintSlider (f.knob);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::green);
}

TEST_F (ProgramLook, KnobWithoutArcMaskDrawsNoArcs)
{
    KnobFixture f (false);
    const auto image = paintSlider (f.knob);
    EXPECT_EQ (f.at (image, 0.5f * pi).getAlpha(), 0);
    EXPECT_EQ (f.at (image, 1.5f * pi).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::white);
}

TEST_F (ProgramLook, SliderButtonsNeedAllThreeImages)
{
    velqa::VelqaLookAndFeel lf;
    juce::Slider slider;
    lf.setImage (142, roleImage (142));
    lf.setImage (143, roleImage (143));
    std::unique_ptr<juce::Button> framework (lf.createSliderButton (slider, true));
    EXPECT_EQ (dynamic_cast<velqa::VelqaButton*> (framework.get()), nullptr);

    lf.setImage (144, roleImage (144));
    std::unique_ptr<juce::Button> own (lf.createSliderButton (slider, true));
    auto* button = dynamic_cast<velqa::VelqaButton*> (own.get());
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "+");
    EXPECT_EQ (roleOf (vice::findImage (button->getImages(), 6)), 142);
    EXPECT_EQ (roleOf (vice::findImage (button->getImages(), 5)), 143);
    EXPECT_EQ (roleOf (vice::findImage (button->getImages(), 10)), 144);
}

TEST_F (ProgramLook, LampAndMeterImages)
{
    velqa::VelqaLookAndFeel lf;
    juce::Component c;
    juce::Image lit, unlit;
    lf.createLedImages (c, lit, unlit, 30, 20, 2);
    ASSERT_TRUE (lit.isValid());
    const auto bounds = alphaBounds (lit);
    EXPECT_NEAR (bounds.getX(), 2, 1);
    EXPECT_NEAR (bounds.getY(), 2, 1);
    EXPECT_NEAR (bounds.getWidth(), 16, 1);
    EXPECT_NEAR (bounds.getHeight(), 16, 1);
    EXPECT_GT (lit.getPixelAt (10, 12).getRed(), lit.getPixelAt (10, 12).getGreen());

    juce::Image meterLit, meterUnlit;
    lf.createVuMeterImages (c, meterUnlit, meterLit, 0, 40, 0, 0, false, true);
    EXPECT_FALSE (meterLit.isValid());
    EXPECT_FALSE (meterUnlit.isValid());
    lf.createVuMeterImages (c, meterUnlit, meterLit, 6, 40, 4, 1, false, true);
    juce::Image flat, untouched;
    lf.createFlatVuMeterImage (c, untouched, flat, 6, 40, 0, 0);
    EXPECT_FALSE (untouched.isValid());
    EXPECT_TRUE (near (flat.getPixelAt (2, 2), juce::Colour (0xfff08730), 2)); // the top colour, own colour 8
    EXPECT_EQ (meterUnlit.getPixelAt (2, 1), juce::Colours::black);
    EXPECT_EQ (meterUnlit.getPixelAt (2, 4), juce::Colour (0xff444444));
    EXPECT_EQ (meterLit.getPixelAt (2, 4), juce::Colour (0xff444444));
}

TEST_F (ProgramLook, DropZones)
{
    velqa::VelqaLookAndFeel lf;

    auto draw = [&] (unsigned int code)
    {
        juce::Image image (juce::Image::ARGB, 160, 100, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        lf.drawDropZone (g, { 0, 0, 160, 100 }, { 0, 0, 160, 100 }, code);
        return image;
    };

    auto yellowish = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 190 && c.getBlue() < 170; };
    auto reddish = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 180 && c.getBlue() < 170; };

    const auto none = draw (3);
    EXPECT_TRUE (near (none.getPixelAt (80, 50), juce::Colours::white.withAlpha (0.5f), 2));
    EXPECT_TRUE (near (none.getPixelAt (0, 0), juce::Colours::white.withAlpha (0.5f), 2));
    EXPECT_FALSE (anyPixel (none, yellowish));
    EXPECT_FALSE (anyPixel (none, reddish));

    for (unsigned int code : { 1u, 4u, 0x101u })
        EXPECT_TRUE (anyPixel (draw (code), yellowish)) << code;
    for (unsigned int code : { 2u, 8u })
    {
        const auto image = draw (code);
        EXPECT_TRUE (anyPixel (image, reddish)) << code;
        EXPECT_FALSE (anyPixel (image, yellowish)) << code;
    }
}

TEST_F (ProgramLook, EmptyToggleCentresItsBoxInTheClip)
{
    velqa::VelqaLookAndFeel lf;
    juce::ToggleButton toggle;
    toggle.setBounds (0, 0, 100, 30);
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    juce::Graphics g (image);
    lf.drawToggleButton (g, toggle, false, false);
    const auto bounds = alphaBounds (image);
    EXPECT_NEAR (bounds.getX(), 40, 1);
    EXPECT_NEAR (bounds.getY(), 10, 1);
    EXPECT_NEAR (bounds.getRight(), 55, 1);
}

TEST_F (ProgramLook, ArialMapsToAnInstalledFace)
{
    velqa::VelqaLookAndFeel lf;
    auto typeface = lf.getTypefaceForFont (velqa::makeLocatorFont (12.0f));
    ASSERT_NE (typeface, nullptr);
    EXPECT_TRUE (typeface->getName() == "Liberation Sans" || typeface->getName() == "DejaVu Sans") << typeface->getName();
}

//==============================================================================
// Which component a click at a point of the window reaches: the mouse routing's own search.
TEST_F (ProgramLook, ClicksAnywhereOnAnImageButtonHitIt)
{
    velqa::VelqaLookAndFeel lf;
    juce::Image round (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (round);
        g.setColour (juce::Colours::white);
        g.fillEllipse (0.0f, 0.0f, 40.0f, 40.0f);
    }
    lf.setImage (148, round);

    juce::Component window;
    window.setBounds (0, 0, 100, 100);
    velqa::VelqaButton button ("b", 2);
    button.setLookAndFeel (&lf);
    button.setBounds (10, 10, 40, 40);
    window.addAndMakeVisible (button);
    window.addToDesktop (0);
    window.setVisible (true);

    EXPECT_EQ (window.getComponentAt (30, 30), &button);
    EXPECT_EQ (window.getComponentAt (11, 11), &button); // a transparent corner of the image
    EXPECT_EQ (window.getComponentAt (60, 60), &window);

    window.removeFromDesktop();
    button.setLookAndFeel (nullptr);
}

TEST_F (ProgramLook, ClicksOnATransparentKnobCornerGoBehindIt)
{
    velqa::VelqaLookAndFeel lf;
    juce::Image round (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (round);
        g.setColour (juce::Colours::white);
        g.fillEllipse (0.0f, 0.0f, 40.0f, 40.0f);
    }
    lf.setImage (11, round);

    juce::Component window, behind;
    window.setBounds (0, 0, 100, 100);
    behind.setBounds (0, 0, 100, 100);
    window.addAndMakeVisible (behind);
    velqa::VelqaSlider knob ("knob", 0, 0, 0, 0);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setLookAndFeel (&lf);
    knob.setBounds (10, 10, 40, 40);
    window.addAndMakeVisible (knob);
    window.addToDesktop (0);
    window.setVisible (true);
    paintSlider (knob);

    EXPECT_EQ (window.getComponentAt (30, 30), &knob);
    EXPECT_EQ (window.getComponentAt (11, 11), &behind);

    velqa::VelqaLookAndFeel plain;
    knob.setLookAndFeel (&plain);
    EXPECT_EQ (window.getComponentAt (11, 11), &knob);

    window.removeFromDesktop();
    knob.setLookAndFeel (nullptr);
}

} // namespace
