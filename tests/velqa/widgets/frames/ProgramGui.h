#pragma once

#include "core/DisplaySession.h"
#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace zindo::test
{

/** Keeps the GUI side up for the whole test program: the refresh managers are program-wide and,
    once deleted at shutdown, never come back, so they must not go with the first suite. */
class ProgramGuiEnvironment : public ::testing::Environment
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

inline ::testing::Environment* const programGuiEnvironment = ::testing::AddGlobalTestEnvironment (new ProgramGuiEnvironment());

} // namespace zindo::test
