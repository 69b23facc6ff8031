#pragma once

#include "core/DisplaySession.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zindo::test
{

/** A fixture base that keeps JUCE's GUI side up for each test suite deriving from it: the
    display session opened, then the GUI initialised before the suite's first test and shut
    after its last. Without a display the test program ends at once with an error: a failed
    suite set-up would only have its tests reported as skipped. Header only. */
class GuiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (! core::openDisplaySession())
        {
            std::fprintf (stderr, "no X display: this test program needs DISPLAY in its zindo_test() (or xvfb-run)\n");
            std::exit (1);
        }
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite() { gui.reset(); }

private:
    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

} // namespace zindo::test
