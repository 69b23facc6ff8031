#include "SettingsTestSupport.h"

#include "core/DisplaySession.h"
#include "settings/IntPairPropertyValue.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "velqa/core/plugin/PluginSettingsManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace settings;
using settings::test::RecordingListener;
using settings::test::TableProvider;

namespace
{

// Counts what the settings file would hear: every scheduled write, and every queue run.
class CountingManager : public SettingsManager
{
public:
    void settingsModified() override { ++modifications; }

    void handleAsyncUpdate() override
    {
        ++queueRuns;
        SettingsManager::handleAsyncUpdate();
    }

    int modifications = 0;
    int queueRuns = 0;
};

struct SettingsManagerTest : ::testing::Test
{
    SettingsManagerTest()
    {
        core::openDisplaySession();

        provider.add (1, "flag", PropertyValue (false))
                .add (2, "count", PropertyValue (3))
                .add (3, "ratio", PropertyValue (0.1))
                .add (4, "title", PropertyValue ("Zindo"))
                .add (5, "size", PropertyValue (IntPairPropertyValue (1280, 720)));
        manager.registerProvider (provider);
        manager.addListener (&listener);
    }

    ~SettingsManagerTest() override { manager.removeListener (&listener); }

    void turn() { zindo::test::runMessageLoopFor (20); }

    template <class Function>
    void onWorker (Function&& function)
    {
        std::thread worker (std::forward<Function> (function));
        worker.join();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    TableProvider provider;
    CountingManager manager;
    RecordingListener listener;
};

} // namespace

TEST_F (SettingsManagerTest, RegistrationDeclaresEveryKeyAndHandsOverTheManager)
{
    EXPECT_EQ (manager.getNumProperties(), 5);
    EXPECT_EQ (provider.getManager(), &manager);
    EXPECT_EQ (manager.getProperty (4).getString(), "Zindo");
    EXPECT_EQ (manager.getDefault (2).getInt(), 3);
    EXPECT_EQ (manager.getDescriptor (3).getName(), "ratio");
    EXPECT_FALSE (manager.hasProperty (6));
    EXPECT_TRUE (listener.changes.empty());
}

TEST_F (SettingsManagerTest, ASetEqualToTheCurrentValueNotifiesNobodyAndSchedulesNoWrite)
{
    const double ratio = 0.1;

    struct Case
    {
        int key;
        PropertyValue equal;
        PropertyValue different;
    };

    const Case cases[] = {
        { 1, PropertyValue (false), PropertyValue (true) },
        { 2, PropertyValue (3), PropertyValue (4) },
        { 3, PropertyValue (ratio), PropertyValue (std::nextafter (ratio, 1.0)) },  // exactly
        { 4, PropertyValue ("Zindo"), PropertyValue ("zindo") },
        { 5, PropertyValue (IntPairPropertyValue (1280, 720)), PropertyValue (IntPairPropertyValue (720, 1280)) },
    };

    for (const auto& c : cases)
    {
        listener.changes.clear();
        manager.modifications = 0;

        manager.setProperty (c.key, c.equal);
        EXPECT_TRUE (listener.changes.empty()) << c.key;
        EXPECT_EQ (manager.modifications, 0) << c.key;

        manager.setProperty (c.key, c.different);
        ASSERT_EQ (listener.changes.size(), 1u) << c.key;
        EXPECT_EQ (listener.changes[0].key, c.key);
        EXPECT_EQ (listener.changes[0].text, c.different.toString());
        EXPECT_EQ (manager.modifications, 1) << c.key;
    }
}

TEST_F (SettingsManagerTest, ResettingGoesBackToTheDefaultAndIsSilentWhenThere)
{
    manager.resetProperty (2);
    EXPECT_TRUE (listener.changes.empty());

    manager.setProperty (2, PropertyValue (8));
    manager.resetProperty (2);
    EXPECT_EQ (manager.getProperty (2).getInt(), 3);
    EXPECT_EQ (listener.keys(), (std::vector<int> { 2, 2 }));

    manager.setProperty (2, PropertyValue (8));
    onWorker ([this] { manager.resetProperty (2); });
    EXPECT_EQ (manager.getProperty (2).getInt(), 8);
    turn();
    EXPECT_EQ (manager.getProperty (2).getInt(), 3);
}

TEST_F (SettingsManagerTest, TheFirstProviderToDeclareAKeyKeepsIt)
{
    TableProvider second;
    second.add (2, "count again", PropertyValue (99)).add (7, "extra", PropertyValue (7));
    manager.registerProvider (second);

    EXPECT_EQ (manager.getDescriptor (2).getName(), "count");
    EXPECT_EQ (manager.getProperty (2).getInt(), 3);
    EXPECT_EQ (manager.getProperty (7).getInt(), 7);

    // The surviving declaration is still listened to, and only once.
    manager.setProperty (2, PropertyValue (4));
    EXPECT_EQ (listener.keys(), std::vector<int> { 2 });

    manager.unregisterProvider (second);
    EXPECT_FALSE (manager.hasProperty (2));  // unregistering erases every key it lists
    EXPECT_FALSE (manager.hasProperty (7));
    EXPECT_TRUE (manager.hasProperty (1));
}

TEST_F (SettingsManagerTest, AWorkerThreadsSetWaitsForTheMessageThread)
{
    onWorker ([this]
    {
        manager.setProperty (2, PropertyValue (10));
        manager.setProperty (2, PropertyValue (11));
    });

    EXPECT_EQ (manager.getProperty (2).getInt(), 3);
    EXPECT_TRUE (listener.changes.empty());

    turn();
    EXPECT_EQ (manager.getProperty (2).getInt(), 11);
    ASSERT_EQ (listener.changes.size(), 2u);  // heard in the order made
    EXPECT_EQ (listener.changes[0].text, "10");
    EXPECT_EQ (listener.changes[1].text, "11");
}

TEST_F (SettingsManagerTest, AMessageThreadSetFirstAppliesTheQueue)
{
    onWorker ([this]
    {
        manager.setProperty (2, PropertyValue (10));
        manager.setProperty (4, PropertyValue ("from worker"));
    });

    manager.setProperty (2, PropertyValue (20));
    EXPECT_EQ (manager.getProperty (2).getInt(), 20);
    EXPECT_EQ (manager.getProperty (4).getString(), "from worker");
    ASSERT_EQ (listener.changes.size(), 3u);
    EXPECT_EQ (listener.changes[0].text, "10");
    EXPECT_EQ (listener.changes[1].text, "from worker");
    EXPECT_EQ (listener.changes[2].text, "20");

    turn();  // nothing left to apply
    EXPECT_EQ (manager.getProperty (2).getInt(), 20);
    EXPECT_EQ (listener.changes.size(), 3u);
}

TEST_F (SettingsManagerTest, ADeferredSetBehavesLikeASetFromAnotherThread)
{
    manager.setProperty (1, PropertyValue (true), true);
    EXPECT_FALSE (manager.getProperty (1).getBool());
    turn();
    EXPECT_TRUE (manager.getProperty (1).getBool());
}

TEST_F (SettingsManagerTest, TenThousandWorkerSetsAreAppliedInOrderInOneTurn)
{
    constexpr int sets = 10000;

    onWorker ([this]
    {
        for (int i = 0; i < sets; ++i)
            manager.setProperty (2, PropertyValue (100 + i));
    });

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([this] { return manager.queueRuns > 0; }));
    EXPECT_EQ (manager.queueRuns, 1);
    ASSERT_EQ (listener.changes.size(), static_cast<size_t> (sets));

    for (int i = 0; i < sets; ++i)
        ASSERT_EQ (listener.changes[static_cast<size_t> (i)].text, juce::String (100 + i));
}

TEST_F (SettingsManagerTest, SetsFromSeveralThreadsAllArriveAndEachThreadsOrderHolds)
{
    constexpr int perThread = 500;
    std::vector<std::thread> workers;

    for (int t = 0; t < 4; ++t)
        workers.emplace_back ([this, t]
        {
            for (int i = 0; i < perThread; ++i)
                manager.setProperty (4, PropertyValue (juce::String (t) + ":" + juce::String (i)));
        });

    for (auto& w : workers)
        w.join();

    turn();

    int next[4] = {};
    for (const auto& change : listener.changes)
    {
        const int t = change.text.upToFirstOccurrenceOf (":", false, false).getIntValue();
        ASSERT_EQ (change.text.fromFirstOccurrenceOf (":", false, false).getIntValue(), next[t]++);
    }

    for (int n : next)
        EXPECT_EQ (n, perThread);
}

TEST_F (SettingsManagerTest, SendAllSettingsReachesOneListenerNotifyAllReachesEvery)
{
    RecordingListener other;
    manager.addListener (&other);

    RecordingListener newcomer;
    manager.sendAllSettingsTo (newcomer);
    EXPECT_EQ (newcomer.keys(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_TRUE (listener.changes.empty());
    EXPECT_TRUE (other.changes.empty());

    manager.notifyAllSettings();
    EXPECT_EQ (listener.keys(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (other.keys(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (newcomer.changes.size(), 5u);

    manager.removeListener (&other);
}

TEST_F (SettingsManagerTest, KeysAreKeptInAscendingOrderWhateverTheDeclarationOrder)
{
    TableProvider unordered;
    unordered.add (0x30, "c", PropertyValue (1)).add (-4, "a", PropertyValue (1)).add (0x10, "b", PropertyValue (1));
    manager.registerProvider (unordered);

    RecordingListener all;
    manager.sendAllSettingsTo (all);
    EXPECT_EQ (all.keys(), (std::vector<int> { -4, 1, 2, 3, 4, 5, 0x10, 0x30 }));
}

TEST_F (SettingsManagerTest, TransientSettingsKeepTheirValueButAreNeitherWrittenNorRead)
{
    TableProvider hardware;
    hardware.add (10, [] (SettingDescriptor& d)
    {
        d.declare ("routingMode", PropertyValue (1), {}, "Audio", std::make_unique<DefaultPropertyEditor>(), 20);
        d.setPersistent (false);
    });
    manager.registerProvider (hardware);

    manager.setProperty (10, PropertyValue (2));
    EXPECT_EQ (manager.getProperty (10).getInt(), 2);

    juce::PropertySet set;
    manager.storeTo (set);
    EXPECT_FALSE (set.containsKey ("routingMode"));
    EXPECT_TRUE (set.containsKey ("count"));

    set.setValue ("routingMode", "5");
    manager.loadFrom (set);
    EXPECT_EQ (manager.getProperty (10).getInt(), 2);
}

TEST_F (SettingsManagerTest, ExternalControlSettingsAreReadButOnlyWrittenWhenSupported)
{
    TableProvider timecode;
    timecode.add (20, "Vinyl Type", PropertyValue (1), SettingsManager::externalControlGroup);
    manager.registerProvider (timecode);
    manager.setProperty (20, PropertyValue (2));

    juce::PropertySet set;
    manager.storeTo (set);
    EXPECT_FALSE (set.containsKey ("Vinyl Type"));

    set.setValue ("Vinyl Type", "4");
    manager.loadFrom (set);
    EXPECT_EQ (manager.getProperty (20).getInt(), 4);

    manager.setExternalControlSupported();
    manager.setProperty (20, PropertyValue (6));
    manager.storeTo (set);
    EXPECT_EQ (set.getValue ("Vinyl Type"), "6");
}

TEST_F (SettingsManagerTest, LoadingNotifiesEveryPersistentSettingAndAMissingEntryGivesTheDefault)
{
    manager.setProperty (2, PropertyValue (50));
    listener.changes.clear();
    manager.modifications = 0;

    juce::PropertySet set;
    set.setValue ("title", "Loaded");
    manager.loadFrom (set);

    EXPECT_EQ (manager.getProperty (2).getInt(), 3);
    EXPECT_EQ (manager.getProperty (4).getString(), "Loaded");
    EXPECT_EQ (listener.keys(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (manager.modifications, 5);
}

TEST_F (SettingsManagerTest, TheLanguageSettingFollowsTheLanguageOnlyWhenItsKeyIsSet)
{
    TableProvider program;
    program.add (static_cast<int> (0xff020080), "Language", PropertyValue (0));
    manager.registerProvider (program);
    const int key = static_cast<int> (0xff020080);

    manager.languageChanged (2);
    EXPECT_EQ (manager.getProperty (key).getInt(), 0);
    EXPECT_TRUE (listener.changes.empty());

    manager.setLanguageSettingKey (key);
    manager.languageChanged (2);
    EXPECT_EQ (manager.getProperty (key).getInt(), 2);
    manager.languageChanged (2);  // equal: the loop with the localisation ends here
    EXPECT_EQ (listener.keys(), std::vector<int> { key });

    onWorker ([this] { manager.languageChanged (3); });
    turn();
    EXPECT_EQ (manager.getProperty (key).getInt(), 3);
}

/** A group with a page of its own. */
struct PageGroup : SettingsGroup
{
    std::unique_ptr<juce::Component> createPage() override { return std::make_unique<juce::Component> ("Remote"); }
};

TEST_F (SettingsManagerTest, GroupsAreOwnedAndGiveTheirPages)
{
    EXPECT_FALSE (manager.hasRemoteSettings());
    EXPECT_EQ (manager.createRemotePage(), nullptr);

    manager.setRemoteSettings (std::make_unique<PageGroup>());
    manager.setPluginSettings (std::make_unique<PageGroup>());
    EXPECT_TRUE (manager.hasRemoteSettings());
    EXPECT_TRUE (manager.hasPluginSettings());
    EXPECT_NE (manager.createRemotePage(), nullptr);
    EXPECT_NE (manager.createPluginPage(), nullptr);

    // The base groups store nothing and have no pages.
    manager.setKeyboardSettings (std::make_unique<KeyboardSettings>());
    manager.setMidiSettings (std::make_unique<MidiSettings>(), 1);
    manager.setAudioSettings (std::make_unique<AudioSettings>());
    EXPECT_EQ (manager.createKeyboardPage(), nullptr);
    EXPECT_EQ (manager.createMidiPage(), nullptr);
    EXPECT_EQ (manager.createAudioPage(), nullptr);
}

TEST_F (SettingsManagerTest, ThePluginHostsOwnManagerMovesItsValuesThroughAPropertySet)
{
    velqa::PluginSettingsManager plugin;
    TableProvider pluginSettings;
    pluginSettings.add (1, "videoFps", PropertyValue (30));
    plugin.registerProvider (pluginSettings);
    plugin.setProperty (1, PropertyValue (60));

    juce::PropertySet set;
    plugin.storeTo (set);
    plugin.setProperty (1, PropertyValue (25));
    plugin.loadFrom (set);
    EXPECT_EQ (plugin.getProperty (1).getInt(), 60);
}

TEST_F (SettingsManagerTest, EnablingASettingTellsItsValuesListenersOnlyWhenTheFlagChanges)
{
    struct ValueWatch : settings::PropertyValueListener
    {
        void propertyValueChanged (PropertyValue*) override { ++changes; }
        void propertyEnablementChanged (PropertyValue* value) override { flags.push_back (value->isEnabled()); }
        int changes = 0;
        std::vector<bool> flags;
    };

    auto& value = manager.getProperty (2);
    ValueWatch watch;
    value.addListener (&watch);
    EXPECT_TRUE (value.isEnabled());

    manager.setPropertyEnabled (2, false);
    manager.setPropertyEnabled (2, false);
    EXPECT_FALSE (manager.getProperty (2).isEnabled());
    EXPECT_EQ (watch.flags, std::vector<bool> { false });
    EXPECT_EQ (manager.getProperty (2).getInt(), 3);   // the value itself is left alone
    EXPECT_FALSE (PropertyValue (manager.getProperty (2)).isEnabled());   // a copy keeps the flag

    manager.setPropertyEnabled (2, true);
    EXPECT_EQ (watch.flags, (std::vector<bool> { false, true }));
    value.removeListener (&watch);

    // The flag is not stored: no change of the setting, for the value's listeners, the
    // manager's own or the file.
    EXPECT_EQ (watch.changes, 0);
    EXPECT_TRUE (listener.changes.empty());
    EXPECT_EQ (manager.modifications, 0);

    // A key nothing declared gets an empty entry that holds the flag.
    manager.setPropertyEnabled (0x7777, false);
    ASSERT_TRUE (manager.hasProperty (0x7777));
    EXPECT_FALSE (manager.getProperty (0x7777).hasValue());
    EXPECT_FALSE (manager.getProperty (0x7777).isEnabled());
}
