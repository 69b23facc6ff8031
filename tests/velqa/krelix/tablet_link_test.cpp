// The program's tablet remote with the shipped library, end to end: the Python fake tablet
// connects on loopback, the user allows it (through the question seam), it receives the whole
// state, plays, leaves, and the next tablet finds the module listening. Run inside a network
// namespace of its own (tablet_link_in_namespace.sh), since the library listens on every
// interface.

#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "support/FakeKrelix.h"
#include "support/MessageLoop.h"
#include "velqa/krelix/Module.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/KrelixSettings.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace
{

using Key = velqa::BrelvoxSettingsProvider::Key;
using zindo::test::runMessageLoopUntil;

struct TabletRun
{
    juce::ChildProcess process;
    bool start() { return process.start (juce::StringArray { ZINDO_PYTHON, ZINDO_FAKE_TABLET, "--items", "52" }); }

    /** Runs the message loop while the tablet runs; its output once it ended. */
    juce::String finish()
    {
        runMessageLoopUntil ([&] { return ! process.isRunning(); }, 20000);
        return process.readAllProcessOutput();
    }
};

TEST (TabletLink, AnAllowedTabletGetsTheStatePlaysAndTheNextOneFindsTheModuleListening)
{
    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider (0);
    store.registerProvider (provider);
    krelix::Module module;
    module.setLibraryFile (juce::File (ZINDO_KRELIX_LIBRARY));
    velqa::KrelixSettings group (store, &module);
    group.setApplyDelayMs (10);
    int questions = 0;
    stuff::setQuestionAsker ([&] (const stuff::Question&) { ++questions; return 1; });
    zindo::test::RecordingModuleListener heard;
    module.addListener (&heard);

    store.setProperty (Key::krelixEnabled, settings::PropertyValue (true));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return module.isLibraryLoaded(); }));

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        TabletRun tablet;
        ASSERT_TRUE (tablet.start());
        const auto output = tablet.finish();
        EXPECT_TRUE (output.contains ("tablet: accepted")) << output;
        EXPECT_TRUE (output.contains ("tablet: 52 items")) << output;
        EXPECT_TRUE (output.contains ("tablet: stopped")) << output;
        EXPECT_EQ (tablet.process.getExitCode(), 0u);
        EXPECT_EQ (questions, 1) << "asked the first time only: the id is stored";

        ASSERT_TRUE (runMessageLoopUntil ([&] { return heard.disconnections == round + 1; }, 5000));
        EXPECT_EQ (module.getTabletAddress(), "") << "forgotten with the tablet";
        const juce::ScopedLock sl (heard.lock);
        ASSERT_FALSE (heard.messages.empty());
        EXPECT_TRUE (heard.messages.back().isNoteOn()) << "the play message arrived";
    }

    EXPECT_EQ (heard.connections, 2);
    EXPECT_TRUE (module.isLibraryLoaded()) << "still listening";
    stuff::setQuestionAsker ({});
    module.removeListener (&heard);
}

} // namespace
