#include "KeyboardFixture.h"
#include "control/Controller.h"
#include "control/ControllerFactory.h"
#include "control/PresetInstance.h"
#include "support/MessageLoop.h"

namespace
{

using namespace zindo::test;

class KeyboardMappingSetTest : public KeyboardFixture
{
protected:
    KeyboardEventMappingSet set { &centre, testPresets() };

    juce::StringArray writtenKeys()
    {
        juce::StringArray keysWritten;
        const auto written = set.writeXml (&aliases);
        for (const auto* m : written->getChildWithTagNameIterator ("mapping"))
            keysWritten.add (m->getChildByName ("keyboard")->getStringAttribute ("keys"));
        return keysWritten;
    }

    static std::unique_ptr<juce::XmlElement> document (const juce::String& text)
    {
        return juce::parseXML (text);
    }
};

TEST_F (KeyboardMappingSetTest, WritesMappingsByAscendingKeyIdentifierUnmodifiedFirst)
{
    const char* order[] = { "ctrl + F", "shift + tab", "alt + cursor left", "return", "tab", "ctrl + shift + S", "shift + C" };
    for (const auto* k : order)
        set.addMapping (mappingOf (key (k), current (TestDeckPanel::loopIn)), parametersOf ("Trigger Button"), -1);

    EXPECT_EQ (writtenKeys(), juce::StringArray ({ "tab", "return", "shift + tab", "shift + C", "ctrl + F", "ctrl + shift + S",
                                                   "alt + cursor left" }));
}

TEST_F (KeyboardMappingSetTest, WrittenFormNamesOnlyNamedMappingsAndReadsBackTheSame)
{
    set.addMapping (mappingOf (key ("J"), current (TestDeckPanel::autoLoop)), parametersOf ("Inc.-Dec. Button"), -1);
    set.addMapping (mappingOf (key ("K"), current (TestDeckPanel::autoLoop)), parametersOf ("Inc.-Dec. Button"), -1);
    set.setMappingName (mappingOf (key ("K"), current (TestDeckPanel::autoLoop)), 1, "Loop up");

    const auto named = set.writeXml (&aliases);
    const auto* j = named->getChildElement (0);
    const auto* k = named->getChildElement (1);
    EXPECT_FALSE (j->hasAttribute ("name"));
    EXPECT_EQ (k->getStringAttribute ("name"), "Loop up");
    EXPECT_EQ (k->getStringAttribute ("control"), "fam(Player)[@].AutoLoopSelect");
    EXPECT_EQ (k->getChildByName ("preset")->getStringAttribute ("name"), "Inc.-Dec. Button");

    // Reading twice gives the same set: the second reading starts from nothing.
    // A control without alias is written in its canonical form, which reads back.
    const ControlAddress cueOfA (ControlAddress::player, 1, TestDeckPanel::cue);
    set.addMapping (mappingOf (key ("C"), cueOfA), parametersOf ("Holder Button"), -1);
    const auto first = set.writeXml (&aliases);
    EXPECT_EQ (first->getChildElement (0)->getStringAttribute ("control"), cueOfA.toString());

    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE (set.readXml (*first, &aliases));
        EXPECT_EQ (set.countMappings (makeMapping (current (TestDeckPanel::autoLoop))), 2);
        EXPECT_EQ (set.countMappings (makeMapping (cueOfA)), 1);
        EXPECT_TRUE (set.writeXml (&aliases)->isEquivalentTo (first.get(), false)) << pass;
    }
}

TEST_F (KeyboardMappingSetTest, UnknownControlsStayPendingAreWrittenBackAndResolveLater)
{
    const auto input = document (R"(<input-mappings>
        <mapping name="Search" control="fam(Tracker).FocusSpotlight"><keyboard keys="ctrl + F"/>
          <preset name="Trigger Button"><parameters><parameter object="metronom" key="Repeat Time" value="0"/></parameters></preset>
        </mapping>
        <mapping control="fam(Player)[@].Cue"><keyboard keys="C"/>
          <preset name="Holder Button"><parameters><parameter object="invert" key="on" value="off"/></parameters></preset>
        </mapping>
        <mapping control="fam(Old).Gone"><keyboard keys="B"/><preset name="Trigger Button"><parameters/></preset></mapping>
        <mapping control="fam(Player)[@].Cue"><keyboard keys="Q"/><preset name="No Such Button"><parameters/></preset></mapping>
        <mapping control="fam(Player)[@].Cue"><keyboard keys="W"/></mapping>
        <mapping control="fam(Player)[@].Cue"><keyboard keys=""/><preset name="Holder Button"><parameters/></preset></mapping>
      </input-mappings>)");

    // An old text the program no longer knows resolves to no address: kept like an unknown one.
    aliases.registerAlias ("fam(Old).Gone", ControlAddress());

    ASSERT_TRUE (set.readXml (*input, &aliases));
    ASSERT_TRUE (set.readXml (*input, &aliases)) << "a second reading replaces the first";
    EXPECT_EQ (set.getCircuit().getNumMappings(), 1) << "only C is usable now";
    ASSERT_EQ (set.getCircuit().getPending().size(), 2u);
    EXPECT_EQ (set.getCircuit().getPending()[0].state, -1);

    // An edit's write-back keeps the pending mapping as it was read.
    set.addMapping (mappingOf (key ("tab"), current (TestDeckPanel::loopIn)), parametersOf ("Trigger Button"), -1);
    auto written = set.writeXml (&aliases);
    EXPECT_EQ (writtenKeys(), juce::StringArray ({ "tab", "B", "C", "ctrl + F" })) << "pending entries sort in by key";
    const auto* kept = written->getChildElement (3);
    EXPECT_TRUE (kept->isEquivalentTo (input->getChildElement (0), false)) << kept->toString();

    addTracker();
    set.resolvePending (7, &aliases);
    EXPECT_EQ (set.getCircuit().getPending()[0].state, 7);
    EXPECT_EQ (set.getMappingName (makeMapping (tracker.address), 0), "Search");

    keys.setModifiers (juce::ModifierKeys::ctrlModifier);
    keys.press ('F');
    set.handleEvent (key ("ctrl + F"));
    EXPECT_EQ (tracker.focused, 1);
    EXPECT_EQ (writtenKeys(), juce::StringArray ({ "tab", "B", "C", "ctrl + F" })) << "written once, as a mapping";

    set.clear();
    EXPECT_TRUE (set.getCircuit().getPending().empty());
}

TEST_F (KeyboardMappingSetTest, AKeyBelongsToOneControlAndIndexedRemovalFollowsTheKeyOrder)
{
    const auto loop = current (TestDeckPanel::autoLoop), cue = current (TestDeckPanel::cue);
    set.addMapping (mappingOf (key ("J"), loop), parametersOf ("Inc.-Dec. Button"), -1);
    set.addMapping (mappingOf (key ("K"), loop), parametersOf ("Inc.-Dec. Button"), -1);
    set.addMapping (mappingOf (key ("L"), loop), parametersOf ("Inc.-Dec. Button"), 0);

    EventMapping out;
    ASSERT_TRUE (set.getMapping (makeMapping (loop), 0, out));
    EXPECT_EQ (out.getFirstEvent().getEventId(), key ("L").getEventId()) << "inserted at index 0";

    // Mapping K to Cue takes it away from the loop control.
    set.addMapping (mappingOf (key ("K"), cue), parametersOf ("Holder Button"), -1);
    EXPECT_EQ (set.countMappings (makeMapping (loop)), 2);
    EXPECT_EQ (set.countMappings (makeMapping (cue)), 1);

    std::vector<EventMapping> conflicts;
    std::vector<int> indices;
    ASSERT_TRUE (set.findConflicts (key ("J"), conflicts, indices));
    EXPECT_EQ (indices, std::vector<int> ({ 1 }));
    EXPECT_EQ (conflicts[0].getFirstCommand().getAddress(), loop);

    set.removeMapping (makeMapping (loop), -1);
    ASSERT_TRUE (set.getMapping (makeMapping (loop), -1, out));
    EXPECT_EQ (out.getFirstEvent().getEventId(), key ("L").getEventId()) << "index -1 removed the last key, J";

    set.removeMapping (makeMapping (loop), 5);
    EXPECT_EQ (set.countMappings (makeMapping (loop)), 1) << "an index past the keys does nothing";
}

TEST_F (KeyboardMappingSetTest, SettingAnotherPresetKeepsKeyCommandAndName)
{
    const auto play = current (TestDeckPanel::playPause);
    set.addMapping (mappingOf (key ("P"), play), parametersOf ("Holder Button"), -1);
    set.setMappingName (makeMapping (play), 0, "Play");

    set.setPreset (mappingOf (key ("P"), play), 0, parametersOf ("Toggler Button"));
    mapping::PresetParameters now;
    ASSERT_TRUE (set.getPresetParameters (makeMapping (play), 0, now));
    EXPECT_EQ (now.getPresetName(), "Toggler Button");
    EXPECT_EQ (set.getMappingName (makeMapping (play), 0), "Play");

    keys.press ('P');
    set.handleEvent (key ("P"));
    keys.release ('P');
    set.handleEvent (key ("P"));
    EXPECT_TRUE (deckA.playing) << "toggled on the press, kept on the release: the new circuit acts";

    set.setPreset (mappingOf (key ("Z"), play), 0, parametersOf ("Holder Button"));
    ASSERT_TRUE (set.getPresetParameters (makeMapping (play), 0, now));
    EXPECT_EQ (now.getPresetName(), "Toggler Button") << "a key without a mapping changes nothing";
    EXPECT_EQ (set.countMappings (makeMapping (play)), 1);

    // The same preset again takes only the new values.
    auto inverted = parametersOf ("Toggler Button");
    inverted.getObjectValues ("invert")["on"] = "on";
    set.setPreset (mappingOf (key ("P"), play), 0, inverted);
    ASSERT_TRUE (set.getPresetParameters (makeMapping (play), 0, now));
    EXPECT_EQ (now, inverted);
    keys.press ('P');
    set.handleEvent (key ("P"));
    keys.release ('P');
    set.handleEvent (key ("P"));
    EXPECT_FALSE (deckA.playing) << "inverted, the release toggles";
}

TEST_F (KeyboardMappingSetTest, EveryChangeTellsTheListeners)
{
    struct Counter final : EventMappingSetListener
    {
        void mappingSetChanged (EventMappingSet*) override { ++count; }
        int count = 0;
    } counter;
    set.addListener (&counter);

    const auto cue = current (TestDeckPanel::cue);
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "add", [&] { set.addMapping (mappingOf (key ("C"), cue), parametersOf ("Holder Button"), -1); } },
        { "set preset", [&] { set.setPreset (mappingOf (key ("C"), cue), 0, parametersOf ("Toggler Button")); } },
        { "name", [&] { set.setMappingName (makeMapping (cue), 0, "Cue"); } },
        { "remove by key", [&] { set.removeMappingsOf (key ("C")); } },
        { "add again", [&] { set.addMapping (mappingOf (key ("C"), cue), parametersOf ("Holder Button"), -1); } },
        { "remove", [&] { set.removeMapping (makeMapping (cue), 0); } },
        { "clear", [&] { set.clear(); } },
        { "read", [&] { set.readXml (juce::XmlElement ("input-mappings"), &aliases); } },
    };

    for (const auto& [what, change] : changes)
    {
        const int before = counter.count;
        change();
        EXPECT_EQ (counter.count, before + 1) << what;
    }
    set.removeListener (&counter);
}

TEST_F (KeyboardMappingSetTest, CanMapRefusesModifiers)
{
    EXPECT_TRUE (set.canMap (makeMapping (current (TestDeckPanel::cue))));
    EXPECT_FALSE (set.canMap (makeMapping (ControlAddress::makeModifier (1))));
}

//==============================================================================
class KeyboardControllerMappingTest : public KeyboardFixture
{
protected:
    core::Ref<KeyboardControllerMapping> mapping { new KeyboardControllerMapping (&centre, &aliases, testPresets()) };
};

TEST_F (KeyboardControllerMappingTest, ReadingIsNoEditAndABurstOfEditsIsSavedOnceASecondLater)
{
    const auto folder = juce::File::createTempFile ("keyboards");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("1.mappings");
    ASSERT_TRUE (file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<main><version major="1" minor="0"/><controller kind="keyboard"><id ID="5"/><properties Model="Mine"/><icon/>
<mappings><input-mappings><mapping control="fam(Player)[@].Cue"><keyboard keys="C"/>
<preset name="Holder Button"><parameters><parameter object="invert" key="on" value="off"/></parameters></preset></mapping>
</input-mappings><output-mappings/></mappings></controller></main>)"));
    const auto before = file.getLastModificationTime();

    auto controller = ControllerFactory::openCustomController (file, 0, false);
    ASSERT_NE (controller, nullptr);
    mapping->setController (controller.get());
    runMessageLoopFor (50);
    EXPECT_FALSE (controller->getDocument().hasChangedSinceSaved());
    EXPECT_FALSE (controller->getDocument().isSavePending());

    auto& set = mapping->getKeyboardSet();
    for (const auto* k : { "1", "2", "3" })
        set.addMapping (mappingOf (key (k), current (TestDeckPanel::loopIn)), parametersOf ("Trigger Button"), -1);
    runMessageLoopFor (10);
    EXPECT_TRUE (controller->getDocument().isSavePending());

    clock.advance (999);
    EXPECT_EQ (file.getLastModificationTime(), before);
    clock.advance (2);
    const auto saved = juce::parseXML (file);
    ASSERT_NE (saved, nullptr);
    auto* input = saved->getChildByName ("controller")->getChildByName ("mappings")->getChildByName ("input-mappings");
    EXPECT_EQ (input->getNumChildElements(), 4);

    // The pool feeds the set: holding C holds the cue.
    press (mapping->getPool(), "C");
    EXPECT_TRUE (deckA.cueing);
    release (mapping->getPool(), "C");
    EXPECT_FALSE (deckA.cueing);

    mapping->setController (nullptr);
    controller = nullptr;
    folder.deleteRecursively();
}

} // namespace
