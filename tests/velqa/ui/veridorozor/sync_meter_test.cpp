#include "velqa/ui/veridorozor/SyncMeter.h"

#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>

using velqa::SyncMeter;

namespace
{

/** A clock whose bar and 16-beat distances the test sets. */
struct ScriptedClock : velqa::BeatClock
{
    double previous (int unit) const { return unit == 5 ? previousBar : unit == 6 ? previousPhrase : 0.0; }
    double getPreviousGridDistance (int unit, double) const override { return previous (unit); }
    double getNextGridDistance (int unit, double) const override { return unit == 5 ? nextBar : 0.0; }
    double getNearestGridDistance (int, double) const override { return 0.0; }
    double getBpm (bool) const override { return 120.0; }
    bool isRunning() const override { return running; }
    bool isSyncSource() const override { return true; }

    /** A bar of 400 ms with the clock `bar` ms into it, and `phrase` ms into its 16 beats. */
    void place (double bar, double phrase)
    {
        previousBar = -bar;
        nextBar = 400.0 - bar;
        previousPhrase = -phrase;
    }

    double previousBar = 0, nextBar = 0, previousPhrase = 0;
    bool running = true;
};

struct SyncModeSetting : settings::SettingsProvider
{
    int getNumProperties() override { return 1; }
    void getPropertyIds (juce::Array<int>& ids) override { ids.add (SyncMeter::syncModeSetting); }
    int getProperty (int, settings::SettingDescriptor& descriptor) override
    {
        descriptor.declareSimple ("Sync Mode", settings::PropertyValue (1));
        return 0;
    }
};

struct Meter : zindo::test::GuiTest
{
    Meter()
    {
        store.registerProvider (provider);
        meter = std::make_unique<SyncMeter> ("meter", &store);
        meter->setSize (36, 36);
        meter->attachClock (&deck, 1, 0);
        meter->attachClock (&master, velqa::BeatClock::masterOwner, 1);
    }

    ~Meter() override
    {
        meter->detachClock (&deck);
        meter->detachClock (&master);
    }

    void show (double a, double b)
    {
        deck.place (a, 0.0);
        master.place (b, 0.0);
        deck.notifyPositionChanged (1, 0.0, 0.0);
        master.notifyPositionChanged (velqa::BeatClock::masterOwner, 0.0, 0.0);
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, 36, 36, true);
        juce::Graphics g (image);
        meter->paintEntireComponent (g, false);
        return image;
    }

    SyncModeSetting provider;
    settings::SettingsManager store;
    ScriptedClock deck, master;
    std::unique_ptr<SyncMeter> meter;
};

TEST_F (Meter, OffsetAndControlValueFollowTheCircularDistance)
{
    struct Case { double a, b; float offset; double value; };
    const Case cases[] = { { 100, 300, 0.5f, 0.75 }, { 10, 390, 0.05f, 0.525 }, { 200, 203, 0.0f, 0.508 }, { 0, 0, 0.0f, 0.508 } };

    for (const auto& c : cases)
    {
        show (c.a, c.b);
        EXPECT_EQ (meter->getShownPhase (0), int (c.a));
        EXPECT_EQ (meter->getShownPhase (1), int (c.b));
        EXPECT_FLOAT_EQ (meter->getOffset(), c.offset) << c.a << " " << c.b;
        EXPECT_NEAR (meter->getControlValue(), c.value, 1e-6) << c.a << " " << c.b;
    }
}

TEST_F (Meter, PhasesStayInRangeAndAStillClockReadsZero)
{
    show (0.0, 399.9); // exactly on a boundary, and a hair before the next one
    EXPECT_EQ (meter->getShownPhase (0), 0);
    EXPECT_EQ (meter->getShownPhase (1), 399);

    master.previousBar = master.nextBar = 0.0;
    master.notifyPositionChanged (255, 0, 0);
    EXPECT_EQ (meter->getShownPhase (1), 0);
}

TEST_F (Meter, AStoppingClockShowsPhaseZero)
{
    show (100, 300);
    deck.running = false;
    deck.notifyRunningChanged (1, false);
    EXPECT_EQ (meter->getShownPhase (0), 0);
    EXPECT_FALSE (meter->isActive()); // a meter against the master follows its own clock
    EXPECT_EQ (meter->getShownPhase (1), 300);
}

TEST_F (Meter, SwitchingToSixteenBeatsShowsThePhrasePhasesAtOnce)
{
    deck.place (100, 1200);
    deck.notifyPositionChanged (1, 0, 0);
    EXPECT_EQ (meter->getShownPhase (0), 100);

    store.setProperty (SyncMeter::syncModeSetting, settings::PropertyValue (2));
    EXPECT_EQ (meter->getShownPhase (0), 300); // 1200 of 1600 ms
    store.setProperty (SyncMeter::syncModeSetting, settings::PropertyValue (1));
    EXPECT_EQ (meter->getShownPhase (0), 100);
}

TEST_F (Meter, DrawsOnlyTheDiscUntilTheFirstRunningNotification)
{
    deck.place (100, 0);
    const auto before = render();
    EXPECT_FALSE (meter->isActive());
    EXPECT_EQ (before.getPixelAt (18, 1).getAlpha(), 255);
    EXPECT_EQ (before.getPixelAt (18, 1).getRed(), 0);

    show (200, 0); // the first update of a running clock says it runs
    EXPECT_TRUE (meter->isActive());
    const auto after = render();
    // Right of 12 o'clock on the ring: inside deck A's 50 % sector, in yellow.
    const auto ring = after.getPixelAt (33, 18);
    EXPECT_GT (ring.getRed(), 150);
    EXPECT_GT (ring.getGreen(), 100);
    // Left of the centre, outside the sector: still the black disc.
    EXPECT_EQ (after.getPixelAt (2, 18).getRed(), 0);
}

TEST_F (Meter, TheSmallerSectorLiesOnTop)
{
    show (100, 300); // deck A a quarter in (yellow), the master three quarters (grey ring)
    const auto image = render();
    const auto onTop = image.getPixelAt (28, 4);    // an eighth of the way round: both sectors
    EXPECT_GT (onTop.getRed(), 200);
    EXPECT_LT (onTop.getBlue(), 120);               // yellow, not the grey beneath
    const auto beneath = image.getPixelAt (18, 33); // half way round: the master's alone
    EXPECT_GT (beneath.getBlue(), 150);
}

TEST_F (Meter, AMeterOfTwoDecksStaysActiveWhenOneStops)
{
    ScriptedClock other;
    SyncMeter decks ("decks");
    decks.attachClock (&deck, 1, 0);
    decks.attachClock (&other, 2, 1);
    deck.place (100, 0);
    deck.notifyPositionChanged (1, 0, 0);
    EXPECT_TRUE (decks.isActive());
    deck.running = false;
    deck.notifyRunningChanged (1, false);
    EXPECT_TRUE (decks.isActive());
    EXPECT_EQ (decks.getShownPhase (0), 0);
    decks.detachClock (&deck);
    decks.detachClock (&other);
}

TEST_F (Meter, InSyncDrawsOneGreySector)
{
    show (200, 203);
    const auto image = render();
    const auto ring = image.getPixelAt (33, 18);
    EXPECT_NEAR (ring.getRed(), 219, 40);
    EXPECT_NEAR (ring.getRed(), ring.getGreen(), 8);
    EXPECT_NEAR (ring.getGreen(), ring.getBlue(), 8);
}

TEST_F (Meter, AnUnknownIdentifierDrawsNoSector)
{
    EXPECT_FALSE (SyncMeter::getRingFor (3).isValid());
    EXPECT_TRUE (SyncMeter::getRingFor (16).isValid());
    meter->attachClock (&deck, 3, 0);
    deck.place (300, 0);
    deck.notifyPositionChanged (3, 0, 0);
    master.place (0, 0);
    master.notifyPositionChanged (255, 0, 0);
    const auto image = render();
    EXPECT_EQ (image.getPixelAt (33, 18).getRed(), 0);
}

TEST_F (Meter, MasksAreRenderedOncePerPercentageAndAgainAfterAResize)
{
    EXPECT_TRUE (meter->getSectorMask (3).isEmpty());
    const auto half = meter->getSectorMask (200).getBounds();
    EXPECT_EQ (half.getX(), 18);
    EXPECT_EQ (half.getWidth(), 18);
    const int renders = meter->getMaskRenderCount();
    meter->getSectorMask (201);
    EXPECT_EQ (meter->getMaskRenderCount(), renders);

    for (int phase = 0; phase < 400; ++phase)
        meter->getSectorMask (phase);
    EXPECT_EQ (meter->getMaskRenderCount(), 100);

    meter->setSize (72, 72);
    EXPECT_EQ (meter->getSectorMask (200).getBounds().getWidth(), 36);
    EXPECT_EQ (meter->getMaskRenderCount(), 101);
}

} // namespace
