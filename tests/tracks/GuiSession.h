#pragma once

#include "core/DisplaySession.h"
#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace tracks_test
{

/** Keeps JUCE's GUI side up for the whole test program: objects deleted at shutdown (the status
    factory, the reference key) go only when it ends. */
class GuiSession : public testing::Environment
{
public:
    void SetUp() override
    {
        zindo::test::requireDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

/** Registered once for the whole program by including this header. */
inline testing::Environment* const guiSession = testing::AddGlobalTestEnvironment (new GuiSession());

} // namespace tracks_test
