// A held search button repeats its step from a 1 ms timer on the message thread; the window must
// still paint. JUCE's real timers and a real window on the test's own X server.

#include "control/Control.h"
#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDSoft.h"
#include "velqa/ui/external_control/CDJ2000Nexus_Device.h"
#include "velqa/ui/settings/CdjDeckSlots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/** Deck A's "SmartSeek" (49), counting its steps. */
class SeekCounter final : public control::Controlled
{
public:
    SeekCounter()
    {
        setOwnerInfo (control::ControlAddress::player, 1, "Player");
        addControl (new control::IntegerMethodValueControl<SeekCounter> (*this, &SeekCounter::step, &SeekCounter::read), 49, "SmartSeek",
                    "Smart-Seek", control::ControlDescription::inputOutput, false);
    }
    void step (int) { ++steps; }
    int read() const { return 0; }
    int steps = 0;
};

struct PaintCounter final : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        ++paints;
        lastPaint = juce::Time::getMillisecondCounterHiRes();
    }
    int paints = 0;
    double lastPaint = 0;
};
} // namespace

class CdjSearch : public zindo::test::GuiTest
{
};

TEST_F (CdjSearch, AHeldSearchLeavesTheWindowPainting)
{
    control::ControlCenter centre;
    SeekCounter deck;
    centre.setHead (&deck);
    centre.registerControls (deck);
    for (int s = 0; s < velqa::numCdjDeckSlots; ++s)
        velqa::setCdjDeckSlot (s, nullptr);

    velqa::CDJ2000NexusHIDSoft* mapping = nullptr;
    {
        velqa::CDJ2000Nexus_Device device ("/dev/hidraw7", true, [&] (velqa::CDJ2000Nexus_Device& d) {
            auto made = std::make_unique<velqa::CDJ2000NexusHIDSoft> (d, centre);
            mapping = made.get();
            return made;
        });
        mapping->assignPlayer (0);

        PaintCounter window;
        window.setBounds (100, 100, 300, 200);
        window.setOpaque (true);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return window.paints > 0; }, 10000));

        mapping->buttonChanged ('A', 5, true);
        ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deck.steps > 50; }, 10000)) << "the search repeats";

        std::vector<double> delays;
        for (int round = 0; round < 15; ++round)
        {
            const int before = window.paints;
            const double asked = juce::Time::getMillisecondCounterHiRes();
            window.repaint();
            ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return window.paints > before; }, 5000)) << "round " << round;
            delays.push_back (window.lastPaint - asked);
        }
        const int stepsWhilePainting = deck.steps;
        mapping->buttonChanged ('A', 5, false);

        std::sort (delays.begin(), delays.end());
        const double median = delays[delays.size() / 2];
        RecordProperty ("median_repaint_ms", juce::String (median, 2).toStdString());
        RecordProperty ("worst_repaint_ms", juce::String (delays.back(), 2).toStdString());
        EXPECT_GT (stepsWhilePainting, 60);

        // Released: the steps stop.
        zindo::test::runMessageLoopFor (20);
        const int afterRelease = deck.steps;
        zindo::test::runMessageLoopFor (50);
        EXPECT_EQ (deck.steps, afterRelease);
        window.removeFromDesktop();
    }
    centre.setHead (nullptr);
}
