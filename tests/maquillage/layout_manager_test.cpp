#include "maquillage/LayoutManager.h"

#include <gtest/gtest.h>

TEST (LayoutManager, TheProgramsManagerIsMadeOnceAndNotAgainAfterItsDeletion)
{
    auto* manager = maquillage::LayoutManager::getInstance();
    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (maquillage::LayoutManager::getInstance(), manager);
    EXPECT_EQ (manager->getGuiActionManager(), nullptr);

    // Without a script host a script runs nowhere and answers nothing.
    EXPECT_EQ (manager->executeScript ("showPanel('fx')"), "");
    EXPECT_EQ (manager->getExecutedScripts(), juce::StringArray ({ "showPanel('fx')" }));

    maquillage::LayoutManager::deleteInstance();
    EXPECT_EQ (maquillage::LayoutManager::getInstance(), nullptr);

    // Other managers may still be made directly.
    maquillage::LayoutManager own;
    EXPECT_TRUE (own.getExecutedScripts().isEmpty());
}
