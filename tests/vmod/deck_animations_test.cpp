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
