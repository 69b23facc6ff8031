#include "control/KeyboardPresets.h"
#include "control/PresetInstance.h"
#include "mapped/PluginRegistry.h"
#include "mapping/OptionEditors.h"
#include "support/FakeKeyState.h"
#include "support/FakeTimerSource.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

#include <gtest/gtest.h>

namespace
{

using namespace control;

struct Presets
{
    Presets()
    {
        int id = 1;
        for (auto* p : std::initializer_list<mapping::MappingPreset*> {
                 new TriggerButtonKeyboardPreset (id++), new HolderButtonKeyboardPreset (id++),
                 new TogglerButtonKeyboardPreset (id++), new IncDecKeyboardPreset (id++), new IncButtonKeyboardPreset (id++),
                 new DecButtonKeyboardPreset (id++), new DirectButtonKeyboardPreset (id++),
                 new DirectIntegerButtonKeyboardPreset (id++) })
            all.emplace_back (p);
    }

    std::vector<mapping::MappingPreset*> pointers() const
    {
        std::vector<mapping::MappingPreset*> result;
        for (auto& p : all)
            result.push_back (p.get());
        return result;
    }

    mapping::MappingPreset& named (const juce::String& name) const
    {
        for (auto& p : all)
            if (p->getName() == name)
                return *p;
        throw std::runtime_error ("no preset");
    }

    std::vector<core::Ref<mapping::MappingPreset>> all;
};

struct Commands
{
    static void record (const ControlCommand& command, void* word) { static_cast<Commands*> (word)->received.push_back (command); }
    std::vector<ControlCommand> received;
};

class KeyboardPresetTest : public ::testing::Test
{
protected:
    KeyboardPresetTest() { mapped::publishPlugin(); }

    juce::ScopedJuceInitialiser_GUI gui;
    zindo::test::FakeTimerSource clock;
    zindo::test::FakeKeyState keys;
    Presets presets;
};

TEST_F (KeyboardPresetTest, ListsOfferThePresetsThatSuitTheControl)
{
    const std::pair<int, juce::StringArray> cases[] = {
        { 1, { "Holder Button", "Toggler Button" } },
        { 2, { "Inc.-Dec. Button", "Direct Integer Button" } },
        { 3, { "Inc. Button", "Dec. Button", "Direct Button" } },
        { 0, { "Trigger Button" } },
        { 4, {} },
        { -1, {} },
    };

    for (const auto& [type, expected] : cases)
    {
        juce::StringArray names;
        for (auto* p : keyboardPresetsFor (type, presets.pointers()))
            names.add (p->getName());
        EXPECT_EQ (names, expected) << type;
    }
}

TEST_F (KeyboardPresetTest, FreshOptionsStoreTheirValues)
{
    mapping::PresetParameters direct;
    auto& directInteger = presets.named ("Direct Integer Button");
    directInteger.getOptionEditor (0);
    directInteger.makePresetParameters (direct);
    EXPECT_EQ (direct.getObjectValues ("action")["integer"], "1");

    auto& inc = presets.named ("Inc. Button");
    auto* value = inc.getOptionEditor (0);
    ASSERT_NE (value, nullptr);
    value->loadOptions ({ { "normal", "0.05" } });
    mapping::PresetParameters stepped;
    inc.makePresetParameters (stepped);
    EXPECT_EQ (stepped.getObjectValues ("action")["normal"], "0.05");
}

// Presses the key, holds it for the time, releases it: the commands the circuit sent.
std::vector<juce::String> hold (KeyboardPresetTest&, mapping::PresetParameters& parameters, zindo::test::FakeTimerSource& clock,
                                zindo::test::FakeKeyState& keys, double heldMs, std::vector<double>* times = nullptr)
{
    mapping::PresetInstance instance (parameters);
    EXPECT_TRUE (instance.hasGraph());
    instance.setCommand (ControlCommand (ControlAddress::makeApplication (12), ControlAction()));
    Commands commands;
    instance.connectCallback (&Commands::record, &commands);

    auto* event = dynamic_cast<KeyboardEventSource*> (instance.getChip ("event"));
    EXPECT_NE (event, nullptr);
    if (event == nullptr)
        return {};
    const KeyboardEvent key (juce::KeyPress ('A'));
    const double start = clock.now;
    size_t seen = 0;

    keys.press ('A');
    event->setInputEvent (key);
    for (double t = 0; t < heldMs; t += 1)
    {
        clock.advance (1);
        if (times != nullptr)
            for (; seen < commands.received.size(); ++seen)
                times->push_back (clock.now - start);
    }
    keys.release ('A');
    event->setInputEvent (key);
    clock.advance (2000);
    instance.disconnectCallback();

    std::vector<juce::String> actions;
    for (auto& c : commands.received)
        actions.push_back (juce::String (c.getAction().getKind()));
    return actions;
}

TEST_F (KeyboardPresetTest, TriggerButtonRepeatsOnlyWhenAsked)
{
    auto& trigger = presets.named ("Trigger Button");
    mapping::PresetParameters once (&trigger);
    once.getObjectValues ("metronom") = { { "Repeat Time", "0" }, { "Start Time", "500" }, { "Repeat Acceleration", "0" } };
    EXPECT_EQ (hold (*this, once, clock, keys, 3000).size(), 1u);

    mapping::PresetParameters repeating (&trigger);
    repeating.getObjectValues ("metronom") = { { "Repeat Time", "100" }, { "Start Time", "0" }, { "Repeat Acceleration", "0" } };
    std::vector<double> times;
    const auto fired = hold (*this, repeating, clock, keys, 350, &times);
    ASSERT_GE (times.size(), 2u);
    EXPECT_EQ (times[1], 100.0);
    EXPECT_EQ (fired.size(), 4u);   // the press, then 100, 200 and 300 ms
}

TEST_F (KeyboardPresetTest, LogicPresetsActOnPressOrRelease)
{
    // Value kinds of the commands sent: the holder follows the key, the toggler acts once.
    const struct
    {
        const char* preset;
        const char* invert;
        size_t commands;
    } cases[] = {
        { "Holder Button", "off", 2 },
        { "Holder Button", "on", 2 },
        { "Toggler Button", "off", 1 },
        { "Toggler Button", "on", 1 },
        { "Direct Button", nullptr, 1 },
        { "Direct Integer Button", nullptr, 1 },
    };

    for (const auto& c : cases)
    {
        mapping::PresetParameters parameters (&presets.named (c.preset));
        if (c.invert != nullptr)
            parameters.getObjectValues ("invert")["on"] = c.invert;
        EXPECT_EQ (hold (*this, parameters, clock, keys, 300).size(), c.commands) << c.preset << " " << (c.invert ? c.invert : "");
    }

    // The inverted toggler acts on the release, not on the press.
    mapping::PresetParameters inverted (&presets.named ("Toggler Button"));
    inverted.getObjectValues ("invert")["on"] = "on";
    std::vector<double> times;
    hold (*this, inverted, clock, keys, 300, &times);
    EXPECT_TRUE (times.empty());   // nothing while held
}

TEST_F (KeyboardPresetTest, RegistryHoldsTheEightInOrder)
{
    velqa::registerKeyboardPresets();
    velqa::registerKeyboardPresets();
    auto& registry = velqa::getKeyboardPresetRegistry();
    ASSERT_EQ (registry.getCount(), 8u);
    juce::StringArray names;
    for (std::size_t i = 0; i < registry.getCount(); ++i)
        names.add (registry.getAt (i)->getName());
    EXPECT_EQ (names, (juce::StringArray { "Trigger Button", "Holder Button", "Toggler Button", "Inc.-Dec. Button",
                                           "Inc. Button", "Dec. Button", "Direct Button", "Direct Integer Button" }));
    EXPECT_EQ (registry.getByKey ("Toggler Button"), registry.getAt (2));
    EXPECT_EQ (registry.getById (registry.getAt (5)->getId()), registry.getAt (5));
}

TEST_F (KeyboardPresetTest, EveryGraphBuilds)
{
    for (auto* preset : presets.pointers())
    {
        mapping::PresetParameters parameters (preset);
        mapping::PresetInstance instance (parameters);
        EXPECT_TRUE (instance.hasGraph()) << preset->getName();
        EXPECT_NE (instance.getChip ("command"), nullptr) << preset->getName();
    }
}

} // namespace
