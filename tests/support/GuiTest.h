#pragma once

#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace zindo::test
{

/** A fixture base that keeps JUCE's GUI side up for each test suite deriving from it: the
    display session opened, then the GUI initialised before the suite's first test and shut
    after its last; without a display the test program ends with an error. Header only. */
class GuiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        requireDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite() { gui.reset(); }

private:
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

} // namespace zindo::test
