#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "program/SkinBinaryData.h"

#include <gtest/gtest.h>

namespace
{

// The ids the program's views register or look up: each must have a place in the built-in skin.
const char* const contractIds[] = { "body",    "centerCollectionZone", "digitalClock", "toolbar",  "hud",
                                    "fxLine",  "session",              "playerA",      "playerB",  "playerC",
                                    "playerD", "sampler1",             "sampler2",     "mixer",    "nodeDock" };

TEST (DefaultSkin, BuildsAndGivesEveryContractIdALayoutComponent)
{
    juce::ScopedJuceInitialiser_GUI gui;
    {
        maquillage::LayoutManager manager;
        ASSERT_EQ (manager.build (std::make_unique<brelvox::SkinBinaryData>(), true, true, true), maquillage::skinBuilt);

        for (auto id : contractIds)
            EXPECT_NE (manager.getComponentById (id), nullptr) << id;

        // Every zone the skin shows has a size.
        for (auto id : { "toolbar", "playerA", "mixer", "centerCollectionZone" })
        {
            auto* zone = manager.getComponentById (id);
            ASSERT_NE (zone, nullptr) << id;
            EXPECT_GT (zone->getWidth(), 0) << id;
            EXPECT_GT (zone->getHeight(), 0) << id;
        }
    }
    juce::DeletedAtShutdown::deleteAll();
}

} // namespace
