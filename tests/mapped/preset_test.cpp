#include "control/PresetInstance.h"
#include "mapped/PluginRegistry.h"
#include "mapping/LogicChips.h"
#include "support/FakeKeyState.h"
#include "support/FakeTimerSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace mapping;

// A held-button circuit: the key's press fires the action at once and starts the repeat, its
// release stops it.
const char* const triggerButtonGraph = R"(<graph plugin="mapped" name="Untitled">
  <objects>
    <object id="1" name="event" classname="KeyboardEventSource"/>
    <object id="2" name="press" classname="LogicOn"/>
    <object id="3" name="release" classname="LogicOff"/>
    <object id="4" name="metronom" classname="Metronom">
      <port name="Repeat Time" value="100"/>
      <port name="Repeat Acceleration" value="0"/>
    </object>
    <object id="5" name="action" classname="ActionTrigger"/>
    <object id="6" name="command" classname="CommandSink"/>
  </objects>
  <flow-connections>
    <connection id="1" source-object-id="1" source-name="output" destination-object-id="2" destination-name="input"/>
    <connection id="2" source-object-id="1" source-name="output" destination-object-id="3" destination-name="input"/>
    <connection id="3" source-object-id="2" source-name="output" destination-object-id="5" destination-name="input"/>
    <connection id="4" source-object-id="2" source-name="output" destination-object-id="4" destination-name="Start"/>
    <connection id="5" source-object-id="3" source-name="output" destination-object-id="4" destination-name="Stop"/>
    <connection id="6" source-object-id="4" source-name="Trigger" destination-object-id="5" destination-name="input"/>
    <connection id="7" source-object-id="5" source-name="output" destination-object-id="6" destination-name="input"/>
  </flow-connections>
</graph>)";

// Option 0 is AUTO-REPEAT on the metronome; the preset has no options 1 to 2 and a value
// option 3 that tests ask for.
class TestPreset final : public MappingPreset
{
public:
    TestPreset (const juce::String& name, lube::Id id, const juce::String& document = triggerButtonGraph)
        : MappingPreset (name, id, document)
    {
    }

    int getEventKind() const override { return 1; }
    int getValueKind() const override { return 0; }
    int getNumOptions() const override { return 4; }

    void saveOptions (PresetParameters& parameters) override
    {
        saveOption (0, "metronom", parameters);
        saveOption (3, "action", parameters);
    }

    void loadOptions (const PresetParameters& parameters) override
    {
        loadOption (0, "metronom", parameters);
        loadOption (3, "action", parameters);
    }

    std::unique_ptr<MappingOptionEditor> createOptionEditor (int option) override
    {
        ++created;

        if (option == 0)
            return std::make_unique<AutoRepeatOptionEditor>();

        if (option == 3)
            return std::make_unique<IntegerValueOptionEditor> ("STEP", "integer", 1, 16);

        return nullptr;
    }

    int created = 0;
};

struct Commands
{
    static void record (const control::ControlCommand& command, void* word)
    {
        static_cast<Commands*> (word)->received.push_back (command);
    }

    std::vector<control::ControlCommand> received;
};

class PresetTest : public ::testing::Test
{
protected:
    PresetTest() { mapped::publishPlugin(); }

    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::FakeTimerSource clock;
    zindo::test::FakeKeyState keys;
};

TEST_F (PresetTest, ParametersWriteObjectsAndKeysInTextOrder)
{
    PresetParameters parameters;
    parameters.setObjectValues ("metronom", { { "Start Time", "500" }, { "Repeat Time", "100" }, { "Repeat Acceleration", "0.1" } });
    parameters.setObjectValues ("action", { { "integer", "3" } });
    parameters.setObjectValues ("action", { { "integer", "9" } }); // an object present keeps its map
    parameters.setObjectValues ("empty", {});

    const auto xml = parameters.createXml();
    juce::StringArray written;

    for (const auto* p : xml->getChildIterator())
        written.add (p->getStringAttribute ("object") + "/" + p->getStringAttribute ("key") + "="
                     + p->getStringAttribute ("value"));

    EXPECT_EQ (written, (juce::StringArray { "action/integer=3", "metronom/Repeat Acceleration=0.1",
                                             "metronom/Repeat Time=100", "metronom/Start Time=500" }));
    EXPECT_TRUE (xml->getChildElement (0)->getAttributeName (0) == "object");
    EXPECT_TRUE (xml->getChildElement (0)->getAttributeName (2) == "value");
}

TEST_F (PresetTest, ReadingKeepsTheLaterValueAndTheKeysItDoesNotName)
{
    PresetParameters parameters;
    parameters.getObjectValues ("metronom")["Start Time"] = "500";

    juce::String error;
    ASSERT_TRUE (parameters.readXmlText (R"(<preset name="Trigger Button"><parameters>
        <parameter object="metronom" key="Repeat Time" value="100"/>
        <parameter object="metronom" key="Repeat Time" value="250"/>
      </parameters></preset>)", &error)) << error;

    EXPECT_EQ (parameters.getObjectValues ("metronom")["Repeat Time"], "250");
    EXPECT_EQ (parameters.getObjectValues ("metronom")["Start Time"], "500");
}

TEST_F (PresetTest, DamagedPresetsAreRefusedWithAReason)
{
    const auto presetWith = [] (int count)
    {
        juce::String text = "<preset><parameters>";

        for (int i = 0; i < count; ++i)
            text << "<parameter object=\"a\" key=\"k" << i << "\" value=\"1\"/>";

        return text + "</parameters></preset>";
    };

    const auto manyParameters = presetWith (PresetParameters::maximumParameters + 1);
    PresetParameters full;
    EXPECT_TRUE (full.readXmlText (presetWith (PresetParameters::maximumParameters)));
    EXPECT_EQ (full.getObjectValues ("a").size(), static_cast<std::size_t> (PresetParameters::maximumParameters));

    const std::pair<juce::String, juce::String> cases[] = {
        { "<preset><parameters><parameter", "could not be read" },
        { "<preset/>", "has no parameters" },
        { "<!DOCTYPE p [<!ENTITY x \"y\">]><preset><parameters/></preset>", "could not be read" },
        { manyParameters, "more than 4096" },
    };

    for (const auto& [text, reason] : cases)
    {
        PresetParameters parameters;
        juce::String error;
        EXPECT_FALSE (parameters.readXmlText (text, &error));
        EXPECT_TRUE (error.contains (reason)) << error;
        EXPECT_TRUE (parameters.getValues().empty());
    }
}

TEST_F (PresetTest, EqualityNeedsTheSamePresetIdentity)
{
    core::Ref<TestPreset> first (new TestPreset ("Trigger Button", 1));
    core::Ref<TestPreset> sameName (new TestPreset ("Trigger Button", 2));

    PresetParameters a (first.get()), b (first.get()), c (sameName.get());
    a.getObjectValues ("metronom")["Repeat Time"] = "0";
    b.getObjectValues ("metronom")["Repeat Time"] = "0";
    c.getObjectValues ("metronom")["Repeat Time"] = "0";

    EXPECT_TRUE (a == b);
    EXPECT_FALSE (a == c);
    b.getObjectValues ("metronom")["Repeat Time"] = "1";
    EXPECT_FALSE (a == b);
}

TEST_F (PresetTest, OptionEditorsAreCreatedOnDemandOnly)
{
    core::Ref<TestPreset> preset (new TestPreset ("Trigger Button", 1));

    ASSERT_NE (preset->getOptionEditor (3), nullptr);
    EXPECT_EQ (preset->created, 1);
    EXPECT_EQ (preset->getNumOptionEditorEntries(), 4);
    EXPECT_EQ (preset->getExistingOptionEditor (0), nullptr);
    EXPECT_EQ (preset->getExistingOptionEditor (9), nullptr);
    EXPECT_EQ (preset->getOptionEditor (3), preset->getExistingOptionEditor (3));
    EXPECT_EQ (preset->created, 1);

    // Only existing editors are saved: option 0 stays as the document has it.
    PresetParameters parameters;
    parameters.getObjectValues ("stale")["x"] = "1";
    preset->makePresetParameters (parameters);
    EXPECT_EQ (parameters.getPreset(), preset.get());
    EXPECT_FALSE (parameters.hasObject ("stale"));
    EXPECT_FALSE (parameters.hasObject ("metronom"));
    EXPECT_EQ (parameters.getObjectValues ("action")["integer"], "1");

    preset->deleteOptionEditors();
    EXPECT_EQ (preset->getNumOptionEditorEntries(), 0);
}

TEST_F (PresetTest, AKeyPressRunsTheCircuitToTheCallbackAndRepeatsWhileHeld)
{
    core::Ref<TestPreset> preset (new TestPreset ("Trigger Button", 1));
    PresetParameters parameters (preset.get());
    PresetInstance instance (parameters);
    ASSERT_TRUE (instance.hasGraph());

    const control::ControlCommand command (control::ControlAddress::makeApplication (12),
                                           control::ControlAction (control::ControlAction::trigger, 4));
    Commands commands;
    instance.setCommand (command);
    instance.connectCallback (&Commands::record, &commands);
    EXPECT_TRUE (instance.getCommand().equals (command));
    EXPECT_TRUE (commands.received.empty());

    const control::KeyboardEvent key (juce::KeyPress ('A'));
    auto* event = dynamic_cast<control::KeyboardEventSource*> (instance.getChip ("event"));
    ASSERT_NE (event, nullptr);
    keys.press ('A');
    event->setInputEvent (key);
    ASSERT_EQ (commands.received.size(), 1u);
    EXPECT_TRUE (commands.received[0].getAddress().equals (command.getAddress()));
    EXPECT_EQ (commands.received[0].getAction().getKind(), control::ControlAction::trigger);

    clock.advance (350); // repeats at 100, 200, 300
    keys.release ('A');
    event->setInputEvent (key);
    clock.advance (1000);
    EXPECT_EQ (commands.received.size(), 4u);

    instance.disconnectCallback();
    keys.press ('A');
    event->setInputEvent (key);
    EXPECT_EQ (commands.received.size(), 4u);
}

TEST_F (PresetTest, AutoRepeatSwitchedOffNeverStartsTheMetronome)
{
    core::Ref<TestPreset> preset (new TestPreset ("Trigger Button", 1));
    auto* editor = dynamic_cast<AutoRepeatOptionEditor*> (preset->getOptionEditor (0));
    ASSERT_NE (editor, nullptr);
    EXPECT_FALSE (editor->getToggle().getState());

    PresetParameters parameters;
    preset->makePresetParameters (parameters);
    EXPECT_EQ (parameters.getObjectValues ("metronom")["Repeat Time"], "0");
    EXPECT_EQ (parameters.getObjectValues ("metronom")["Start Time"], "500");
    EXPECT_EQ (parameters.getObjectValues ("metronom")["Repeat Acceleration"], "0.1");
    parameters.getObjectValues ("nowhere")["x"] = "1"; // an object the document lacks
    parameters.getObjectValues ("metronom")["no such pin"] = "1";

    PresetInstance instance (parameters);
    ASSERT_TRUE (instance.hasGraph());
    EXPECT_EQ (instance.getChip ("nowhere"), nullptr);
    Commands commands;
    instance.connectCallback (&Commands::record, &commands);

    keys.press ('A');
    static_cast<control::KeyboardEventSource*> (instance.getChip ("event"))->setInputEvent (control::KeyboardEvent (juce::KeyPress ('A')));
    clock.advance (5000);

    EXPECT_EQ (commands.received.size(), 1u);
    EXPECT_EQ (static_cast<Metronom*> (instance.getChip ("metronom"))->getPhase(), Metronom::stopped);

    // Loading the parameters back into the editor switches it off again.
    editor->getToggle().getButton().setToggleState (true, juce::dontSendNotification);
    preset->loadOptions (parameters);
    EXPECT_FALSE (editor->getToggle().getState());
}

TEST_F (PresetTest, AnUnreadableDocumentLeavesNoGraph)
{
    for (const auto* document : { "<graph plugin=\"other\"/>", "not xml", "" })
    {
        core::Ref<TestPreset> preset (new TestPreset ("Broken", 9, document));
        PresetParameters parameters (preset.get());
        parameters.getObjectValues ("action")["integer"] = "2";
        PresetInstance instance (parameters);

        EXPECT_FALSE (instance.hasGraph());
        EXPECT_EQ (instance.getChip ("action"), nullptr);
        EXPECT_EQ (instance.getPresetParameters().getPreset(), nullptr);
        instance.setCommand (control::ControlCommand());
        instance.connectCallback (&Commands::record, nullptr);
    }
}

} // namespace
