#include "maquillage/DataSourceRegistry.h"
#include "maquillage/VirtualDataSource.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace
{

using namespace maquillage;
using zindo::test::runMessageLoopFor;

/** Counts what a source tells it, by kind. */
struct RecordingListener : DataSourceListener
{
    void contentChanged (DataSourceBase*) override { ++content; }
    void selectionChanged (DataSourceBase*) override { ++selection; }
    void availabilityChanged (DataSourceBase*) override { ++availability; }
    void itemRemoved (DataSourceBase*, int index) override { removed.push_back (index); }

    int content = 0, selection = 0, availability = 0;
    std::vector<int> removed;
};

juce::PropertySet item (const juce::String& text, std::initializer_list<std::pair<const char*, bool>> flags = {})
{
    juce::PropertySet set;
    set.setValue (DataSource::defaultProperty, text);
    for (const auto& [name, value] : flags)
        set.setValue (name, value);
    return set;
}

void fill (DataSource& source, std::initializer_list<const char*> texts)
{
    for (const auto* text : texts)
        source.addItem (item (text), false);
}

class DataSourceTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (DataSourceTest, SelectionByBehaviour)
{
    DataSource single ("data://t/single", 0, 0);
    fill (single, { "a", "b", "c", "d", "e", "f" });

    EXPECT_TRUE (single.setSelected (3, true));
    EXPECT_TRUE (single.setSelected (5, true));
    EXPECT_EQ (single.getSelection(), (std::set<int> { 5 }));
    EXPECT_FALSE (single.setSelected (5, true));
    EXPECT_TRUE (single.setSelected (5, false));
    EXPECT_TRUE (single.getSelection().empty());
    EXPECT_FALSE (single.setSelected (6, true));

    single.setSelected (2, true);
    EXPECT_FALSE (single.setSelected (-1, true));
    EXPECT_TRUE (single.getSelection().empty());

    DataSource multiple ("data://t/multiple", 1, 0);
    fill (multiple, { "a", "b", "c" });
    multiple.setSelected (0, true);
    multiple.setSelected (2, true);
    EXPECT_EQ (multiple.getSelection(), (std::set<int> { 0, 2 }));
    EXPECT_TRUE (multiple.isMultipleSelection());

    // Marks: kept as a selection, announced as availability.
    DataSource marks ("data://t/marks", 2, 0);
    fill (marks, { "a", "b", "c" });
    RecordingListener listener;
    marks.addListener (&listener);
    EXPECT_TRUE (marks.setSelected (1, true));
    EXPECT_FALSE (marks.isSelected (1));
    EXPECT_EQ (marks.getFirstSelectedIndex(), 1);
    runMessageLoopFor (20);
    EXPECT_EQ (listener.availability, 1);
    EXPECT_EQ (listener.selection, 0);
}

TEST_F (DataSourceTest, Availability)
{
    struct Case { int behaviour; std::vector<bool> expected; };
    for (const auto& c : { Case { 0, { true, true, true, true, true } }, Case { 1, { false, true, true, true, false } },
                           Case { 2, { true, true, true, true, false } }, Case { 3, { true, true, false, true, true } } })
    {
        DataSource source ("data://t/a", 1, c.behaviour);
        fill (source, { "a", "b", "c", "d", "e" });
        source.setSelected (0, true);
        source.setSelected (4, true);
        source.setAvailable (2, false);

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (source.isAvailable (i), c.expected[(size_t) i]) << "behaviour " << c.behaviour << ", item " << i;
    }
}

TEST_F (DataSourceTest, ItemChangesKeepTheSelectionWhereItBelongs)
{
    DataSource source ("data://t/items", 0, 0);
    fill (source, { "a", "b", "c" });
    source.setSelected (2, true);
    source.removeItem (2);
    EXPECT_EQ (source.getSelection(), (std::set<int> { 1 }));

    DataSource guarded ("data://t/guarded", 0, 0);
    guarded.addItem (item ("a"));
    guarded.addItem (item ("b", { { DataSource::selectableProperty, false } }));
    guarded.addItem (item ("c"));
    guarded.setSelected (2, true);
    guarded.removeItem (2);
    EXPECT_TRUE (guarded.getSelection().empty());

    DataSource only ("data://t/only", 0, 0);
    fill (only, { "a" });
    only.setSelected (0, true);
    only.removeItem (0);
    EXPECT_TRUE (only.getSelection().empty());

    DataSource multiple ("data://t/insert", 1, 0);
    fill (multiple, { "a", "b", "c" });
    multiple.setSelected (0, true);
    multiple.setSelected (2, true);
    multiple.insertItem (item ("new"), 1);
    EXPECT_EQ (multiple.getSelection(), (std::set<int> { 0, 3 }));
    EXPECT_EQ (multiple.getItemText (1), "new");
    EXPECT_EQ (multiple.indexOfItem ("c"), 3);
    EXPECT_EQ (multiple.indexOfItem ("C"), -1);

    // Indices out of range are checked, and writing to their set changes nothing.
    EXPECT_EQ (multiple.getItemText (99), "");
    EXPECT_EQ (multiple.getItem (-1).getAllProperties().size(), 0);
    multiple.getItemProperties (42).setValue ("default", "ghost");
    EXPECT_EQ (multiple.getItemProperties (42).getAllProperties().size(), 0);
    EXPECT_FALSE (multiple.containsItem ("ghost"));
}

TEST_F (DataSourceTest, NotificationsArePostedOnceAndNeverFromTheChangingCall)
{
    DataSource source ("data://t/posts", 0, 0);
    RecordingListener listener;
    source.addListener (&listener);

    for (int i = 0; i < 5000; ++i)
        source.addItem (item (juce::String (i)), true);

    EXPECT_EQ (listener.content, 0);
    runMessageLoopFor (20);
    EXPECT_EQ (listener.content, 1);           // one pending message of a kind at a time

    source.setSelected (1, true);
    source.removeItem (1);
    EXPECT_EQ (listener.selection, 0);
    runMessageLoopFor (20);
    EXPECT_EQ (listener.selection, 1);
    EXPECT_EQ (listener.removed, std::vector<int> { 1 });

    RecordingListener now;
    source.addListener (&now, true);
    EXPECT_EQ (now.content, 1);
}

TEST_F (DataSourceTest, ListenersAndSourcesMayGoFirst)
{
    auto source = std::make_unique<DataSource> ("data://t/life", 0, 0);
    {
        RecordingListener shortLived;
        source->addListener (&shortLived);
        source->postContentChanged();
    }
    runMessageLoopFor (20);                   // the dead listener is not called
    EXPECT_EQ (source->getNumListeners(), 0u);

    RecordingListener listener;
    source->addListener (&listener);
    source->postContentChanged();
    source.reset();                            // a message in flight for a dead source delivers nothing
    runMessageLoopFor (20);
    EXPECT_EQ (listener.content, 0);
    EXPECT_EQ (listener.getDataSource(), nullptr);

    // A listener that leaves during a notification stops hearing at once, and is gone after it.
    DataSource shared ("data://t/shared", 0, 0);
    struct Leaver : RecordingListener
    {
        void contentChanged (DataSourceBase* s) override { ++content; s->removeListener (other); }
        RecordingListener* other = nullptr;
    };
    Leaver leaver;
    RecordingListener second;
    leaver.other = &second;
    shared.addListener (&leaver);
    shared.addListener (&second);
    shared.postContentChanged();
    runMessageLoopFor (20);
    EXPECT_EQ (second.content, 0);
    EXPECT_FALSE (shared.hasListener (&second));
}

TEST_F (DataSourceTest, ChangesPostedFromAnyThreadArriveOnTheMessageThreadInTheirOrder)
{
    // Kinds as the listener hears them, on which thread.
    struct OrderListener : DataSourceListener
    {
        void contentChanged (DataSourceBase*) override { heard ("content"); }
        void selectionChanged (DataSourceBase*) override { heard ("selection"); }
        void availabilityChanged (DataSourceBase*) override { heard ("availability"); }
        void itemRemoved (DataSourceBase*, int index) override { heard ("removed " + juce::String (index)); }

        void heard (const juce::String& what)
        {
            order.add (what);
            offThread = offThread || ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        }

        juce::StringArray order;
        bool offThread = false;
    };

    DataSource source ("data://t/order", 0, 0);
    OrderListener listener;
    source.addListener (&listener);

    // A render thread selects and removes; the second selection waits for the first.
    std::thread poster ([&]
    {
        source.postItemRemoved (3);
        source.postSelectionChanged();
        source.postContentChanged();
        source.postSelectionChanged();
        source.postItemRemoved (1);
    });
    poster.join();
    runMessageLoopFor (20);
    EXPECT_EQ (listener.order, juce::StringArray ({ "removed 3", "selection", "content", "removed 1" }));
    EXPECT_FALSE (listener.offThread);
}

TEST_F (DataSourceTest, StateKeepsTheSelectionAndTheUsersItems)
{
    DataSource source ("data://velqa/list", 0, 0);
    source.addItem (item ("built-in"), false);
    source.addItem (item ("mine", { { DataSource::userEditableProperty, true } }), false);
    source.setSelected (1, true, false);

    const auto state = source.saveState();
    const juce::String itemXml = propertySetToXmlText (source.getItem (1));
    const auto expected = "<dataSource uri=\"data://velqa/list\">"
                          "<availability availabilityBehaviour=\"0\"></availability>"
                          "<selection selectionBehaviour=\"0\"><item index=\"1\"><![CDATA["
                          + itemXml + "]]></item></selection>"
                          "<items><item><![CDATA[" + itemXml + "]]></item></items></dataSource>";
    EXPECT_EQ (state, expected);

    // The selection is restored before the items are added: index 1 names nothing yet.
    DataSource restored ("data://velqa/list", 0, 0);
    restored.addItem (item ("built-in"), false);
    restored.restoreState (state);
    EXPECT_EQ (restored.getNumItems(), 2);
    EXPECT_EQ (restored.getItemText (1), "mine");
    EXPECT_TRUE (restored.getSelection().empty());

    DataSource again ("data://velqa/list", 0, 0);
    fill (again, { "x", "y" });
    again.restoreState (state);
    EXPECT_EQ (again.getSelection(), (std::set<int> { 1 }));

    for (const auto* broken : { "", "not xml", "<dataSource" })
    {
        DataSource untouched ("data://velqa/list", 1, 3);
        untouched.restoreState (broken);
        EXPECT_EQ (untouched.getSelectionBehaviour(), 1);
        EXPECT_EQ (untouched.getNumItems(), 0);
    }
}

TEST_F (DataSourceTest, AVirtualSourceChainsItsChildren)
{
    DataSource first ("data://t/first", 0, 0);
    fill (first, { "a", "b" });
    DataSource second ("data://t/second", 0, 0);
    fill (second, { "c", "d", "e" });
    second.setHeaderText ("Second");

    VirtualDataSource chain ("data://t/first,data://t/second");
    chain.addSource (&first);
    chain.addSource (&second);

    EXPECT_EQ (chain.getNumItems(), 7);
    EXPECT_EQ (chain.getItemText (0, "default"), "---");
    EXPECT_EQ (chain.getItemText (3, "default"), ">>>Second");
    EXPECT_EQ (chain.getItemText (6, "default"), "e");
    EXPECT_EQ (chain.getItemText (9, "default"), "---");
    EXPECT_FALSE (chain.getItem (0).getBoolValue (DataSource::selectableProperty, true));

    EXPECT_TRUE (chain.setSelected (5, true));
    EXPECT_EQ (second.getSelection(), (std::set<int> { 1 }));
    EXPECT_EQ (chain.getSelection(), (std::set<int> { 5 }));
    EXPECT_TRUE (chain.isSelected (5));
    EXPECT_FALSE (chain.setSelected (3, true));
    EXPECT_EQ (chain.getFirstSelectedIndex(), 3);           // own entries are not counted here

    EXPECT_TRUE (chain.containsItem ("d"));
    EXPECT_EQ (chain.indexOfItem ("d"), 5);
    EXPECT_TRUE (chain.isMultipleSelection());

    chain.getItemProperties (-1).setValue ("default", "ghost");
    EXPECT_EQ (chain.getItemProperties (-1).getAllProperties().size(), 0);

    RecordingListener listener;
    chain.addListener (&listener);
    runMessageLoopFor (20);
    listener.content = 0;
    first.addItem (item ("late"));
    runMessageLoopFor (20);
    EXPECT_EQ (listener.content, 1);
    EXPECT_EQ (chain.getNumItems(), 8);
}

TEST_F (DataSourceTest, AVirtualSourceOutlivesAChild)
{
    auto child = std::make_unique<DataSource> ("data://t/child", 0, 0);
    fill (*child, { "a" });
    DataSource stays ("data://t/stays", 0, 0);
    fill (stays, { "b" });

    VirtualDataSource chain ("x");
    chain.addSource (child.get());
    chain.addSource (&stays);
    child.reset();

    EXPECT_EQ (chain.getNumSources(), 1);
    EXPECT_EQ (chain.getItemText (1, "default"), "b");
}

constexpr int stateKey = 0x7f00ff01;

TEST_F (DataSourceTest, RegistryHandsPendingListenersOverAndKeepsStates)
{
    DataSourceRegistry registry;

    RecordingListener first, second;
    auto* pending = registry.getDataSource ("data://player/waveformTypes");
    EXPECT_EQ (registry.getDataSource ("data://player/waveformTypes"), pending);
    pending->addListener (&first);
    pending->addListener (&second);

    auto waveforms = std::make_unique<DataSource> ("data://player/waveformTypes", 0, 0);
    fill (*waveforms, { "Scrolling", "Parallel" });
    ASSERT_TRUE (registry.registerDataSource (waveforms.get(), false));
    EXPECT_EQ (first.content, 1);
    EXPECT_EQ (second.content, 1);
    EXPECT_EQ (first.getDataSource(), waveforms.get());
    EXPECT_EQ (registry.getDataSource ("data://player/waveformTypes"), waveforms.get());

    DataSource duplicate ("data://player/waveformTypes", 0, 0);
    EXPECT_FALSE (registry.registerDataSource (&duplicate, false));

    // Saved states reach a persistent source on registration, and go to the setting.
    settings::SettingsManager manager;
    settings::SettingDescriptor descriptor (stateKey);
    descriptor.declareSimple ("Maquillage DataSources Settings", settings::PropertyValue (juce::String()));
    manager.addDescriptor (descriptor);
    registry.attachSettings (&manager, stateKey);

    DataSource saved ("data://velqa/decksLayout", 0, 0);
    fill (saved, { "Two decks", "Four decks" });
    saved.setSelected (1, true, false);
    saved.addItem (item ("Custom", { { DataSource::userEditableProperty, true } }), false);
    registry.getSavedStates().setValue (saved.getUri(), saved.saveState());
    registry.saveSettings();

    const auto text = manager.getProperty (stateKey).getString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName (DataSourceRegistry::settingsElementName));
    EXPECT_EQ (xml->getChildByName ("VALUE")->getStringAttribute ("name"), "data://velqa/decksLayout");

    DataSourceRegistry later;
    later.attachSettings (&manager, stateKey);
    auto fresh = std::make_unique<DataSource> ("data://velqa/decksLayout", 0, 0);
    fill (*fresh, { "Two decks", "Four decks" });
    fresh->setPersistent (true);
    ASSERT_TRUE (later.registerDataSource (fresh.release(), true));
    auto* restored = later.getDataSource ("data://velqa/decksLayout");
    EXPECT_EQ (restored->getSelection(), (std::set<int> { 1 }));
    EXPECT_EQ (restored->getItemText (2), "Custom");

    registry.unregisterDataSource (waveforms.get());
}

TEST_F (DataSourceTest, TheProgramsRegistryAndTheFontSource)
{
    auto* registry = DataSourceRegistry::getInstance();
    ASSERT_NE (registry, nullptr);
    EXPECT_EQ (DataSourceRegistry::getInstance(), registry);

    {
        DataSourceRegistrar registrar (*registry);
        auto* fonts = registry->getDataSource (DataSourceRegistrar::fontsUri);
        EXPECT_EQ (fonts, &registrar.getFontSource());
        EXPECT_EQ (fonts->getNumItems(), juce::Font::findAllTypefaceNames().size());
        EXPECT_GT (fonts->getNumItems(), 0);
        EXPECT_EQ (fonts->getSelection(), (std::set<int> { 0 }));
    }

    DataSourceRegistry::deleteInstance();
    EXPECT_EQ (DataSourceRegistry::getInstance(), nullptr);
}

} // namespace
