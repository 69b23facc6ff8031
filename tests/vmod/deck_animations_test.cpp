// The deck animation's views: their names and ids, the id steps of clicks and of the needle's
// conditions, the layers each id shows and the needle's geometry.

#include "vmod/DeckAnimations.h"
#include "vmod/DeckViews.h"

#include "lube/ImagePipeline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{

using vmod::AnimationViews;
using vmod::DeckAnimationIds;

TEST (DeckAnimationViews, TheSixNamesMapToTheirIdsAndBackAndTheInstanceGoesAtShutdown)
{
    const std::pair<const char*, unsigned long> table[] {
        { "fullArtwork", 30 }, { "fullArtworkNeedled", 14 }, { "fullArtworkNeedledPhased", 6 },
        { "staticDisk", 29 },  { "staticDiskNeedled", 13 },  { "staticDiskNeedlePhased", 5 },
    };

    auto* views = AnimationViews::getInstance();
    ASSERT_NE (views, nullptr);
    EXPECT_EQ (AnimationViews::getInstance(), views);
    for (const auto& [name, id] : table)
    {
        EXPECT_EQ (views->getId (name), id) << name;
        EXPECT_EQ (views->getName (id), name);
    }

    for (const char* unknown : { "staticDiskNeedledPhased", "", "FullArtwork" })
        EXPECT_EQ (views->getId (unknown), 0u) << unknown;
    for (unsigned long unknown : { 0ul, 1ul, 31ul, 7ul })
        EXPECT_EQ (views->getName (unknown), juce::String()) << unknown;

    juce::DeletedAtShutdown::deleteAll();
    EXPECT_EQ (AnimationViews::getInstance(), nullptr) << "never made again after shutdown";
}

TEST (DeckAnimationIds, ClicksStepThroughTheTable)
{
    struct Row
    {
        int current, nextAllowed, nextNotAllowed, previousAllowed, previousNotAllowed;
    };
    const Row table[] {
        { 30, 14, 29, 5, 29 }, { 14, 6, 29, 30, 30 }, { 6, 29, 29, 14, 30 }, { 29, 13, 30, 6, 30 },
        { 13, 5, 30, 29, 29 }, { 5, 30, 30, 13, 29 }, { 0, 30, 30, 30, 30 },  { 7, 30, 30, 30, 30 },
    };

    for (const auto& row : table)
    {
        EXPECT_EQ (DeckAnimationIds::getNextId (row.current, true), row.nextAllowed) << row.current;
        EXPECT_EQ (DeckAnimationIds::getNextId (row.current, false), row.nextNotAllowed) << row.current;
        EXPECT_EQ (DeckAnimationIds::getPreviousId (row.current, true), row.previousAllowed) << row.current;
        EXPECT_EQ (DeckAnimationIds::getPreviousId (row.current, false), row.previousNotAllowed) << row.current;
    }

    // Through the filter's ports: the output follows each click.
    for (const bool allowed : { true, false })
    {
        core::Ref<DeckAnimationIds> ids (new DeckAnimationIds());
        ids->signal.setValue (allowed);
        ids->externalControl.setValue (allowed);
        EXPECT_EQ (ids->id.getValue(), 30);
        ids->next.trigger();
        EXPECT_EQ (ids->id.getValue(), allowed ? 14 : 29);
        ids->previous.trigger();
        EXPECT_EQ (ids->id.getValue(), 30);
        ids->previous.trigger();
        EXPECT_EQ (ids->id.getValue(), allowed ? 5 : 29);
    }
}

TEST (DeckAnimationIds, TheNeedleViewsGoWithTheirConditionsAndAnIdFromOutsideIsAdopted)
{
    core::Ref<DeckAnimationIds> ids (new DeckAnimationIds());
    ids->signal.setValue (true);
    ids->externalControl.setValue (true);
    ids->id.getValue();

    // 30 -> 14 -> 6, then the signal goes: back to the view without needle.
    ids->next.trigger();
    ids->next.trigger();
    ASSERT_EQ (ids->id.getValue(), 6);
    ids->signal.setValue (false);
    EXPECT_EQ (ids->id.getValue(), 30);

    ids->signal.setValue (true);
    ids->id.getValue();
    ids->previous.trigger(); // 30 -> 5
    ids->previous.trigger(); // 5 -> 13
    ASSERT_EQ (ids->id.getValue(), 13);
    ids->externalControl.setValue (false);
    EXPECT_EQ (ids->id.getValue(), 29);

    // The conditions coming back adopt what the output holds, without a step.
    ids->id.setValue (14);
    ids->externalControl.setValue (true);
    EXPECT_EQ (ids->id.getValue(), 14);
    EXPECT_EQ (ids->getCurrentId(), 14);

    // An id written from outside, then a click: the step starts from the written id.
    ids->id.setValue (29);
    ids->next.trigger();
    EXPECT_EQ (ids->id.getValue(), 13);
}

TEST (DeckAnimationLayers, EachIdShowsExactlyItsLayersAndNoneTheRotatingDisk)
{
    // Layers: 0 artwork, 1 static disk, 2 rotating disk, 3 phase meter, 4 needle.
    const std::pair<unsigned long, std::vector<int>> table[] {
        { 30, { 0 } }, { 14, { 0, 4 } }, { 6, { 0, 3, 4 } }, { 29, { 1 } }, { 13, { 1, 4 } }, { 5, { 1, 3, 4 } },
        { 0, { 0, 1, 2, 3, 4 } },
    };

    for (const auto& [id, shown] : table)
        for (int layer = 0; layer < 5; ++layer)
            EXPECT_EQ (AnimationViews::showsLayer (id, layer),
                       std::find (shown.begin(), shown.end(), layer) != shown.end())
                << "id " << id << " layer " << layer;
}

TEST (DeckAnimationLayers, TheStackShowsTheLayersOfItsIdAndThePhaseMeterTakesLayerThree)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<vmod::SingleDeckAnimationComponent> stack (new vmod::SingleDeckAnimationComponent());
    stack->setBounds (0, 0, 200, 200);

    auto* needle = &stack->getNeedle();
    const auto shown = [&] (juce::Component* c) { return c->isVisible(); };

    // Before a phase meter is handed over, layer 3 is the needle: "fullArtworkNeedled" (14,
    // bit 3 set) hides it, and the plain artwork view is the only one shown at first.
    ASSERT_EQ (stack->getNumChildComponents(), 4);
    EXPECT_EQ (stack->getLayer (3), needle);
    EXPECT_TRUE (shown (stack->getLayer (0)));
    EXPECT_FALSE (shown (needle));
    stack->input.setValue (AnimationViews::fullArtworkNeedled);
    EXPECT_FALSE (shown (needle));

    auto meter = std::make_unique<juce::Component>();
    auto* meterPointer = meter.get();
    stack->setPhaseMeterDisplay (meterPointer);
    ASSERT_EQ (stack->getNumChildComponents(), 5);
    EXPECT_EQ (stack->getLayer (3), meterPointer);
    EXPECT_EQ (stack->getLayer (4), needle);
    EXPECT_TRUE (shown (needle)) << "the present id is applied to the new order";
    EXPECT_FALSE (shown (meterPointer));

    const std::pair<int, std::vector<int>> table[] {
        { 30, { 0 } }, { 14, { 0, 4 } }, { 6, { 0, 3, 4 } }, { 29, { 1 } }, { 13, { 1, 4 } }, { 5, { 1, 3, 4 } },
    };

    for (const auto& [id, layers] : table)
    {
        stack->input.setValue (id);
        for (int layer = 0; layer < 5; ++layer)
            EXPECT_EQ (shown (stack->getLayer (layer)), std::find (layers.begin(), layers.end(), layer) != layers.end())
                << "id " << id << " layer " << layer;
        EXPECT_FALSE (shown (stack->getLayer (2))) << "no view shows the rotating disk";
    }

    // The blinkers blink together, with a period of 1000 ms; the last one is the indicator's.
    stack->blinking.setValue (true);
    EXPECT_TRUE (stack->getLastBlinker().blinking.getValue());
    EXPECT_EQ (stack->getLastBlinker().getLfo().period.getValue(), 1000);
    stack->blinking.setValue (false);
    EXPECT_FALSE (stack->getLastBlinker().blinking.getValue());
}

TEST (DeckAnimationNeedle, TheRectangleAndTheFillRoundTiesToEven)
{
    EXPECT_EQ (vmod::getNeedleRectangle (200, 200).getWidth(), 13);
    EXPECT_EQ (vmod::getNeedleRectangle (100, 100), juce::Rectangle<int> (47, 0, 7, 20));
    EXPECT_EQ (vmod::getNeedleRectangle (150, 150).getWidth(), 9) << "10.5 rounds to 10, made odd";
    EXPECT_EQ (vmod::getNeedleRectangle (300, 200), juce::Rectangle<int> (140, 0, 21, 40));
    for (const auto& size : { std::pair { 0, 100 }, std::pair { 100, 0 }, std::pair { 0, 0 } })
        EXPECT_TRUE (vmod::getNeedleRectangle (size.first, size.second).isEmpty());

    EXPECT_EQ (vmod::getNeedleFillDiameter (100, 100, 0.0f), 30);
    EXPECT_EQ (vmod::getNeedleFillDiameter (100, 100, 1.0f), 100);
    EXPECT_EQ (vmod::getNeedleFillDiameter (200, 100, 0.5f), 130);
    EXPECT_EQ (vmod::getNeedleFillDiameter (10, 10, 0.5f), 6) << "3 + 3.5 = 6.5 rounds to 6";
}

} // namespace

namespace
{

core::Ref<lube::ImageObject> picture (juce::Colour colour, int side = 40)
{
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::Graphics (image).fillAll (colour);
    return core::Ref<lube::ImageObject> (new lube::ImageObject (image));
}

TEST (DeckAnimationRotation, OneTurnOfHundredStepsIsKeptAndANewArtworkLeavesNoStalePicture)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EXPECT_EQ (lube::ImageRotator::stepOf (7.1f, 100), 1);
    EXPECT_EQ (lube::ImageRotator::stepOf (3.5f, 100), 0);

    core::Ref<lube::ImageRotator> rotator (new lube::ImageRotator);
    rotator->steps.setValue (100);
    rotator->image.setValue (picture (juce::Colours::red));

    for (int degree = 0; degree < 360; ++degree)
    {
        rotator->angle.setValue ((float) degree + 0.25f);
        rotator->output.getValue();
    }
    EXPECT_EQ (rotator->getRenderCount(), 100);

    // The second turn finds every step.
    for (int degree = 0; degree < 360; ++degree)
    {
        rotator->angle.setValue ((float) degree + 0.75f);
        rotator->output.getValue();
    }
    EXPECT_EQ (rotator->getRenderCount(), 100);

    // Another track's artwork: the same angle shows the new picture.
    rotator->image.setValue (picture (juce::Colours::blue));
    EXPECT_EQ (rotator->getCachedStepCount(), 0u);
    rotator->angle.setValue (0.5f);
    const auto shown = rotator->output.getValue();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getImage().getPixelAt (20, 20), juce::Colours::blue);
}

} // namespace

namespace
{

TEST (DeckBrowsing, TheDirectionChoosesTheIconAndBrowsingHidesTheAnimation)
{
    core::Ref<vmod::BrowsingDeckImageSwitcher> switcher (new vmod::BrowsingDeckImageSwitcher());
    core::Ref<lube::ImageObject> idle (new lube::ImageObject()), up (new lube::ImageObject()), down (new lube::ImageObject());
    switcher->idle.setValue (idle);
    switcher->up.setValue (up);
    switcher->down.setValue (down);

    const std::pair<float, lube::ImageObject*> table[] {
        { 0.0f, idle.get() }, { 0.001f, up.get() }, { 3.0f, up.get() }, { -0.001f, down.get() }, { -0.0f, idle.get() },
    };
    for (const auto& [direction, expected] : table)
    {
        switcher->direction.setValue (direction);
        EXPECT_EQ (switcher->image.getValue().get(), expected) << direction;
    }

    EXPECT_EQ (vmod::getBrowseHideMask (true), 1);
    EXPECT_EQ (vmod::getBrowseHideMask (false), 2);
}

TEST (DeckBrowsing, TheIndicatorShowsItsIconsAtTheViewsSizeAndBlinksWithTheAnimation)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::BrowsingDeckComponent indicator;
    auto& switcher = indicator.getSwitcher();
    const auto shown = [&] { return switcher.image.getValue()->getImage(); };
    const auto white = [] (const juce::Image& picture, int x, int y) { return picture.getPixelAt (x, y) == juce::Colours::white; };

    // Idle: the record stack alone at the resizer's 100 x 100.
    auto picture = shown();
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_FALSE (white (picture, 50, 8));
    EXPECT_FALSE (white (picture, 50, 92));

    // The arrows take the view's size; up points above the stack, down below it.
    indicator.iconSize().setValue ({ 60, 60 });
    indicator.direction().setValue (2.0f);
    picture = shown();
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_TRUE (white (picture, 30, 8));
    EXPECT_FALSE (white (picture, 30, 53));

    indicator.direction().setValue (-0.5f);
    picture = shown();
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_TRUE (white (picture, 30, 53));
    EXPECT_FALSE (white (picture, 30, 8));

    // The indicator blinks with the animation's last blinker, in its colour, every 1000 ms.
    core::Ref<vmod::SingleDeckAnimationComponent> animation (new vmod::SingleDeckAnimationComponent());
    indicator.followBlinker (animation->getLastBlinker());
    EXPECT_EQ (indicator.getLfo().period.getValue(), 1000);
    animation->blinking.setValue (true);
    animation->colour.setValue (juce::Colours::red);
    EXPECT_TRUE (indicator.blinking.getValue());
    EXPECT_EQ (indicator.getBlender().colour.getValue(), juce::Colours::red);
    animation->blinking.setValue (false);
    EXPECT_FALSE (indicator.blinking.getValue());
}

} // namespace

namespace
{

juce::Image pictureOf (lube::ImageComponent& view)
{
    auto* shown = view.image.getPointer();
    return shown != nullptr ? shown->getImage() : juce::Image();
}

/** The smallest channel: 0 for a pure red or blue, raised by any white laid over it. */
int whiteness (juce::Colour c) { return juce::jmin (c.getRed(), c.getGreen(), c.getBlue()); }

/** A 40 x 40 artwork, red on the left half and blue on the right. */
core::Ref<lube::ImageObject> halvedArtwork()
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::red);
    g.fillRect (0, 0, 20, 40);
    g.setColour (juce::Colours::blue);
    g.fillRect (20, 0, 20, 40);
    return core::Ref<lube::ImageObject> (new lube::ImageObject (image));
}

TEST (DeckAnimationChains, TheDiskIsTheArtworkCutByTheMaskUnderTheShine)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<vmod::SingleDeckAnimationComponent> stack (new vmod::SingleDeckAnimationComponent());
    stack->setBounds (0, 0, 100, 100);
    stack->artwork.setValue (halvedArtwork());

    // The artwork is fitted to the view; the disk keeps it only inside the mask's disk.
    const auto full = pictureOf (stack->getArtworkView());
    ASSERT_EQ (full.getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    EXPECT_EQ (full.getPixelAt (2, 2), juce::Colours::red);

    auto& disk = stack->getStaticDisk();
    const auto cut = disk.getMasker().output.getValue()->getImage();
    ASSERT_EQ (cut.getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
    for (const auto& corner : { juce::Point { 2, 2 }, juce::Point { 97, 2 }, juce::Point { 2, 97 }, juce::Point { 97, 97 } })
        EXPECT_EQ (cut.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
    EXPECT_EQ (cut.getPixelAt (10, 50), juce::Colours::red);
    EXPECT_EQ (cut.getPixelAt (90, 50), juce::Colours::blue);

    // The shine: its light at the upper left, not at the upper right; grooves darken, nothing
    // spills past the disk.
    const auto shown = pictureOf (disk);
    ASSERT_EQ (shown.getBounds(), cut.getBounds());
    const juce::Point lit { 26, 32 }, mirror { 74, 32 };
    EXPECT_GT (whiteness (shown.getPixelAt (lit.x, lit.y)), whiteness (cut.getPixelAt (lit.x, lit.y)) + 20);
    EXPECT_LT (whiteness (shown.getPixelAt (mirror.x, mirror.y)), 10);
    EXPECT_EQ (shown.getPixelAt (2, 2).getAlpha(), 0);

    // A new view size carries through the whole chain.
    stack->setBounds (0, 0, 60, 60);
    EXPECT_EQ (pictureOf (disk).getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_EQ (disk.getMasker().output.getValue()->getImage().getPixelAt (1, 1).getAlpha(), 0);
}

TEST (DeckAnimationChains, TheRotatingDiskTurnsTheArtworkAndTheShineStays)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<vmod::SingleDeckAnimationComponent> stack (new vmod::SingleDeckAnimationComponent());
    stack->setBounds (0, 0, 100, 100);
    stack->artwork.setValue (halvedArtwork());

    auto& rotating = stack->getRotatingDisk();
    EXPECT_EQ (rotating.getRotator().steps.getValue(), 100);
    const juce::Point lit { 26, 32 }, mirror { 74, 32 };

    for (const float angle : { 0.0f, 90.0f, 180.0f, 271.0f })
    {
        stack->angle.setValue (angle);
        const auto turned = rotating.getRotator().output.getValue()->getImage();
        const auto shown = pictureOf (rotating);
        ASSERT_EQ (shown.getBounds(), juce::Rectangle<int> (0, 0, 100, 100)) << angle;

        // The artwork turns: at half a turn the left side shows the right half's blue.
        const auto left = turned.getPixelAt (10, 50);
        EXPECT_EQ (left, angle == 180.0f ? juce::Colours::blue : angle == 0.0f ? juce::Colours::red : left) << angle;

        // The light stays at the upper left whatever the angle.
        EXPECT_GT (whiteness (shown.getPixelAt (lit.x, lit.y)), whiteness (turned.getPixelAt (lit.x, lit.y)) + 20) << angle;
        EXPECT_LT (whiteness (shown.getPixelAt (mirror.x, mirror.y)), 10) << angle;
    }

    // Another track's artwork through the whole chain: no step keeps the previous picture.
    juce::Image green (juce::Image::ARGB, 40, 40, true);
    juce::Graphics (green).fillAll (juce::Colours::lime);
    stack->artwork.setValue (core::Ref<lube::ImageObject> (new lube::ImageObject (green)));
    for (const float angle : { 271.0f, 0.0f })
    {
        stack->angle.setValue (angle);
        EXPECT_EQ (rotating.getRotator().output.getValue()->getImage().getPixelAt (10, 50), juce::Colours::lime) << angle;
    }
}

TEST (DeckAnimationChains, TheNeedleIsDrawnInItsRectangleTurnsAndIsLitByItsFill)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<vmod::SingleDeckAnimationComponent> stack (new vmod::SingleDeckAnimationComponent());
    stack->setBounds (0, 0, 200, 200);
    auto& path = stack->getNeedle().getPath();
    auto& fill = stack->getNeedle().getFill();
    const auto alphaAt = [] (const juce::Image& picture, int x, int y) { return picture.getPixelAt (x, y).getAlpha(); };

    // At rest the needle runs from the top edge toward the centre, 13 px wide: (94, 0, 13, 40).
    auto needle = pictureOf (path);
    ASSERT_EQ (needle.getBounds(), juce::Rectangle<int> (0, 0, 200, 200));
    int columns = 0;
    for (int x = 0; x < 200; ++x)
        columns += alphaAt (needle, x, 20) > 0 ? 1 : 0;
    EXPECT_EQ (columns, 13);
    EXPECT_GT (alphaAt (needle, 100, 5), 100);
    EXPECT_EQ (alphaAt (needle, 100, 45), 0);

    // It turns with the disk's angle about the view's centre.
    stack->angle.setValue (90.0f);
    needle = pictureOf (path);
    EXPECT_EQ (alphaAt (needle, 100, 5), 0);
    EXPECT_GT (alphaAt (needle, 195, 100), 100);
    stack->angle.setValue (0.0f);

    // The fill lights the part of the needle inside a centred disk that grows with the value,
    // in the blink colour: nothing at 0 (a disk of 60 px), its inner end at 0.8 (a disk of
    // 172 px reaches 14 px from the top), all of it at 1.
    stack->colour.setValue (juce::Colours::lime);
    struct Case
    {
        float value;
        int diameter;
        bool innerLit, outerLit;
    };
    for (const auto& c : { Case { 0.0f, 60, false, false }, Case { 0.8f, 172, true, false }, Case { 1.0f, 200, true, true } })
    {
        stack->needleFill.setValue (c.value);
        EXPECT_EQ (fill.getResizer().size.getValue(), (std::pair { c.diameter, c.diameter })) << c.value;
        const auto lit = pictureOf (fill);
        ASSERT_TRUE (lit.isValid()) << c.value;
        EXPECT_EQ (alphaAt (lit, 100, 30) > 0, c.innerLit) << c.value;
        EXPECT_EQ (alphaAt (lit, 100, 4) > 0, c.outerLit) << c.value;
        EXPECT_EQ (alphaAt (lit, 100, 60), 0) << "never past the needle, " << c.value;
        if (c.innerLit)
            EXPECT_EQ (lit.getPixelAt (100, 30), juce::Colours::lime) << c.value;
    }

    // A zero size gives an empty needle.
    stack->setBounds (0, 0, 0, 0);
    EXPECT_FALSE (pictureOf (path).isValid());
}

TEST (DeckAnimationChains, TheBlinkersFlashInTheArtworksAndTheDisksShape)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<vmod::SingleDeckAnimationComponent> stack (new vmod::SingleDeckAnimationComponent());
    stack->setBounds (0, 0, 100, 100);
    stack->artwork.setValue (halvedArtwork());
    stack->colour.setValue (juce::Colours::white);

    const auto overlay = [&] (int i) { return stack->getBlinker (i).getBlender().output.getValue()->getImage(); };
    EXPECT_EQ (overlay (0).getPixelAt (2, 2).getAlpha() > 0, true) << "the square artwork's shape";
    for (int i : { 1, 2 })
    {
        EXPECT_EQ (overlay (i).getBounds(), juce::Rectangle<int> (0, 0, 100, 100)) << i;
        EXPECT_EQ (overlay (i).getPixelAt (2, 2).getAlpha(), 0) << "the disk's shape, blinker " << i;
        EXPECT_GT (overlay (i).getPixelAt (50, 50).getAlpha(), 0) << i;
        EXPECT_EQ (stack->getBlinker (i).getBlender().colour.getValue(), juce::Colours::white) << i;
    }
}

} // namespace

namespace
{

// Writes what each view shows to ZINDO_DECK_SNAPSHOT (a PNG path) when it is set: the views
// are looked at, not compared.
TEST (DeckAnimationChains, SnapshotOfTheViews)
{
    const auto target = juce::SystemStats::getEnvironmentVariable ("ZINDO_DECK_SNAPSHOT", {});
    if (target.isEmpty())
        GTEST_SKIP() << "ZINDO_DECK_SNAPSHOT not set";

    juce::ScopedJuceInitialiser_GUI gui;
    juce::Image artwork (juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g (artwork);
        g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0, 0, juce::Colours::purple, 300, 300, false));
        g.fillAll();
        g.setColour (juce::Colours::white);
        g.setFont (60.0f);
        g.drawText ("ZINDO", artwork.getBounds(), juce::Justification::centred);
    }

    constexpr int side = 240;
    juce::Image sheet (juce::Image::ARGB, side * 4, side, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff303030));
    const int views[] { vmod::AnimationViews::fullArtwork, vmod::AnimationViews::fullArtworkNeedled,
                        vmod::AnimationViews::staticDisk, vmod::AnimationViews::staticDiskNeedled };

    for (int i = 0; i < 4; ++i)
    {
        juce::Component meter; // the needle takes layer 4, as in a deck view
        core::Ref<vmod::SingleDeckAnimationComponent> stack (new vmod::SingleDeckAnimationComponent());
        stack->setPhaseMeterDisplay (&meter);
        stack->setBounds (0, 0, side, side);
        stack->artwork.setValue (core::Ref<lube::ImageObject> (new lube::ImageObject (artwork)));
        stack->angle.setValue (40.0f);
        stack->needleFill.setValue (0.7f);
        stack->input.setValue (views[i]);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        juce::Image shot (juce::Image::ARGB, side, side, true);
        {
            juce::Graphics sg (shot);
            stack->paintEntireComponent (sg, false);
        }
        g.drawImageAt (shot, i * side, 0);
    }

    juce::File file (target);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, out));
}

} // namespace
