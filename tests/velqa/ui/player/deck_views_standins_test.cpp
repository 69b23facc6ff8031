// The deck panel's side of its sync meter: the meter's clocks and address.

#include "support/TestPlayerDeck.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/veridorozor/SyncMeter.h"

#include <gtest/gtest.h>

namespace
{

TEST (DeckSyncMeter, TheMeterKeepsItsClocksAndAddressAndReadsNoOffsetYet)
{
    juce::MessageManager::getInstance(); // no shutdown: the singletons stay for the tests after these
    zindo::test::TestPlayerDeck engine (0), master (1);
    auto meter = std::make_unique<velqa::SyncMeter> ("playerA");
    meter->attachClock (engine.getBeatClock(), 1, 0);
    meter->attachClock (master.getBeatClock(), 255, 1);
    meter->setControlAddress (control::ControlAddress (1, 1, 156));
    EXPECT_EQ (meter->getIdentifier (0), 1);
    EXPECT_EQ (meter->getIdentifier (1), 255);
    EXPECT_TRUE (meter->isAttachedTo (master.getBeatClock()));
    EXPECT_EQ (meter->getOffset(), 0.0f);
    EXPECT_EQ (meter->getControlAddress(), control::ControlAddress (1, 1, 156));

    meter->detachClock (master.getBeatClock());
    EXPECT_FALSE (meter->isAttachedTo (master.getBeatClock()));
    // A meter deleted while attached leaves its clock.
    meter.reset();
    engine.getBeatClock()->notifyTempoChanged (1);
}

} // namespace
