#include "PresetFixture.h"

#include "core/OutsideXml.h"
#include "mapped/Plugin.h"
#include "midi/JogPresets.h"
#include "midi/MidiEvent.h"

#include <set>

namespace
{

using namespace zindo::test;

juce::String valueOf (const mapping::PresetParameters& parameters, const juce::String& object, const juce::String& key)
{
    const auto entry = parameters.getValues().find (object);

    if (entry == parameters.getValues().end())
        return "<no " + object + ">";

    const auto value = entry->second.find (key);
    return value != entry->second.end() ? value->second : "<no " + object + "/" + key + ">";
}

TEST_F (PresetTest, TheRegistryHoldsThePresetsOfTheTable)
{
    const auto table = juce::StringArray::fromLines (
        juce::File (ZINDO_PRESETS_DIR).getChildFile ("registry.tsv").loadFileAsString().trimEnd());
    std::vector<juce::StringArray> rows;

    for (const auto& line : table)
        if (! line.startsWith ("#") && ! line.startsWith ("id\t"))
            rows.push_back (juce::StringArray::fromTokens (line, "\t", ""));

    ASSERT_EQ (rows.size(), 44u);
    ASSERT_EQ (presets().getCount(), 44u);

    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto preset = presets().getAt (i);
        ASSERT_NE (preset, nullptr);
        const auto& name = row[1];
        EXPECT_EQ (preset->getName(), name) << "position " << i;
        EXPECT_EQ ((int) preset->getId().getValue(), row[0].getIntValue()) << name;
        EXPECT_EQ (presets().getByKey (name), preset);
        EXPECT_EQ (presets().getById (preset->getId()), preset);
        EXPECT_EQ (preset->getEventKind(), row[2].getIntValue()) << name;
        EXPECT_EQ (preset->getValueKind(), row[3].getIntValue()) << name;
        EXPECT_EQ (preset->isSequencePreset(), row[4] == "yes") << name;
        EXPECT_EQ (preset->getNumEvents(), row[5].getIntValue()) << name;

        juce::StringArray events;

        for (int e = 0; e < preset->getNumEvents(); ++e)
            events.add (preset->getEventName (e));

        EXPECT_EQ (events.joinIntoString ("|"), row[6]) << name;
        EXPECT_EQ (preset->getEventName (preset->getNumEvents()), "") << name;
        EXPECT_EQ (preset->getNumOptions(), row[7].getIntValue()) << name;
        EXPECT_EQ (preset->createOptionEditor (preset->getNumOptions()), nullptr) << name;
    }

    // The keyboard presets take the identifiers between.
    const auto& keyboard = velqa::getKeyboardPresetRegistry();
    ASSERT_EQ (keyboard.getCount(), 8u);

    for (std::size_t i = 0; i < keyboard.getCount(); ++i)
        EXPECT_EQ ((int) keyboard.getAt (i)->getId().getValue(), 26 + (int) i);
}

// Every template, replayed into an engine of the chip plug-in: each object, port text and wire
// is taken; the names the mappings reach are there, of the right classes; what the preset saves
// reaches inputs that exist and take the values.
TEST_F (PresetTest, EveryTemplateBuildsAsItsMappingsExpect)
{
    auto& plugin = mapped::getPlugin();

    for (std::size_t i = 0; i < presets().getCount(); ++i)
    {
        const auto preset = presets().getAt (i);
        const auto name = preset->getName();
        const auto document = core::readXml (preset->getGraphDocument());
        ASSERT_TRUE (document) << name;
        EXPECT_EQ (document.root->getStringAttribute ("plugin"), "mapped");

        std::unique_ptr<mapped::Engine, std::function<void (mapped::Engine*)>> engine (
            static_cast<mapped::Engine*> (plugin.createEngine()), [&] (mapped::Engine* e) { plugin.destroyEngine (e); });
        std::map<juce::String, std::int64_t> ids;

        for (const auto* object : document.root->getChildByName ("objects")->getChildWithTagNameIterator ("object"))
        {
            const auto id = object->getIntAttribute ("id");
            const auto objectName = object->getStringAttribute ("name");
            EXPECT_TRUE (ids.emplace (objectName, id).second) << name << ": " << objectName << " twice";
            ASSERT_TRUE (engine->createObject (object->getStringAttribute ("classname"), id)) << name << ": " << objectName;

            for (const auto* port : object->getChildWithTagNameIterator ("port"))
                EXPECT_TRUE (engine->setPortValue (id, port->getStringAttribute ("name"), port->getStringAttribute ("value"), false))
                    << name << ": " << objectName << "." << port->getStringAttribute ("name");
        }

        for (const auto* wire : document.root->getChildByName ("flow-connections")->getChildWithTagNameIterator ("connection"))
            EXPECT_TRUE (engine->connect (wire->getIntAttribute ("source-object-id"), wire->getStringAttribute ("source-name"),
                                          wire->getIntAttribute ("destination-object-id"),
                                          wire->getStringAttribute ("destination-name")))
                << name << ": wire " << wire->getIntAttribute ("id");

        const auto classOf = [&] (const juce::String& objectName) {
            const auto it = ids.find (objectName);
            return it != ids.end() ? engine->getObjectClassName (it->second) : juce::String ("<none>");
        };

        for (int e = 0; e < std::max (1, preset->getNumEvents()); ++e)
            EXPECT_EQ (classOf ("event-" + juce::String (e)), "MidiEventSource") << name;

        EXPECT_EQ (classOf ("command"), "CommandSink") << name;
        EXPECT_NE (classOf ("action-0"), "<none>") << name;

        const auto saved = freshParameters (*preset);

        for (const auto& [object, keyValues] : saved.getValues())
        {
            ASSERT_EQ (ids.count (object), 1u) << name << " saves " << object;

            for (const auto& [key, value] : keyValues)
            {
                EXPECT_NE (engine->getObjectChip (ids[object])->findInput (key), nullptr) << name << ": " << object << "/" << key;
                EXPECT_TRUE (engine->setPortValue (ids[object], key, value, false))
                    << name << ": " << object << "/" << key << " = " << value;
            }
        }
    }
}

TEST_F (PresetTest, OptionsReadBackAsTheyWereSaved)
{
    for (std::size_t i = 0; i < presets().getCount(); ++i)
    {
        const auto preset = presets().getAt (i);
        auto saved = freshParameters (*preset);

        preset->deleteOptionEditors();
        preset->loadOptions (saved);
        mapping::PresetParameters again;
        preset->makePresetParameters (again);
        EXPECT_EQ (again.createXml()->toString(), saved.createXml()->toString()) << preset->getName();
    }
}

TEST_F (PresetTest, NewEditorsSaveTheDefaultsOfTheirPresets)
{
    struct Golden
    {
        const char* preset;
        const char* object;
        const char* key;
        const char* value;
    };

    const Golden goldens[] = {
        { "Direct Integer Button (as Note)", "dispatch", "interpretCCasNote", "on" },
        { "Direct Integer Button", "dispatch", "interpretCCasNote", "off" },
        { "Direct Integer Button", "action-0", "integer", "1" },
        { "Modifier Holder Button (as Note)", "modifier-value", "incoming", "1" },
        { "Normal Dec. Button", "sub-normal", "on", "on" },
        { "Normal Dec. Button", "use-polar", "on", "off" },
        { "Normal Dec. Button", "sub-normal-action", "normal", "1" },
        { "Normal Inc. Button", "sub-normal", "on", "off" },
        { "Normal Inc. Button", "add-normal-action", "normal", "1" },
        { "Polar Inc.-Dec. Button", "use-polar", "on", "on" },
        { "Polar Inc.-Dec. Trigger", "polar-action", "polar", "1" },
        { "Inc.-Dec. Integer Fader/Knob", "map", "forwardIntegerRange", "1 64" },
        { "Inc.-Dec. Integer Fader/Knob", "map", "backwardIntegerRange", "-1 -64" },
        { "Inc.-Dec. Integer Fader/Knob", "map", "forwardNormalRange", "0 0.496062992" },
        { "Inc.-Dec. Integer Fader/Knob", "map", "backwardNormalRange", "0.503937008 1" },
        { "Inc.-Dec. Integer Fader/Knob", "step", "factor", "1" },
        { "Inc.-Dec. Normal Fader/Knob", "step", "factor", "0.01" },
        { "Inc.-Dec. Normal Fader/Knob", "invert", "on", "off" },
        { "Integer Map Fader/Knob", "map", "forwardIntegerRange", "-100 100" },
        { "Integer Map Fader/Knob", "map", "backwardNormalRange", "0 0" },
        { "Relative Integer Fader/Knob", "sensitivity-gate", "gateValue", "0" },
        { "Pitch Wheel", "timeout", "Repeat Time", "100" },
        { "Pitch Wheel", "map", "negativeNormalRange", "0 0.5" },
        { "Direct Fader/Knob", "action-0", "action", "SetNormalTakeOver" },
        { "Direct Fader/Knob", "dispatch", "centerCCandPWvalueRange", "64 64" },
        { "Direct Fader/Knob", "dispatch", "useCenteredCCandPW", "off" },
        { "Trigger Button", "metronom", "Repeat Time", "0" },
        { "Inc.-Dec. Button", "metronom", "Repeat Time", "0" },
        { "Direct Normal Button", "action-0", "normal", "0.01" },
        { "Basic", "jog", "Move till Stop", "on" },
        { "Position", "jog", "Move till Stop", "on" },
        { "Touch Position", "jog", "Move till Stop", "off" },
        { "Touch", "jog", "Pitch Bend when No Touch", "off" },
        { "Basic", "jog", "Ticks Per Turn", "300" },
        { "Basic", "stop timer", "Repeat Time", "100" },
        { "Position", "jog", "Ms Per Tick", "1" },
        { "Basic", "jog", "Forward Tick Increment Range", "1 127" },
        { "Basic", "jog", "Backward Tick Increment Range", "-1 -127" },
        { "Basic", "jog", "Forward Value Range", "0 16383" },
        { "Bidirectional Touch", "jog", "Backward Value Range", "0 16383" },
        { "Touch Alt.", "jog", "Sensitivity", "1" },
        { "Touch Position", "jog", "Sensitivity", "1" },
        { "Touch Position", "jog", "Pitch Bend when No Touch", "off" },
        { "Bidirectional Touch", "jog", "Pitch Bend when No Touch", "off" },
        { "Bidirectional Touch", "stop timer", "Repeat Time", "100" },
    };

    for (const auto& golden : goldens)
        EXPECT_EQ (valueOf (freshParameters (*preset (golden.preset)), golden.object, golden.key), golden.value)
            << golden.preset << ": " << golden.object << "/" << golden.key;

    // Every jog preset overrides the template's period and null value; the tick presets keep
    // 1800 ms a turn.
    for (std::size_t i = 0; i < presets().getCount(); ++i)
    {
        const auto jog = presets().getAt (i);

        if (jog->isSequencePreset())
        {
            const auto saved = freshParameters (*jog);
            EXPECT_EQ (valueOf (saved, "jog", "Built-in Period"), "0") << jog->getName();
            EXPECT_EQ (valueOf (saved, "jog", "Has Null Value"), "off") << jog->getName();

            if (dynamic_cast<midi::JogPreset*> (jog.get())->isTickPreset())
            {
                EXPECT_EQ (valueOf (saved, "jog", "Ms Per Turn"), "1800") << jog->getName();
            }
        }
    }

    // The "(as Note)" entry is never read back.
    auto twin = preset ("Direct Integer Button (as Note)");
    auto saved = freshParameters (*twin);
    saved.getObjectValues ("dispatch")["interpretCCasNote"] = "off";
    twin->loadOptions (saved);
    mapping::PresetParameters again;
    twin->makePresetParameters (again);
    EXPECT_EQ (valueOf (again, "dispatch", "interpretCCasNote"), "on");
}

TEST_F (PresetTest, RangesTranslateBetweenEditorsAndParameters)
{
    // Inc.-Dec. faders: output ranges follow the input ranges' widths, in either order.
    auto incDec = preset ("Inc.-Dec. Integer Fader/Knob");
    freshParameters (*incDec);
    dynamic_cast<mapping::Value2OptionEditorBase*> (incDec->getOptionEditor (1))->setRange (63, 1);
    mapping::PresetParameters reversed;
    incDec->makePresetParameters (reversed);
    EXPECT_EQ (valueOf (reversed, "map", "forwardIntegerRange"), "1 63");

    // Loaded normals become 7-bit values, halves to even; a set without "step" loads STEP 1.
    mapping::PresetParameters stored (incDec.get());
    stored.getObjectValues ("map") = { { "forwardNormalRange", mapping::pintext::writeNumber (63.5 / 127.0) + " 0.1" },
                                       { "backwardNormalRange", "1" },
                                       { "forwardIntegerRange", "5" } };
    incDec->getOptionEditor (2)->loadOptions ({ { "factor", "9" } });
    incDec->loadOptions (stored);
    EXPECT_EQ (incDec->getOptionEditor (1)->getValues()["forwardNormalRange"], "64 13");
    EXPECT_EQ (incDec->getOptionEditor (0)->getValues()["backwardNormalRange"], "127 0") << "a missing end reads as 0";
    EXPECT_EQ (incDec->getOptionEditor (2)->getValues()["factor"], "1");
    stored.getObjectValues ("step")["factor"] = "7";
    incDec->loadOptions (stored);
    EXPECT_EQ (incDec->getOptionEditor (2)->getValues()["factor"], "7");

    // The normal twin reads its STEP (stored as hundredths) and INVERT back.
    auto normalIncDec = preset ("Inc.-Dec. Normal Fader/Knob");
    auto normalStored = freshParameters (*normalIncDec);
    normalStored.getObjectValues ("step")["factor"] = "0.25";
    normalStored.getObjectValues ("invert")["on"] = "on";
    normalIncDec->deleteOptionEditors();
    normalIncDec->loadOptions (normalStored);
    EXPECT_EQ (normalIncDec->getOptionEditor (2)->getValues()["factor"], "0.25");
    EXPECT_EQ (normalIncDec->getOptionEditor (3)->getValues()["on"], "on");

    // Relative knob: SENSITIVITY is saved as the gate's threshold and read back from it.
    auto relative = preset ("Relative Integer Fader/Knob");
    freshParameters (*relative);
    dynamic_cast<mapping::ValueOptionEditor*> (relative->getOptionEditor (1))->setShownValue (0.5);
    mapping::PresetParameters half;
    relative->makePresetParameters (half);
    EXPECT_EQ (valueOf (half, "sensitivity-gate", "gateValue"), "50");
    EXPECT_EQ (valueOf (half, "sensitivity-gate", "value"), "<no sensitivity-gate/value>");
    half.getObjectValues ("sensitivity-gate") = { { "gateValue", "30" }, { "flushValue", "4" } };
    half.getObjectValues ("invert")["on"] = "on";
    relative->loadOptions (half);
    EXPECT_NEAR (dynamic_cast<mapping::ValueOptionEditor*> (relative->getOptionEditor (1))->getShownValue(), 0.7, 1e-9);
    EXPECT_EQ (relative->getOptionEditor (0)->getValues()["flushValue"], "4");
    EXPECT_EQ (relative->getOptionEditor (2)->getValues()["on"], "on");

    // Jog value ranges give the tick ranges.
    auto basic = preset ("Basic");
    freshParameters (*basic);
    dynamic_cast<mapping::Value2OptionEditorBase*> (basic->getOptionEditor (1))->setRange (65, 127);
    dynamic_cast<mapping::Value2OptionEditorBase*> (basic->getOptionEditor (0))->setRange (0, 63);
    mapping::PresetParameters jog;
    basic->makePresetParameters (jog);
    EXPECT_EQ (valueOf (jog, "jog", "Forward Tick Increment Range"), "1 63");
    EXPECT_EQ (valueOf (jog, "jog", "Backward Tick Increment Range"), "-1 -64");
}

TEST_F (PresetTest, EditorsThatDependOnOthersFollowThem)
{
    // Direct Fader/Knob: CENTER-VALUES only with CENTER; a set without the action takes over.
    auto fader = preset ("Direct Fader/Knob");
    fader->deleteOptionEditors();
    auto& centre = *dynamic_cast<mapping::LogicOptionEditor*> (fader->getOptionEditor (1));
    auto* values = fader->getOptionEditor (2);
    EXPECT_FALSE (values->isEnabled());
    centre.getToggle().getButton().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (values->isEnabled()) << "at once";

    auto& takeOver = *dynamic_cast<mapping::TakeOverOptionEditor*> (fader->getOptionEditor (3));
    takeOver.getToggle().getButton().setToggleState (false, juce::dontSendNotification);
    mapping::PresetParameters withoutAction (fader.get());
    withoutAction.getObjectValues ("dispatch") = { { "useCenteredCCandPW", "off" } };
    fader->loadOptions (withoutAction);
    EXPECT_TRUE (takeOver.getToggle().getState());
    EXPECT_FALSE (values->isEnabled());

    // Touch presets: with FREE SPIN? off, STOP TIMER is disabled but still saved.
    for (const auto* name : { "Touch", "Touch Alt.", "Bidirectional Touch", "Touch Position" })
    {
        auto touch = preset (name);
        const auto saved = freshParameters (*touch);
        mapping::MappingOptionEditor* stop = nullptr;
        mapping::LogicOptionEditor* spin = nullptr;

        for (int option = 0; option < touch->getNumOptions(); ++option)
        {
            auto* editor = touch->getOptionEditor (option);

            if (editor->getValues().count ("Repeat Time") != 0)
                stop = editor;
            else if (editor->getValues().count ("Move till Stop") != 0)
                spin = dynamic_cast<mapping::LogicOptionEditor*> (editor);
        }

        ASSERT_TRUE (stop != nullptr && spin != nullptr) << name;
        EXPECT_FALSE (stop->isEnabled()) << name;
        EXPECT_EQ (valueOf (saved, "stop timer", "Repeat Time"), "100") << name;
        spin->getToggle().getButton().setToggleState (true, juce::sendNotificationSync);
        EXPECT_TRUE (stop->isEnabled()) << name;

        // A set without the bend key loads it off; the rule runs at the end of loading.
        auto fromFile = saved;
        fromFile.getObjectValues ("jog").erase ("Pitch Bend when No Touch");
        fromFile.getObjectValues ("jog")["Move till Stop"] = "off";
        touch->loadOptions (fromFile);
        EXPECT_FALSE (stop->isEnabled()) << name;
    }

    // Basic keeps its stop timer enabled and always saves "Move till Stop" on.
    auto basic = preset ("Basic");
    freshParameters (*basic);
    EXPECT_TRUE (basic->getOptionEditor (4)->isEnabled());
}

TEST_F (PresetTest, LearnOffersThePresetsOfTheEventAndTheControl)
{
    struct Offer
    {
        juce::MidiMessage event;
        int outputKind;
        juce::StringArray offered;
    };

    const auto programChange = juce::MidiMessage::programChange (1, 5);
    const auto note = noteOn (0x3c);
    const auto cc = controller (7, 64);
    const auto pitchWheel = juce::MidiMessage::pitchWheel (1, 8192);

    const Offer offers[] = {
        { programChange, midi::triggerOutput, { "Trigger" } },
        { note, midi::triggerOutput, { "Trigger Button", "Trigger Note" } },
        { cc, midi::triggerOutput, { "Trigger Fader/Knob" } },
        { note, midi::logicOutput, { "Holder Button", "Toggler Button" } },
        { cc, midi::logicOutput, { "Logic Fader/Knob", "Holder Fader/Knob", "Toggler Fader/Knob" } },
        { note, midi::normalOutput, { "Direct Normal Button", "Normal Inc. Button", "Normal Dec. Button", "Normal Inc. Trigger", "Normal Dec. Trigger" } },
        { cc, midi::normalOutput, { "Direct Fader/Knob", "Inc.-Dec. Normal Fader/Knob" } },
        { pitchWheel, midi::normalOutput, { "Direct Fader/Knob", "Inc.-Dec. Normal Fader/Knob" } },
        { note, midi::polarOutput, { "Polar Inc.-Dec. Button", "Polar Inc.-Dec. Trigger" } },
        { cc, midi::polarOutput, { "Pitch Wheel", "Polar Wheel" } },
        { note, midi::integerOutput, { "Inc.-Dec. Button", "Direct Integer Button", "Inc.-Dec. Integer Trigger", "Direct Integer Trigger" } },
        { cc, midi::integerOutput, { "Inc.-Dec. Integer Fader/Knob", "Relative Integer Fader/Knob", "Inc.-Dec. Button (as Note)", "Direct Integer Button (as Note)", "Integer Map Fader/Knob" } },
        { note, midi::modifierOutput, { "Inc.-Dec. Modifier Button", "Direct Modifier Button", "Modifier Holder Button", "Modifier Toggler Button" } },
        { cc, midi::modifierOutput, { "Inc.-Dec. Modifier Button (as Note)", "Direct Modifier Button (as Note)", "Modifier Holder Button (as Note)", "Modifier Toggler Button (as Note)" } },
        { juce::MidiMessage::aftertouchChange (1, 60, 10), midi::normalOutput, {} },
    };

    std::set<juce::String> everyOffer;
    const auto names = [] (const std::vector<mapping::MappingPreset*>& list) {
        juce::StringArray all;
        for (const auto* p : list)
            all.add (p->getName());
        return all;
    };

    for (const auto& offer : offers)
    {
        const auto offered = names (midi::presetsForEvent (presets(), learnt (offer.event), offer.outputKind));
        EXPECT_EQ (offered, offer.offered) << offer.event.getDescription() << " for kind " << offer.outputKind;

        for (const auto& name : offered)
            everyOffer.insert (name);
    }

    const juce::StringArray jogs { "Basic", "Bidirectional", "Position", "Touch", "Bidirectional Touch", "Touch Alt.", "Touch Position" };

    for (const auto* control : { "ScratchJog", "CdJog", "ComboJog" })
        EXPECT_EQ (names (midi::presetsForControl (presets(), control)), jogs) << control;

    for (const auto* control : { "scratchjog", "PlayPause", "Crossfader", "" })
        EXPECT_TRUE (midi::presetsForControl (presets(), control).empty()) << control;

    for (const auto& jog : jogs)
        everyOffer.insert (jog);

    EXPECT_EQ (everyOffer.size(), 44u) << "every preset is offered somewhere";
}

} // namespace
