#pragma once

#include "control/IOSelector.h"
#include "mapping/Chip.h"
#include "midi/MidiEvent.h"
#include "vice/LayoutManager.h"

namespace midi
{

/** The entry of a mapping circuit: the event fed into "input" goes out on "output";
    "prototype" holds the event the mapping was made for. Message thread only. */
class MidiEventSource final : public mapping::Chip
{
public:
    MidiEventSource();

    void process (mapping::ChipPin& pin) override;

    void setPrototype (const MidiEvent& event) { prototype->setEvent (event); }
    void setInput (const MidiEvent& event) { input->setEvent (event); }

    MidiEventPin& getInput() noexcept { return *input; }
    MidiEventPin& getPrototype() noexcept { return *prototype; }
    MidiEventPin& getOutput() noexcept { return *output; }

private:
    MidiEventPin* input;
    MidiEventPin* prototype;
    MidiEventPin* output;
};

/** Passes the notes or controllers of one kind, number and value (each test can be switched
    off); other messages are dropped. A 14-bit pair counts as its most significant controller,
    with its 14-bit value. Message thread only. */
class MidiEventFilter final : public mapping::Chip
{
public:
    enum Command
    {
        note = 0,
        noteOff = 1,
        noteOn = 2,
        controller = 3
    };

    MidiEventFilter();

    void process (mapping::ChipPin& pin) override;

    /** Whether the settings let the event through. */
    bool passes (const MidiEvent& event) const;

private:
    MidiEventPin* incoming;
    mapping::EnumPin* command;
    mapping::IntPin* id;
    mapping::IntPin* value;
    mapping::LogicPin* ignoreId;
    mapping::LogicPin* ignoreValue;
    MidiEventPin* outgoing;
};

/** The value of an event: a note's velocity or a 7-bit controller's value on "midiValue", a
    14-bit pair's value on "hiResMidiValue"; 0 for other messages. The most significant half of
    a pair taken alone changes nothing. Message thread only. */
class MidiEventValueRetriever final : public mapping::Chip
{
public:
    MidiEventValueRetriever();

    void process (mapping::ChipPin& pin) override;

    mapping::UnsignedCharPin& getMidiValue() noexcept { return *midiValue; }
    mapping::UnsignedShortPin& getHiResMidiValue() noexcept { return *hiResMidiValue; }

private:
    MidiEventPin* incoming;
    mapping::UnsignedCharPin* midiValue;
    mapping::UnsignedShortPin* hiResMidiValue;
};

/** Turns an event into what control actions take: notes into "logic", controllers and the
    pitch wheel into "normal" (0 to 1; optionally exactly 0.5 inside a centre range, or into
    "logic" when controllers act as notes), a program change into "trigger", and every event's
    time stamp into "timeStamp" in milliseconds. A change of any setting dispatches the held
    event again. Message thread only. */
class MidiEventDispatch final : public mapping::Chip
{
public:
    MidiEventDispatch();

    void process (mapping::ChipPin& pin) override;

    MidiEventPin& getIncoming() noexcept { return *incoming; }
    mapping::TriggerPin& getTrigger() noexcept { return *trigger; }
    mapping::LogicPin& getLogic() noexcept { return *logic; }
    mapping::NormalPin& getNormal() noexcept { return *normal; }
    mapping::DoublePin& getTimeStamp() noexcept { return *timeStamp; }

private:
    MidiEventPin* incoming;
    mapping::TriggerPin* trigger;
    mapping::LogicPin* logic;
    mapping::NormalPin* normal;
    mapping::DoublePin* timeStamp;
    mapping::LogicPin* useCentered;
    mapping::Int2Pin* centerRange;
    mapping::LogicPin* ccAsNote;
};

/** A test event per trigger: controller 1 on channel 1 with a pseudo-random value, drawn by
    one generator shared by all, seeded with 1, so every run gives the same sequence. Message
    thread only. */
class MidiEventGenerator final : public mapping::Chip
{
public:
    MidiEventGenerator();

    void process (mapping::ChipPin& pin) override;

    /** Starts the shared sequence again (tests). */
    static void resetSequence();

private:
    mapping::TriggerPin* input;
    MidiEventPin* output;
};

/** Picks a MIDI input (and, with "Midi OUT", the output of the same name) in the chip-graph
    editor: the names go out on "midiIn" and "midiOut". The list follows the system's every
    1000 ms; a chosen device that leaves empties the choice. Message thread only. */
class MidiIOSelector final : public control::IOSelector,
                             public mapping::Chip,
                             private juce::ComboBox::Listener,
                             private juce::Button::Listener
{
public:
    static constexpr int refreshPeriodMs = 1000;

    MidiIOSelector();
    ~MidiIOSelector() override;

    void process (mapping::ChipPin&) override {}

    void getSelection (juce::String& inputName, juce::String& outputName) const override;
    /** Selects the input of that name (none for the empty name), then applyDevice. */
    void selectDevice (const juce::String& name) override;
    /** "Midi OUT" on for a name, off for none, without notification. */
    void applyDevice (const juce::String& name) override;
    void refreshDevices() override;

    void resized() override;

    mapping::StringPin& getMidiIn() noexcept { return *midiIn; }
    mapping::StringPin& getMidiOut() noexcept { return *midiOut; }
    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    juce::ToggleButton& getOutButton() noexcept { return outButton; }

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    mapping::StringPin* midiIn;
    mapping::StringPin* midiOut;
    juce::ComboBox comboBox { "Midi Input ComboBox" };
    juce::ToggleButton outButton { "Midi OUT" };
    vice::HorizontalLayoutManager layout;
};

} // namespace midi
