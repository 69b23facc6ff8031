#include "PresetFixture.h"

#include "control/ControlAction.h"

namespace
{

using namespace zindo::test;
using A = control::ControlAction;

/** The parameters as a new mapping saves them, without the objects named: their template
    values stay. */
mapping::PresetParameters savedWithout (mapping::MappingPreset& preset, std::initializer_list<const char*> objects)
{
    const auto fresh = PresetTest::freshParameters (preset);
    mapping::PresetParameters kept (&preset);

    for (const auto& [object, keyValues] : fresh.getValues())
        if (std::none_of (objects.begin(), objects.end(), [&] (const char* o) { return object == o; }))
            kept.setObjectValues (object, keyValues);

    return kept;
}

std::vector<int> integers (const std::vector<Sent>& sent)
{
    std::vector<int> values;

    for (const auto& s : sent)
        values.push_back (s.operand().getInteger());

    return values;
}

std::vector<std::int32_t> kinds (const std::vector<Sent>& sent)
{
    std::vector<std::int32_t> all;

    for (const auto& s : sent)
        all.push_back (s.kind());

    return all;
}

TEST_F (PresetTest, HeldButtonsRepeatAtTheirTemplatesPace)
{
    struct Hold
    {
        const char* preset;
        double heldMs;
        std::vector<double> times;
    };

    // Inc.-Dec.: once, after 1000 ms, then every 12 ms. Trigger Button: after 1000 ms, then 10,
    // 5, 2 (2.5 to even), 1 ... Normal Inc.: 50 ms twice, then halving: 25, 12, 6, 3, 2, 1.
    const Hold holds[] = {
        { "Inc.-Dec. Button", 1100, { 0, 1000, 1012, 1024, 1036, 1048, 1060, 1072, 1084, 1096 } },
        { "Trigger Button", 1020, { 0, 1000, 1010, 1015, 1017, 1018, 1019, 1020 } },
        { "Normal Inc. Button", 150, { 0, 50, 100, 125, 137, 143, 146, 148, 149, 150 } },
    };

    for (const auto& hold : holds)
    {
        Mapped mapped (clock, savedWithout (*preset (hold.preset), { "metronom" }), { learnt (noteOn (0x3c)) });
        mapped.send (noteOn (0x3c));
        clock.advance (hold.heldMs);
        mapped.send (noteOff (0x3c));
        clock.advance (2000);
        EXPECT_EQ (mapped.takeTimes(), hold.times) << hold.preset;
    }

    // With AUTO-REPEAT off, as a new mapping saves it, a press acts once.
    Mapped once (clock, freshParameters (*preset ("Inc.-Dec. Button")), { learnt (noteOn (0x3c)) });
    once.send (noteOn (0x3c));
    clock.advance (3000);
    once.send (noteOff (0x3c));
    const auto sent = once.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].kind(), A::addInteger);
    EXPECT_EQ (sent[0].operand().getInteger(), 1);
    EXPECT_EQ (sent[0].command.getAddress(), control::ControlAddress (1, 1, 7)) << "the mapped control";
}

TEST_F (PresetTest, FadersMapTheirPositions)
{
    // Inc.-Dec. Integer, new options: 0 ... 63 onto 1 ... 64, 64 ... 127 onto -1 ... -64.
    Mapped incDec (clock, freshParameters (*preset ("Inc.-Dec. Integer Fader/Knob")), { learnt (controller (7, 0)) });
    for (const auto value : { 0, 63, 64, 127 })
        incDec.send (controller (7, value));
    const auto added = incDec.take();
    EXPECT_EQ (integers (added), (std::vector<int> { 1, 64, -1, -64 }));
    EXPECT_EQ (kinds (added), (std::vector<std::int32_t> (4, A::addInteger)));

    // Integer Map with Output "-100 100".
    Mapped map (clock, freshParameters (*preset ("Integer Map Fader/Knob")), { learnt (controller (7, 0)) });
    for (const auto value : { 0, 127, 64 })
        map.send (controller (7, value));
    const auto set = map.take();
    EXPECT_EQ (integers (set), (std::vector<int> { -100, 100, 1 }));
    EXPECT_EQ (kinds (set), (std::vector<std::int32_t> (3, A::setInteger)));

    // Toggler: only entering ON-RANGE toggles. Trigger with ON-THE-EDGE: only the entering
    // message triggers; without it every message inside does.
    struct Ranged
    {
        const char* preset;
        const char* edgeObject;
        const char* edge;
        int expected;
    };

    for (const auto& ranged : { Ranged { "Toggler Fader/Knob", nullptr, nullptr, 2 },
                                Ranged { "Trigger Fader/Knob", "on-the-edge", "on", 2 },
                                Ranged { "Trigger Fader/Knob", "on-the-edge", "off", 3 } })
    {
        auto parameters = savedWithout (*preset (ranged.preset), { "range", "on-the-edge" });
        parameters.setObjectValues ("range", { { "range begin", "0.5" }, { "range end", "1" } });
        if (ranged.edgeObject != nullptr)
            parameters.setObjectValues (ranged.edgeObject, { { "on", ranged.edge } });

        Mapped fader (clock, parameters, { learnt (controller (7, 0)) });
        for (const auto value : { 10, 80, 100, 20, 90 })
            fader.send (controller (7, value));
        const auto sent = fader.take();
        EXPECT_EQ ((int) sent.size(), ranged.expected) << ranged.preset << " " << (ranged.edge != nullptr ? ranged.edge : "");
        for (const auto& s : sent)
            EXPECT_EQ (s.kind(), juce::String (ranged.preset) == "Toggler Fader/Knob" ? A::toggleLogic : A::trigger);
    }
}

TEST_F (PresetTest, ThePitchWheelSpringsBackWhenItStopsSending)
{
    Mapped wheel (clock, freshParameters (*preset ("Pitch Wheel")), { learnt (juce::MidiMessage::pitchWheel (1, 8192)) });
    wheel.send (juce::MidiMessage::pitchWheel (1, 16383));
    clock.advance (90);
    wheel.send (juce::MidiMessage::pitchWheel (1, 12288));
    clock.advance (99);
    EXPECT_EQ (wheel.take().size(), 2u) << "one SetPolar per message, the return postponed";
    clock.advance (1);
    clock.advance (500);
    const auto back = wheel.take();
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (back[0].atMs, 190.0);
    EXPECT_EQ (back[0].kind(), A::setPolar);
    EXPECT_EQ (back[0].operand().getDouble(), 0.0);
}

TEST_F (PresetTest, TriggersFireOncePerMessageOfTheirKind)
{
    Mapped note (clock, freshParameters (*preset ("Trigger Note")), { learnt (noteOn (0x3c)) });
    note.send (noteOn (0x3c));
    note.send (noteOff (0x3c));
    EXPECT_EQ (kinds (note.take()), (std::vector<std::int32_t> { A::trigger, A::trigger })) << "press and release";

    Mapped program (clock, freshParameters (*preset ("Trigger")), { learnt (juce::MidiMessage::programChange (1, 5)) });
    program.send (juce::MidiMessage::programChange (1, 5));
    EXPECT_EQ (kinds (program.take()), (std::vector<std::int32_t> { A::trigger }));
}

TEST_F (PresetTest, ModifierButtonsSetTheirValueAndZero)
{
    // INVERT on: 0 at the press, VALUE at the release (the first press finds the modifier
    // released already and sends nothing).
    auto holder = preset ("Modifier Holder Button");
    auto inverted = savedWithout (*holder, { "invert", "modifier-value" });
    inverted.setObjectValues ("invert", { { "on", "on" } });
    inverted.setObjectValues ("modifier-value", { { "incoming", "3" } });
    Mapped button (clock, inverted, { learnt (noteOn (0x10)) });
    button.send (noteOn (0x10));
    button.send (noteOff (0x10));
    EXPECT_EQ (integers (button.take()), (std::vector<int> { 3 }));
    button.send (noteOn (0x10));
    EXPECT_EQ (integers (button.take()), (std::vector<int> { 0 }));
    button.send (noteOff (0x10));
    const auto released = button.take();
    EXPECT_EQ (integers (released), (std::vector<int> { 3 }));
    ASSERT_EQ (released.size(), 1u);
    EXPECT_EQ (released[0].kind(), A::setModifier);

    // An "(as Note)" twin on a controller presses on any value but 0.
    Mapped twin (clock, freshParameters (*preset ("Modifier Holder Button (as Note)")), { learnt (controller (20, 0)) });
    for (const auto value : { 5, 0, 127, 0 })
        twin.send (controller (20, value));
    EXPECT_EQ (integers (twin.take()), (std::vector<int> { 1, 0, 1, 0 }));

    // The plain preset reads no control change as a press.
    Mapped plain (clock, freshParameters (*holder), { learnt (controller (20, 0)) });
    plain.send (controller (20, 127));
    EXPECT_TRUE (plain.take().empty());
}

//==============================================================================
control::ControlValue::Scratch scratchOf (const Sent& sent)
{
    return sent.operand().getScratch();
}

/** The jog preset's parameters with the value ranges its mappings usually hold. */
mapping::PresetParameters jogParameters (mapping::MappingPreset& jog)
{
    jog.deleteOptionEditors();
    dynamic_cast<mapping::Value2OptionEditorBase*> (jog.getOptionEditor (0))->setRange (0, 63);
    dynamic_cast<mapping::Value2OptionEditorBase*> (jog.getOptionEditor (1))->setRange (65, 127);
    mapping::PresetParameters parameters;
    jog.makePresetParameters (parameters);
    return parameters;
}

TEST_F (PresetTest, ABasicJogTouchesOnMovingAndLetsGoAfterTheStopTimer)
{
    Mapped jog (clock, jogParameters (*preset ("Basic")), { learnt (controller (16, 64)) });
    jog.send (controller (16, 65));
    auto sent = jog.take();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.back().kind(), A::setScratch);
    EXPECT_TRUE (scratchOf (sent.back()).touch);
    EXPECT_TRUE (scratchOf (sent.back()).move);

    clock.advance (50);
    jog.send (controller (16, 127));
    jog.take();
    clock.advance (99);
    EXPECT_TRUE (jog.take().empty());
    clock.advance (1);
    sent = jog.take();
    ASSERT_EQ (sent.size(), 2u) << "Stop, then Touch Off";
    EXPECT_EQ (sent[0].atMs, 150.0);
    EXPECT_TRUE (scratchOf (sent[0]).touch);
    EXPECT_FALSE (scratchOf (sent[0]).move);
    EXPECT_FALSE (scratchOf (sent[1]).touch);
    EXPECT_FALSE (scratchOf (sent[1]).move);
}

TEST_F (PresetTest, ABidirectionalJogReachesTheWheelInItsWiresOrder)
{
    Mapped jog (clock, jogParameters (*preset ("Bidirectional")), { learnt (controller (16, 0)), learnt (controller (17, 0)) });

    // After a stop, the first backward message only touches; the next one moves.
    jog.send (controller (17, 10));
    auto sent = jog.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (scratchOf (sent[0]).touch);
    EXPECT_FALSE (scratchOf (sent[0]).move);
    jog.send (controller (17, 10));
    sent = jog.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (scratchOf (sent[0]).move);
    EXPECT_LT (scratchOf (sent[0]).position, 0.0);

    clock.advance (200);
    jog.take();

    // The first forward message touches and moves.
    jog.send (controller (16, 70));
    sent = jog.take();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_FALSE (scratchOf (sent[0]).move);
    EXPECT_TRUE (scratchOf (sent[1]).move);
    EXPECT_GT (scratchOf (sent[1]).position, 0.0);
}

TEST_F (PresetTest, TouchAltDrivesOneWheelFromBothMovements)
{
    auto alt = preset ("Touch Alt.");
    ASSERT_EQ (alt->getNumEvents(), 3);
    EXPECT_EQ (alt->getEventName (0) + "|" + alt->getEventName (1) + "|" + alt->getEventName (2), "Touch|Move|Move alt.");

    Mapped jog (clock, jogParameters (*alt), { learnt (noteOn (0x30)), learnt (controller (16, 0)), learnt (controller (17, 0)) });
    jog.send (noteOn (0x30));
    auto sent = jog.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_TRUE (scratchOf (sent[0]).touch);

    jog.send (controller (16, 65));
    const auto first = jog.take();
    jog.send (controller (17, 65));
    const auto second = jog.take();
    ASSERT_EQ (first.size(), 1u);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_TRUE (scratchOf (second[0]).move);
    EXPECT_GT (scratchOf (first[0]).position, 0.0);
    EXPECT_DOUBLE_EQ (scratchOf (second[0]).position, 2.0 * scratchOf (first[0]).position) << "one wheel, two inputs";

    // Releasing the touch with FREE SPIN? off stops the movement at once.
    jog.send (noteOff (0x30));
    sent = jog.take();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_FALSE (scratchOf (sent[0]).touch);
    EXPECT_FALSE (scratchOf (sent[0]).move);
}

} // namespace
