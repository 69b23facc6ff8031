#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace vmod_test
{

/** Keeps JUCE's GUI side up for the whole test program, as the program keeps it for its run:
    objects deleted at shutdown (the status factory, the drag-and-drop pool) go only when the
    last test is done, not with the first fixture that shuts JUCE down. */
class JuceForTheRun : public testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

/** Registered once for the whole program by including this header. */
inline testing::Environment* const juceForTheRun = testing::AddGlobalTestEnvironment (new JuceForTheRun());

} // namespace vmod_test
