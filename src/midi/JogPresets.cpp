#include "midi/JogPresets.h"

#include "midi/ButtonPresets.h"

namespace midi
{

namespace
{
using Option = MidiMappingPreset::Option;

Option valueRange (const juce::String& label, const juce::String& key)
{
    return { [=] { return new mapping::HexaValue2OptionEditor (label, key, 0, 16383, mapping::RangeOrder::none, false); },
             "jog" };
}

Option ticksPerTurn() { return options::value ("TICKS / TURN", "Ticks Per Turn", 1.0, 5000.0, 1.0, 1.0, 300.0, "jog"); }
Option sensitivity() { return options::value ("SENSITIVITY", "Sensitivity", 0.1, 10.0, 0.1, 1.0, 1.0, "jog"); }
Option stopTimer() { return options::value ("STOP TIMER", "Repeat Time", 1.0, 500.0, 1.0, 1.0, 100.0, "stop timer"); }
Option msPerTick() { return options::value ("MS / TICK", "Ms Per Tick", 0.001, 100.0, 0.001, 1.0, 1.0, "jog"); }

Option logic (const juce::String& label, const juce::String& key)
{
    return { [=] { return new mapping::LogicOptionEditor (label, key); }, "jog" };
}

Option noTouchBend() { return logic ("NO TOUCH = BEND", "Pitch Bend when No Touch"); }
Option freeSpin() { return logic ("FREE SPIN?", "Move till Stop"); }

std::vector<Option> tickOptions() { return { valueRange ("BACKWARD", "Backward Value Range"), valueRange ("FORWARD", "Forward Value Range"), ticksPerTurn(), sensitivity() }; }

JogOptionLayout tickLayout (int stop, int bend, int spin)
{
    JogOptionLayout layout;
    layout.backward = 0;
    layout.forward = 1;
    layout.ticksPerTurn = 2;
    layout.sensitivity = 3;
    layout.stopTimer = stop;
    layout.noTouchBend = bend;
    layout.freeSpin = spin;
    return layout;
}

std::vector<Option> basicTickOptions()
{
    auto all = tickOptions();
    all.push_back (stopTimer());
    return all;
}

std::vector<Option> touchTickOptions()
{
    auto all = basicTickOptions();
    all.push_back (noTouchBend());
    all.push_back (freeSpin());
    return all;
}

std::vector<Option> bidirectionalTouchOptions()
{
    auto all = tickOptions();
    all.push_back (freeSpin());
    all.push_back (stopTimer());
    all.push_back (noTouchBend());
    return all;
}

JogOptionLayout positionLayout (int spin, int stop, int bend)
{
    JogOptionLayout layout;
    layout.msPerTick = 0;
    layout.sensitivity = 1;
    layout.freeSpin = spin;
    layout.stopTimer = stop;
    layout.noTouchBend = bend;
    return layout;
}
} // namespace

JogPreset::JogPreset (const juce::String& name, lube::Id id, const juce::String& templateName,
                      const juce::StringArray& names, std::vector<Option> presetOptions, JogOptionLayout optionLayout)
    : MidiMappingPreset (name, id, templateName, programChangeInput, triggerOutput, std::move (presetOptions)),
      eventNames (names),
      layout (optionLayout)
{
}

JogPreset::~JogPreset() = default;

bool JogPreset::suitsControl (const juce::String& controlName) const
{
    return controlName == "ScratchJog" || controlName == "CdJog" || controlName == "ComboJog";
}

void JogPreset::editorCreated (int option, mapping::MappingOptionEditor& editor)
{
    if (isTickPreset() && backwardTicks == nullptr)
    {
        backwardTicks = std::make_unique<mapping::Value2OptionEditor> ("BW TICKS", "Backward Tick Increment Range", -127.0,
                                                                       0.0, 1.0, mapping::RangeOrder::none);
        forwardTicks = std::make_unique<mapping::Value2OptionEditor> ("FW TICKS", "Forward Tick Increment Range", 0.0, 127.0,
                                                                      1.0, mapping::RangeOrder::none);
    }

    if (layout.freeSpin < 0)
        return;

    if (option == layout.freeSpin)
        editor.addListener (this);

    // The editor is not in the list yet: once both exist, STOP TIMER follows FREE SPIN? from here.
    if (option == layout.freeSpin)
    {
        if (auto* stop = getExistingOptionEditor (layout.stopTimer))
            stop->setEnabled (editor.getValues()["Move till Stop"] == "on");
    }
    else if (option == layout.stopTimer)
    {
        if (auto* spin = getExistingOptionEditor (layout.freeSpin))
            editor.setEnabled (spin->getValues()["Move till Stop"] == "on");
    }
}

void JogPreset::optionChanged (mapping::MappingOptionEditor*)
{
    applyFreeSpinRule();
}

void JogPreset::applyFreeSpinRule()
{
    if (layout.freeSpin >= 0)
        getOptionEditor (layout.stopTimer)->setEnabled (getOptionEditor (layout.freeSpin)->getValues()["Move till Stop"] == "on");
}

void JogPreset::deriveTickRanges()
{
    auto& backward = editorOf<mapping::Value2OptionEditor> (layout.backward);
    auto& forward = editorOf<mapping::Value2OptionEditor> (layout.forward);

    // The ticks' own editors bound what they hold.
    forwardTicks->setRange (1.0, rangeWidth (forward.getBegin(), forward.getEnd()));
    backwardTicks->setRange (-1.0, -rangeWidth (backward.getBegin(), backward.getEnd()));
}

void JogPreset::saveOptions (mapping::PresetParameters& parameters)
{
    ObjectValues values;
    const auto add = [&] (int option) { addValues (values, "jog", getOptionEditor (option)->getValues()); };
    const auto fixed = [&] (const char* key, const char* value) { values["jog"].emplace (key, value); };

    if (isTickPreset())
    {
        deriveTickRanges();
        add (layout.backward);
        addValues (values, "jog", backwardTicks->getValues());
        add (layout.forward);
        addValues (values, "jog", forwardTicks->getValues());
    }

    fixed ("Has Null Value", "off");
    add (layout.sensitivity);

    if (layout.freeSpin >= 0)
        add (layout.freeSpin);
    else
        fixed ("Move till Stop", "on");

    if (isTickPreset())
    {
        add (layout.ticksPerTurn);
        fixed ("Ms Per Turn", "1800");
    }
    else
    {
        add (layout.msPerTick);
    }

    fixed ("Built-in Period", "0");

    if (layout.noTouchBend >= 0)
        add (layout.noTouchBend);

    addValues (values, "stop timer", getOptionEditor (layout.stopTimer)->getValues());
    store (values, parameters);
}

void JogPreset::loadOptions (const mapping::PresetParameters& parameters)
{
    // The editors exist first, so that the tick editors do.
    for (int option = 0; option < getNumOptions(); ++option)
        getOptionEditor (option);

    if (const auto* jog = entryOf (parameters, "jog"))
    {
        for (const auto option : { layout.backward, layout.forward, layout.sensitivity, layout.freeSpin, layout.ticksPerTurn,
                                   layout.msPerTick })
            if (option >= 0)
                getOptionEditor (option)->loadOptions (*jog);

        if (isTickPreset())
        {
            backwardTicks->loadOptions (*jog);
            forwardTicks->loadOptions (*jog);
        }
    }

    if (layout.noTouchBend >= 0)
    {
        const auto* jog = entryOf (parameters, "jog");
        const auto hasKey = jog != nullptr && jog->count ("Pitch Bend when No Touch") != 0;
        getOptionEditor (layout.noTouchBend)->loadOptions (hasKey ? *jog : mapping::KeyValueMap { { "Pitch Bend when No Touch", "false" } });
    }

    if (const auto* stop = entryOf (parameters, "stop timer"))
        getOptionEditor (layout.stopTimer)->loadOptions (*stop);

    applyFreeSpinRule();

    if (isTickPreset())
        deriveTickRanges();
}

//==============================================================================
TickJogPreset::TickJogPreset (lube::Id id)
    : JogPreset ("Basic", id, "basic", { "Move" }, basicTickOptions(), tickLayout (4, -1, -1))
{
}

Tick2EventsJogPreset::Tick2EventsJogPreset (lube::Id id)
    : JogPreset ("Bidirectional", id, "bidirectional", { "Move Forward", "Move Backward" }, basicTickOptions(),
                 tickLayout (4, -1, -1))
{
}

PositionJogPreset::PositionJogPreset (lube::Id id)
    : JogPreset ("Position", id, "position", { "Position" }, { msPerTick(), sensitivity(), stopTimer() },
                 positionLayout (-1, 2, -1))
{
}

TouchTickJogPreset::TouchTickJogPreset (lube::Id id) : TouchTickJogPreset ("Touch", id, "touch", { "Touch", "Move" }) {}

TouchTickJogPreset::TouchTickJogPreset (const juce::String& name, lube::Id id, const juce::String& templateName,
                                        const juce::StringArray& names)
    : JogPreset (name, id, templateName, names, touchTickOptions(), tickLayout (4, 5, 6))
{
}

TouchTick2EventsJogPreset::TouchTick2EventsJogPreset (lube::Id id)
    : JogPreset ("Bidirectional Touch", id, "bidirectional-touch", { "Touch", "Move Forward", "Move Backward" },
                 bidirectionalTouchOptions(), tickLayout (5, 6, 4))
{
}

TouchTickWithAlternateEventJogPreset::TouchTickWithAlternateEventJogPreset (lube::Id id)
    : TouchTickJogPreset ("Touch Alt.", id, "touch-alt", { "Touch", "Move", "Move alt." })
{
}

TouchPositionJogPreset::TouchPositionJogPreset (lube::Id id)
    : JogPreset ("Touch Position", id, "touch-position", { "Touch", "Position" },
                 { msPerTick(), sensitivity(), freeSpin(), stopTimer(), noTouchBend() }, positionLayout (2, 3, 4))
{
}

} // namespace midi
