#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "program/SkinBinaryData.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

// The ids the program's views register or look up: each must have a place in the built-in skin.
const char* const contractIds[] = { "body",    "centerCollectionZone", "digitalClock", "toolbar",  "hud",
                                    "fxLine",  "session",              "playerA",      "playerB",  "playerC",
                                    "playerD", "sampler1",             "sampler2",     "mixer",    "nodeDock",
                                    "veriDorozorWaveFormA", "veriDorozorWaveFormB", "veriDorozorWaveFormC", "veriDorozorWaveFormD",
                                    "zoomSelector", "mainSyncMeter" };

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

// Every layout component below the component, with its bounds, depth first.
void collectBounds (juce::Component& component, std::vector<std::pair<juce::String, juce::Rectangle<int>>>& out,
                    const juce::String& path)
{
    for (int i = 0; i < component.getNumChildComponents(); ++i)
    {
        auto* child = dynamic_cast<maquillage::LayoutComponent*> (component.getChildComponent (i));

        if (child == nullptr)
            continue;

        const auto name = path + "/" + (child->getComponentID().isNotEmpty() ? child->getComponentID() : juce::String (i));
        out.emplace_back (name, child->isVisible() ? child->getBounds() : juce::Rectangle<int>());
        collectBounds (*child, out, name);
    }
}

TEST (DefaultSkin, LaysOutTheSameAgainAndStaysInsideEachParent)
{
    juce::ScopedJuceInitialiser_GUI gui;
    {
        maquillage::LayoutManager manager;
        ASSERT_EQ (manager.build (std::make_unique<brelvox::SkinBinaryData>(), true, true, true), maquillage::skinBuilt);
        auto* body = manager.getBodyComponent();
        ASSERT_NE (body, nullptr);

        std::vector<std::pair<juce::String, juce::Rectangle<int>>> built, relaidOut;
        collectBounds (*body, built, "body");
        ASSERT_FALSE (built.empty());

        for (int round = 0; round < 2; ++round)
        {
            manager.updateLayout (false);
            relaidOut.clear();
            collectBounds (*body, relaidOut, "body");
            ASSERT_EQ (relaidOut.size(), built.size());

            for (size_t i = 0; i < built.size(); ++i)
                EXPECT_EQ (relaidOut[i].second, built[i].second) << built[i].first << " after relayout " << round;
        }

        // Nothing shown reaches past its parent.
        const std::function<void (juce::Component&)> inside = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (! child->isVisible() || dynamic_cast<maquillage::LayoutComponent*> (child) == nullptr)
                    continue;

                EXPECT_TRUE (parent.getLocalBounds().contains (child->getBounds()))
                    << child->getComponentID() << " " << child->getBounds().toString() << " in "
                    << parent.getComponentID() << " " << parent.getLocalBounds().toString();
                inside (*child);
            }
        };
        inside (*body);

        // The decks and the mixer share the desk's row edge to edge.
        auto* left = manager.getComponentById ("playerA");
        auto* right = manager.getComponentById ("playerB");
        ASSERT_NE (left, nullptr);
        ASSERT_NE (right, nullptr);
        EXPECT_EQ (left->getX(), 4);
        EXPECT_EQ (right->getRight(), right->getParentWidth() - 4);

        // Texts are drawn in a colour that shows.
        int texts = 0;
        const std::function<void (juce::Component&)> coloured = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* layout = dynamic_cast<maquillage::LayoutComponent*> (child))
                {
                    if (layout->getText().isNotEmpty())
                    {
                        ++texts;
                        const auto& colour = layout->getStyle().color;
                        EXPECT_TRUE (colour.isSet && (colour.get() >> 24) != 0) << layout->getText();
                    }

                    coloured (*layout);
                }
            }
        };
        coloured (*body);
        EXPECT_GT (texts, 0);
    }
    juce::DeletedAtShutdown::deleteAll();
}

// The browser row: the node dock's column at its left edge, the browser beside it, the line of
// deck C hidden while it shows nothing.
TEST (DefaultSkin, TheNodeDockStandsBesideTheBrowser)
{
    juce::ScopedJuceInitialiser_GUI gui;
    {
        maquillage::LayoutManager manager;
        ASSERT_EQ (manager.build (std::make_unique<brelvox::SkinBinaryData>(), true, true, true), maquillage::skinBuilt);
        auto* dock = manager.getComponentById ("nodeDock");
        auto* browser = manager.getComponentById ("centerCollectionZone");
        auto* session = manager.getComponentById ("extendedLine");
        ASSERT_NE (dock, nullptr);
        ASSERT_NE (browser, nullptr);
        ASSERT_NE (session, nullptr);

        EXPECT_TRUE (dock->isVisible());
        EXPECT_EQ (dock->getParentComponent(), browser->getParentComponent());
        EXPECT_EQ (dock->getX(), 0);
        EXPECT_GT (dock->getWidth(), 0);
        EXPECT_EQ (browser->getX(), dock->getRight());
        EXPECT_EQ (dock->getBounds().getVerticalRange(), browser->getBounds().getVerticalRange());
        EXPECT_FALSE (session->isVisible());
    }
    juce::DeletedAtShutdown::deleteAll();
}

} // namespace
