// A MIDI mapping's stored preset from a mapping file: the parameters read into the preset's
// option editors ("begin end" ranges, numbers, switches) and saved again, and applied as they
// stand to the preset's circuit, which then runs events of every kind and its timers. The
// element names its preset by display name; an unknown name picks one by the input's size.

#include "FuzzTarget.h"

#include "core/OutsideXml.h"
#include "mapped/PluginRegistry.h"
#include "midi/MidiMappingPreset.h"
#include "midi/MidiMappingSets.h"
#include "midi/MidiPresetRegistry.h"
#include "support/FakeTimerSource.h"

namespace
{
struct Presets
{
    Presets()
    {
        mapped::publishPlugin();
        std::uint64_t next = 1;
        midi::registerMidiPresets (registry, 0, midi::numMidiPresets, next);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    midi::MidiPresetRegistry registry;
};

midi::MidiEvent event (const juce::MidiMessage& message, double ms)
{
    return midi::MidiEvent (message.withTimeStamp (ms / 1000.0), midi::MidiEvent::Plain);
}

/** The events a mapping of the preset learns: notes for the touch sensor and the note presets,
    program changes, and control changes for the rest. */
std::vector<midi::MidiEvent> learnedEvents (const mapping::MappingPreset& preset)
{
    std::vector<midi::MidiEvent> events;
    const int count = std::max (1, preset.getNumEvents());

    for (int i = 0; i < count; ++i)
    {
        if (preset.getEventName (i) == "Touch" || (! preset.isSequencePreset() && preset.getEventKind() == midi::noteInput))
            events.push_back (event (juce::MidiMessage::noteOn (1, 0x30 + i, 1.0f), 0));
        else if (! preset.isSequencePreset() && preset.getEventKind() == midi::programChangeInput)
            events.push_back (event (juce::MidiMessage::programChange (1, i), 0));
        else
            events.push_back (event (juce::MidiMessage::controllerEvent (1, 16 + i, 0), 0));
    }

    return events;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    core::XmlLimits limits;
    limits.maximumBytes = 1 << 18;
    const auto reading = core::readXml (data, size, limits);

    if (! reading)
        return 0;

    // Never destroyed: the GUI initialiser it holds must not run its shutdown among the exit
    // handlers, after the statics JUCE's shutdown list lives in have gone.
    static Presets& presets = *new Presets();
    auto preset = presets.registry.getByKey (reading.root->getStringAttribute ("name"));

    if (preset == nullptr)
        preset = presets.registry.getAt (size % presets.registry.getCount());

    mapping::PresetParameters parameters (preset.get());

    if (! parameters.readXml (*reading.root))
        return 0;

    // The editors take what they can of the values and save them back.
    preset->deleteOptionEditors();
    preset->loadOptions (parameters);
    mapping::PresetParameters saved;
    preset->makePresetParameters (saved);
    zindo::fuzz::keep (saved.createXml()->getNumChildElements());

    // The circuit runs on the values as the file holds them.
    zindo::test::FakeTimerSource clock;
    {
        core::Ref<midi::MidiEventMappingSet> set (new midi::MidiEventMappingSet (nullptr));
        const auto events = learnedEvents (*preset);
        control::EventMapping mapping;

        for (const auto& e : events)
            mapping.addEvent (e);

        mapping.addCommand (control::ControlCommand (control::ControlAddress (1, 1, 37), control::ControlAction()));
        set->addMapping (mapping, parameters, -1);

        // A fader or wheel preset also on the pitch wheel.
        if (! preset->isSequencePreset() && preset->getEventKind() == midi::controllerInput)
        {
            control::EventMapping wheel;
            wheel.addEvent (event (juce::MidiMessage::pitchWheel (1, 8192), 0));
            wheel.addCommand (control::ControlCommand (control::ControlAddress (1, 1, 38), control::ControlAction()));
            set->addMapping (wheel, parameters, -1);
        }

        for (int round = 0; round < 3; ++round)
            for (const auto& learned : events)
            {
                const auto& m = learned.getMessage();

                for (const int value : { 127, 0, 64, 1, 126 })
                {
                    const auto ms = clock.now;
                    juce::MidiMessage message = m.isNoteOnOrOff() ? juce::MidiMessage (0x90 | (m.getChannel() - 1), m.getNoteNumber(), value)
                                              : m.isProgramChange() ? m
                                                                    : juce::MidiMessage::controllerEvent (m.getChannel(), m.getControllerNumber(), value);
                    set->handleEvent (event (message, ms));
                    clock.advance (7.0 * value + 1.0);
                }

                set->handleEvent (event (juce::MidiMessage::pitchWheel (1, round * 8191), clock.now));
            }

        clock.advance (2000);
        zindo::fuzz::keep (set->getNumAllMappings());
    }

    return 0;
}
