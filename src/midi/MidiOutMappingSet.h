#pragma once

#include "control/ControlState.h"
#include "control/EventPins.h"
#include "control/MappingSet.h"
#include "control/ModifierState.h"
#include "control/Modifiers.h"
#include "midi/MidiSequence.h"
#include "midi/MidiText.h"

#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace midi
{

/** The feedback side of one MIDI controller: turns the control states the centre publishes into
    MIDI for the controller's LEDs, meters and displays, through the output mappings of the
    "output-mappings" element of its mapping document. A mapping belongs to a modifier layer, a
    control address and a value: an exact value (a lamp for "on"), any Normal or Real value
    ("%": a meter, a position, a bar) or any String value ("miditext": a display). Each owns an
    LED sequence or a display text, which render into "output".

    Three device events are played on fixed occasions: "StateRequest", "Startup" (output
    enabled, a document applied) and "Shutdown" (output disabled, a document removed, the
    program's end). A document that gives no "Startup" or "Shutdown" gets the all-off sequence
    for both: every mapped output at 0, every mapped display blank.

    Pins: "input" (control states), "enablingInput" (the user's output switch, default on),
    "output" (MIDI buffers), "enabledPin" (on while output is enabled; it goes off only after
    the "Shutdown" messages have left "output"). Output mappings are never written: they come
    from the mapping documents only.

    Message thread only: states, modifier changes, pin changes and the asynchronous update all
    arrive there. */
class MidiOutMappingSet final : public control::OutputMappingSet,
                                public control::Modifiable,
                                private juce::AsyncUpdater
{
public:
    static constexpr const char* stateRequest = "StateRequest";
    static constexpr const char* startup = "Startup";
    static constexpr const char* shutdown = "Shutdown";

    /** Listens to the centre's modifiers while it lives. */
    explicit MidiOutMappingSet (control::ControlCenter* centre);
    ~MidiOutMappingSet() override;

    void process (mapping::ChipPin& pin) override;

    /** Replaces the whole content; always true. */
    bool readXml (const juce::XmlElement& element, const control::AliasTranslator* aliases) override;
    /** Null: output mappings are not saved. */
    std::unique_ptr<juce::XmlElement> writeXml (const control::AliasTranslator* aliases) override;
    /** Turns the pending mappings whose alias now translates into mappings. */
    void resolvePending (int batch, const control::AliasTranslator* aliases) override;
    /** Removes every mapping, sequence, text and pending mapping; the last states stay. */
    void clear() override;

    /** Plays the device event's sequence (argument true: with the flush request); a name
        without a sequence sends nothing. */
    void sendEventSet (const juce::String& name, const juce::var& flush) override;
    void sendDeviceEvent (const juce::String& name, bool flush);

    void modifierChanged (control::Modifiers* modifiers, control::Channel<control::Mod> channel,
                          const control::ControlValue& value) override;

    control::ControlStatePin& getInput() noexcept { return *input; }
    mapping::LogicPin& getEnablingInput() noexcept { return *enablingInput; }
    MidiBufferPin& getOutput() noexcept { return *output; }
    mapping::LogicPin& getEnabledPin() noexcept { return *enabledPin; }

    /** The sequence of a device event; null when it has none. */
    MidiSequence* getDeviceEvent (const juce::String& name) const;
    /** The sequence of the first entry of the layer and address whose value is a percent one (or
        is not); null when there is none. */
    MidiSequence* findSequence (std::uint32_t mask, const control::ControlAddress& address, bool percent) const;
    /** The number of output entries over all layers. */
    int getNumEntries() const;
    const std::vector<MidiEvent>& getAllOffEvents() const noexcept { return allOffEvents; }

    struct PendingMapping
    {
        juce::String alias;
        int batch = -1;
        std::unique_ptr<juce::XmlElement> control;
        std::unique_ptr<juce::XmlElement> mapping;
    };

    const std::vector<PendingMapping>& getPendingMappings() const noexcept { return pending; }

private:
    struct ValueKey
    {
        control::ControlValue value;
        bool percent = false;

        bool matches (const ValueKey& other) const { return percent == other.percent && value.equals (other.value); }
    };

    struct Entry
    {
        ValueKey key;
        std::unique_ptr<MidiSequence> sequence;
        std::unique_ptr<MidiText> text;
    };

    using Layer = std::map<control::ControlAddress, std::vector<std::unique_ptr<Entry>>>;

    enum class Reading
    {
        added,
        skipped,
        unreadValue
    };

    void handleAsyncUpdate() override;

    Reading addMapping (const control::ControlAddress& address, const juce::XmlElement& controlElement,
                        const juce::XmlElement& mappingElement, std::int32_t valueType);
    void collectAllOff (const Entry& entry);
    void rebuildAllOff();
    void stopAddress (const control::ControlAddress& address);
    void handleState (const control::ControlState& state);

    control::ControlStatePin* input;
    mapping::LogicPin* enablingInput;
    MidiBufferPin* output;
    mapping::LogicPin* enabledPin;

    std::vector<PendingMapping> pending;
    // The three names only; a device event without sequence plays nothing.
    std::map<juce::String, std::shared_ptr<MidiSequence>> deviceEvents;
    std::shared_ptr<MidiSequence> allOff;
    std::map<std::uint32_t, MidiEvent> allOffByKey;
    std::vector<MidiEvent> allOffEvents;
    control::ModifierState modifierState;
    std::map<control::ControlAddress, control::ControlState> lastStates;
    std::set<control::ControlAddress> mappedAddresses;
    std::map<std::uint32_t, Layer> layers;
};

} // namespace midi
