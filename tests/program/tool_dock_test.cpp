#include "control/ControlAction.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/Modifiers.h"
#include "program/ui/ToolDock.h"
#include "settings/PropertyValue.h"
#include "settings/SettingsManager.h"
#include "stuff/Rows.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestTrack.h"
#include "tracks/TrackPropertyIds.h"
#include "velqa/engine/media/MediaFormatManager.h"
#include "velqa/engine/player/PreviewPlayer.h"
#include "velqa/engine/player/TrackPreviewerAudioProcessor.h"
#include "velqa/krelix/Module.h"
#include "support/FakeKrelix.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using brelvox::ToolDock;

/** Rows of the test's own: tracks or other rows, in order. */
class ListRows : public stuff::Rows
{
public:
    explicit ListRows (std::vector<core::Ref<stuff::Row>> list) : rows (std::move (list)) {}
    stuff::NodeRows* getRootRows() override { return nullptr; }
    int getSize() const override { return static_cast<int> (rows.size()); }
    void getNames (juce::String& plural, juce::String& singular) const override { plural = "Tracks"; singular = "Track"; }
    stuff::Row* getRow (int position) const override
    {
        return position >= 0 && position < getSize() ? rows[static_cast<std::size_t> (position)].get() : nullptr;
    }
    lube::Index getIndex (lube::Id) const override { return {}; }
    stuff::Row* findRow (lube::Id) const override { return nullptr; }
    void fromRootSelection (const lube::IndexSelection&, lube::IndexSelection&) const override {}
    void toRootSelection (const lube::IndexSelection&, lube::IndexSelection&) const override {}
    lube::Columns& getColumns() override { return columns; }
    void fillColumns (lube::Columns&) override {}

private:
    std::vector<core::Ref<stuff::Row>> rows;
    lube::Columns columns;
};

class ToolDockTest : public zindo::test::GuiTest
{
protected:
    ToolDockTest()
    {
        velqa::MediaFormatManager::getInstance();
        store.registerProvider (provider);
        engine.prepareToPlay (44100.0, 512);
        dock = std::make_unique<ToolDock> (&player);
        krelix::Module::getInstance()->setTrackText ({}, {}, {}, 2);
    }

    ~ToolDockTest() override
    {
        dock.reset();
        engine.close();
        store.unregisterProvider (provider);
    }

    static core::Ref<stuff::Row> track (std::uint64_t id, const char* artist, const char* name, double seconds)
    {
        auto* t = new zindo::test::TestTrack (id);
        t->setValue (tracks::TrackPropertyIds::artist, lube::Value (juce::String (artist)));
        t->setValue (tracks::TrackPropertyIds::name, lube::Value (juce::String (name)));
        t->setValue (tracks::TrackPropertyIds::duration, lube::Value (seconds));
        return core::Ref<stuff::Row> (t);
    }

    void select (std::vector<core::Ref<stuff::Row>> rows)
    {
        dock->selectedRowsInput.setValue (core::Ref<stuff::Rows> (new ListRows (std::move (rows))));
    }

    /** Waits until the notifier sent count titles. */
    bool waitForTitles (int count)
    {
        return zindo::test::runMessageLoopUntil ([&] { return dock->getActiveTrackNotifier().getNumSent() >= count; }, 30000);
    }

    /** The tablet's text of the active track. */
    juce::String title() { return krelix::Module::getInstance()->getTrackText (2); }

    velqa::BrelvoxSettingsProvider provider { 0 };
    settings::SettingsManager store;
    velqa::TrackPreviewerAudioProcessor engine;
    velqa::PreviewPlayer player { &engine, &store };
    std::unique_ptr<ToolDock> dock;
};

TEST_F (ToolDockTest, TheTrackerControlsAreRegisteredInTheirOrder)
{
    const struct
    {
        int id;
        const char* name;
        const char* displayName;
    } expected[] = {
        { 45, "InfoDisplay", "Display Info" },   { 46, "PreviewOnOff", "Preview ON/OFF" }, { 47, "PreviewGain", "Preview Gain" },
        { 49, "PreviewSeek", "Preview Seek" },   { 48, "PreviewState", "PreviewState" },
    };

    ASSERT_EQ (dock->getNumControls(), 5);

    for (int i = 0; i < 5; ++i)
    {
        control::ControlDescription description;
        ASSERT_TRUE (dock->getControlDescription (i, description));
        EXPECT_EQ (description.address.getFamily(), 4);
        EXPECT_EQ (description.address.getInstance(), 1);
        EXPECT_EQ (description.address.getControl(), expected[i].id) << i;
        EXPECT_EQ (description.name, expected[i].name) << i;
        EXPECT_EQ (description.description, expected[i].displayName) << i;
    }

    std::uint8_t family = 0, instance = 0;
    juce::String owner;
    dock->getOwnerInfo (family, instance, owner);
    EXPECT_EQ (owner, "Tracks Rack");
}

TEST_F (ToolDockTest, PreviewSeekMovesThePreviewAndStoresThePosition)
{
    using control::ControlAction;
    const control::ControlAddress seek (control::ControlAddress::tracker, 1, ToolDock::previewSeekControl);
    const control::Modifiers none;
    ASSERT_TRUE (dock->perform (control::ControlCommand (seek, ControlAction (ControlAction::setNormal, control::ControlValue::makeNormal (0.5))),
                                none));
    EXPECT_DOUBLE_EQ (engine.getPosition(), 0.5);
    EXPECT_DOUBLE_EQ (dock->getPreviewPosition(), 0.5);
    EXPECT_DOUBLE_EQ (store.getProperty (velqa::PreviewPlayer::previewPositionKey).getDouble(), 0.5);

    dock->setPreviewGain (0.25);
    EXPECT_NEAR (dock->getPreviewGain(), 0.25, 1e-6);
}

TEST_F (ToolDockTest, InfoDisplayClicksTheInformationButton)
{
    const control::ControlAddress info (control::ControlAddress::tracker, 1, ToolDock::infoDisplayControl);
    ASSERT_FALSE (dock->getInfoPane().isVisible());
    ASSERT_TRUE (dock->perform (control::ControlCommand (info, control::ControlAction::getTrigger()), control::Modifiers()));
    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return dock->getInfoPane().isVisible(); }));
    EXPECT_TRUE (dock->getInfoButton().getToggleState());
}

TEST_F (ToolDockTest, TheRemoteHearsOnlyTheFirstSelectedTrackAndEmptyTextsForOtherRows)
{
    zindo::test::TabletSession tablet (*krelix::Module::getInstance());
    tablet.fake.clearLog();
    select ({ track (1, "Artist One", "Song One", 200.0), track (2, "Artist Two", "Song Two", 100.0) });
    ASSERT_TRUE (waitForTitles (1));
    auto sends = tablet.drainedSends();
    ASSERT_EQ (sends.size(), 1);
    EXPECT_TRUE (sends[0].startsWith ("sendMidiSysexTitle [Artist One \\n Song One : ")) << sends[0];
    EXPECT_TRUE (sends[0].endsWith ("] 2")) << "the active track's slot";
    EXPECT_FALSE (sends[0].endsWith (": ] 2")) << "with its duration";

    // A row that is no track (an empty place of the list).
    tablet.fake.clearLog();
    select ({ core::Ref<stuff::Row> (nullptr) });
    ASSERT_TRUE (waitForTitles (2));
    EXPECT_EQ (tablet.drainedSends(), juce::StringArray ("sendMidiSysexTitle [] 2"));
}

TEST_F (ToolDockTest, QuickSelectionChangesSendOneUpdate)
{
    // Five changes well within the wait: the timer restarts on each. A busy machine may keep
    // this thread from the loop past the wait: the count is looked at only when every change
    // came within the wait of the one before (each time is taken before the change, so the
    // gaps are never short).
    bool changesWithinTheWait = true;
    double changedAt = 0.0;
    for (int i = 1; i <= 5; ++i)
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        changesWithinTheWait = changesWithinTheWait && (i == 1 || now - changedAt < brelvox::ActiveTrackKrelixNotifier::delayMs - 5);
        changedAt = now;
        select ({ track (static_cast<std::uint64_t> (i), "Artist", ("Song " + juce::String (i)).toRawUTF8(), 60.0) });
        zindo::test::runMessageLoopFor (10);
    }

    ASSERT_TRUE (waitForTitles (1));
    ASSERT_TRUE (zindo::test::runMessageLoopUntil ([&] { return title().contains (" \n Song 5 : "); }, 30000)) << title();
    zindo::test::runMessageLoopFor (600);
    if (changesWithinTheWait)
        EXPECT_EQ (dock->getActiveTrackNotifier().getNumSent(), 1);
    EXPECT_TRUE (title().contains (" \n Song 5 : "));
}

TEST_F (ToolDockTest, TheNotifierIsTheProgramsOneWhileTheDockLives)
{
    EXPECT_EQ (brelvox::ActiveTrackKrelixNotifier::getInstance(), &dock->getActiveTrackNotifier());
    dock.reset();
    EXPECT_EQ (brelvox::ActiveTrackKrelixNotifier::getInstance(), nullptr);
}

} // namespace
