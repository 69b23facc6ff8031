#pragma once

#include "core/DisplaySession.h"
#include "support/MessageLoop.h"
#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace vmod_test
{

/** Keeps JUCE's GUI side up for the whole test program, as the program keeps it for its run:
    objects deleted at shutdown (the status factory, the drag-and-drop pool) go only when the
    last test is done, not with the first fixture or suite that shuts JUCE down. */
class JuceForTheRun : public testing::Environment
{
public:
    /** withDisplay: the display session is opened first (a program whose tests show windows). */
    explicit JuceForTheRun (bool withDisplay) : display (withDisplay) {}

    void SetUp() override
    {
        if (display)
        {
            zindo::test::requireDisplay();
        }

        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        // A dialog a test left open is closed, and deleted, while its window still has the
        // message loop and the timers it needs; JUCE then shuts down with nothing on screen.
        if (auto* modals = juce::ModalComponentManager::getInstanceWithoutCreating())
            modals->cancelAllModalComponents();

        zindo::test::runMessageLoopFor (50);
        gui.reset();
    }

private:
    bool display;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};


} // namespace vmod_test
