// A component kept in a blitted image reaches the target exactly as one kept by JUCE's
// setBufferedToImage: transparent and opaque pictures, a clip of rectangles, a fade, a scale,
// an RGB target, and a picture repainted in part after its content changed.

#include "support/GuiTest.h"
#include "vice/BlittedComponentImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

class BlittedComponentImageTest : public zindo::test::GuiTest
{
};

/** Half-transparent, antialiased content with a text, on a clear or an opaque background. */
class Picture : public juce::Component
{
public:
    explicit Picture (bool opaqueBackground) : opaque (opaqueBackground) { setOpaque (opaque); }

    void paint (juce::Graphics& g) override
    {
        if (opaque)
            g.fillAll (juce::Colour (30, 60, 90));

        g.setColour (juce::Colours::orange.withAlpha (0.6f));
        g.fillEllipse (getLocalBounds().toFloat().reduced (3.5f, 2.25f));
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.setFont (13.0f);
        g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.drawLine (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 1.5f);
    }

    juce::String text { "-01:21:125" };

private:
    const bool opaque;
};

/** A patterned parent with a transparent and an opaque picture; both buffered one way. */
struct Scene
{
    explicit Scene (bool blitted)
    {
        parent.setBounds (0, 0, 90, 60);
        clear.setBounds (7, 5, 61, 23);
        solid.setBounds (40, 30, 45, 27);
        parent.addAndMakeVisible (clear);
        parent.addAndMakeVisible (solid);

        for (auto* c : { static_cast<juce::Component*> (&clear), static_cast<juce::Component*> (&solid) })
        {
            if (blitted)
                vice::BlittedComponentImage::setBuffered (*c, true);
            else
                c->setBufferedToImage (true);
        }
    }

    struct Parent : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setGradientFill (juce::ColourGradient (juce::Colours::darkgreen, 0.0f, 0.0f, juce::Colours::purple, 90.0f, 60.0f, false));
            g.fillAll();
        }
    } parent;

    Picture clear { false }, solid { true };
};

using ContextSetup = std::function<void (juce::Graphics&)>;

struct Case
{
    const char* name;
    juce::Image::PixelFormat target;
    ContextSetup setup;
    std::function<void (Scene&)> change;
};

juce::Image render (Scene& scene, const Case& c, juce::Image image = {})
{
    if (! image.isValid())
        image = juce::Image (c.target, 120, 80, true, juce::SoftwareImageType());

    juce::Graphics g (image);

    if (c.setup)
        c.setup (g);

    scene.parent.paintEntireComponent (g, false);
    return image;
}

juce::String firstDifference (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return "(" + juce::String (x) + ", " + juce::String (y) + "): " + a.getPixelAt (x, y).toDisplayString (true)
                       + " standard, " + b.getPixelAt (x, y).toDisplayString (true) + " blitted";

    return {};
}

TEST_F (BlittedComponentImageTest, DrawsWhatTheStandardCachedImageDraws)
{
    using F = juce::Image::PixelFormat;
    const ContextSetup rectangles = [] (juce::Graphics& g) {
        juce::RectangleList<int> clip;
        clip.add ({ 0, 0, 30, 80 });
        clip.add ({ 50, 20, 40, 25 });
        g.reduceClipRegion (clip);
    };
    const auto newText = [] (Scene& s) {
        s.clear.text = "-00:02:007";
        s.clear.repaint (10, 0, 30, 23);
        s.solid.text = "A";
        s.solid.repaint();
    };

    const Case cases[] = {
        { "ARGB target", F::ARGB, {}, {} },
        { "RGB target", F::RGB, {}, {} },
        { "a clip of two rectangles", F::ARGB, rectangles, {} },
        { "moved origin and a hole", F::ARGB, [] (juce::Graphics& g) { g.setOrigin ({ 9, 6 }); g.excludeClipRegion ({ 20, 10, 15, 9 }); }, {} },
        { "scaled by 2", F::ARGB, [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, {} },
        { "faded children", F::ARGB, {}, [] (Scene& s) { s.clear.setAlpha (0.5f); s.solid.setAlpha (0.7f); } },
        { "content changed, repainted in part", F::ARGB, {}, newText },
        { "content changed under a clip", F::RGB, rectangles, newText },
    };

    for (const auto& c : cases)
    {
        Scene standard (false), blitted (true);
        auto drawnStandard = render (standard, c);
        auto drawnBlitted = render (blitted, c);
        EXPECT_EQ (firstDifference (drawnStandard, drawnBlitted), juce::String()) << c.name << ", first paint";

        if (! c.change)
            continue;

        // The second paint goes over the first, as a window's back buffer keeps its pixels.
        c.change (standard);
        c.change (blitted);
        drawnStandard = render (standard, c, drawnStandard);
        drawnBlitted = render (blitted, c, drawnBlitted);
        EXPECT_EQ (firstDifference (drawnStandard, drawnBlitted), juce::String()) << c.name << ", after the change";
    }
}

TEST_F (BlittedComponentImageTest, KeepsItsImageAndGoesWhenBufferingStops)
{
    Picture picture (false);
    picture.setBounds (0, 0, 20, 10);
    vice::BlittedComponentImage::setBuffered (picture, true);
    auto* first = picture.getCachedComponentImage();
    ASSERT_NE (dynamic_cast<vice::BlittedComponentImage*> (first), nullptr);

    vice::BlittedComponentImage::setBuffered (picture, true);
    EXPECT_EQ (picture.getCachedComponentImage(), first) << "a second call keeps the image it has";

    vice::BlittedComponentImage::setBuffered (picture, false);
    EXPECT_EQ (picture.getCachedComponentImage(), nullptr);
}

} // namespace
