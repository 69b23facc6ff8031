// A skin without the "session" container: the decks' containers take the focus, but the desk
// never moves the active deck or lights a letter.

#include "control/ControlCenter.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/ui/player/PlayerComponent.h"
#include "velqa/ui/session/SessionComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/VModSettingsProvider.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

namespace
{

struct BareSkin : zindo::test::GuiTest
{
};

TEST_F (BareSkin, WithoutASessionContainerTheFocusChangesNothing)
{
    vsp::initialise();
    velqa::MediaFormatManager::getInstance();
    settings::SettingsManager store;
    {
        vmod::VModSettingsProvider provider;
        store.registerProvider (provider);
    }
    {
        velqa::BrelvoxSettingsProvider provider (0);
        store.registerProvider (provider);
    }
    control::ControlCenter centre;
    auto* desk = velqa::createSessionComponent (nullptr, store);

    juce::TemporaryFile skinFile (".xml");
    skinFile.getFile().replaceWithText ("<application><head><style><atA x='0' y='0' width='200' height='100'/>"
                                        "<atB x='210' y='0' width='200' height='100'/></style></head><body>"
                                        "<block id='playerA' class='atA'/><block id='playerB' class='atB'/></body></application>");
    juce::Component host;
    host.setBounds (20, 20, 420, 120);
    host.addToDesktop (0);
    host.setVisible (true);
    auto* layout = maquillage::LayoutManager::getInstance();
    layout->initialise (&host, nullptr, -1, -1, false, true);
    ASSERT_EQ (layout->load (skinFile.getFile().getFullPathName(), true, true, true), maquillage::skinBuilt);
    velqa::prepareSessionLayout();
    host.toFront (true);
    zindo::test::runMessageLoopFor (100);

    auto* deckB = layout->getComponentById ("playerB");
    ASSERT_NE (deckB, nullptr);
    deckB->grabKeyboardFocus();
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return deckB->hasKeyboardFocus (true); }, 3000));
    zindo::test::runMessageLoopFor (100);

    EXPECT_EQ (desk->getFocusedView().kind, velqa::SessionComponent::ViewKind::deck) << "deck B is the focused view";
    EXPECT_EQ (desk->getActiveDeck(), 0) << "but the active deck stays A";
    EXPECT_EQ (desk->getDeckView (1)->getFocusState(), 0);

    velqa::deleteSessionComponent();
    host.removeFromDesktop();
}

} // namespace
