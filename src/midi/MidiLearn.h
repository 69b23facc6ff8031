#pragma once

#include "control/LiveMapping.h"
#include "control/SingleEventMappingWindow.h"
#include "mapping/Chip.h"
#include "mapping/PresetListModel.h"
#include "midi/MidiEvent.h"

namespace control
{
class ControlAddress;
class ControlCenter;
} // namespace control

namespace midi
{

class MidiEventMappingSet;
class MidiPresetRegistry;

/** The text dedicated presets are chosen by: the control's group, else its name ("ScratchJog"). */
juce::String sequenceNameOf (const control::ControlCenter& centre, const control::ControlAddress& address);
/** Whether the control is learned as a sequence of events: a dedicated preset takes it. */
bool learnsSequence (const control::ControlCenter& centre, const control::ControlAddress& address);

/** Finds MIDI presets by identifier in the program's MIDI preset registry. */
class MidiPresetListAdaptor final : public mapping::IdentifiablePresetListAdaptor
{
public:
    core::Ref<mapping::MappingPreset> getPresetWithId (lube::Id id) const override;
};

/** The MIDI presets MIDI learn offers for the control being mapped: for a learned event, those
    that take its message and drive the control's kind of value (a modifier for a modifier's
    address); for a control that needs a sequence of events, the dedicated presets of its name.
    Message thread only. */
class MidiPresetListModel final : public mapping::PresetListModel
{
public:
    MidiPresetListModel (const control::ControlCenter* centre, const control::EventMapping& mapping);

    /** The dedicated presets of the control (sequenceNameOf), for a sequence learn. */
    void refreshForControl();

    /** Lists what suits the event (nothing for none or a message no preset takes). */
    void refresh (const control::Event* event);
    /** Refreshes, then selects the parameters' preset with their values. */
    void selectForParameters (const control::Event* event, const mapping::PresetParameters& parameters);

    /** The control's preset value kind (PresetOutputKind), -1 when the centre cannot describe it. */
    int getOutputKind() const noexcept { return outputKind; }
    const juce::String& getControlGroup() const noexcept { return group; }

    /** The selected preset's inputs: their number and names (none while nothing is selected). */
    juce::StringArray getInputNames() const;

private:
    MidiPresetListAdaptor adaptor;
    int outputKind = -1;
    juce::String group;
};

/** The single-event learn engine's side of the MIDI preset list. */
class MidiSingleEventLiveMappingEngineAdapter final : public control::SingleEventLiveMappingEngineAdapter
{
public:
    explicit MidiSingleEventLiveMappingEngineAdapter (MidiPresetListModel& listModel) : model (listModel) {}

    mapping::PresetListModel* getPresetListModel() override { return &model; }
    void refreshPresets (const control::Event* event) override { eventLearned (event); }
    void selectPreset (const control::Event* event, const mapping::PresetParameters& parameters) override
    {
        editMapping (event, parameters);
    }
    bool getSelectedPresetParameters (mapping::PresetParameters& parameters) override { return writeMapping (parameters); }

    void eventLearned (const control::Event* event) { model.refresh (event); }
    void editMapping (const control::Event* event, const mapping::PresetParameters& parameters)
    {
        model.selectForParameters (event, parameters);
    }
    /** False, writing nothing, while no preset is selected. */
    bool writeMapping (mapping::PresetParameters& parameters) { return model.writeSelected (parameters); }

private:
    MidiPresetListModel& model;
};

/** The events of a sequence learn and the preset inputs they are assigned to. While recording,
    each event not in the table yet is added and assigned to the first input that has none, so
    moving the controls in the order of the inputs fills them. Message thread only. */
class MidiMappingTableModel
{
public:
    void setRecording (bool shouldRecord) noexcept { recording = shouldRecord; }
    bool isRecording() const noexcept { return recording; }

    /** Ignored while not recording, and for an event (by key) the table holds already. */
    void addEvent (const MidiEvent& event);
    void clear();
    /** Assigns the i-th event of the table to the input; false when there is no such event or input. */
    bool assign (int eventIndex, const juce::String& inputName);
    /** Every input has an event (false without inputs). */
    bool isComplete() const;
    /** A copy of the event assigned to the input, null when none is. */
    std::unique_ptr<MidiEvent> getEventOf (const juce::String& inputName) const;

    void clearInputNames();
    void addInputName (const juce::String& inputName);
    const juce::StringArray& getInputNames() const noexcept { return inputNames; }
    int getNumEvents() const noexcept { return static_cast<int> (events.size()); }
    const MidiEvent& getEvent (int i) const { return events[static_cast<std::size_t> (i)]; }

private:
    bool recording = false;
    std::vector<MidiEvent> events;
    juce::StringArray inputNames;
    // For each input name, the index of its event, -1 for none.
    std::vector<int> assigned;
};

/** The sequence learn engine's side of the preset list and the sequence table. */
class MidiEventSequenceLiveMappingEngineAdapter final : public control::EventSequenceLiveMappingEngineAdapter
{
public:
    MidiEventSequenceLiveMappingEngineAdapter (MidiPresetListModel& listModel, MidiMappingTableModel& sequenceTable)
        : model (listModel), table (sequenceTable)
    {
    }

    void setRecording (bool recording) override { table.setRecording (recording); }
    void loadSequence (const std::vector<std::unique_ptr<control::Event>>& events) override;
    bool buildEvents (std::vector<std::unique_ptr<control::Event>>& events) override;
    void setInputs (const mapping::MappingPreset* preset) override;
    void selectPresetOf (const mapping::PresetParameters& parameters) override;
    bool writeMapping (mapping::PresetParameters& parameters) override { return model.writeSelected (parameters); }
    mapping::PresetListModel* getPresetListModel() override { return &model; }

private:
    MidiPresetListModel& model;
    MidiMappingTableModel& table;
};

/** The learn window of a sequence: its title and message; confirming writes the learned
    mapping when it is complete, cancelling leaves the mappings as they were. Runs modally. */
class MidiEventSequenceMappingWindow final : public juce::AlertWindow,
                                             private mapping::MappingPresetListener
{
public:
    static constexpr int okResult = 1, cancelResult = 0;

    MidiEventSequenceMappingWindow (control::EventSequenceLiveMappingEngine& engine, MidiMappingTableModel& table,
                                    const juce::String& title, const juce::String& message,
                                    std::unique_ptr<juce::ComboBox> instanceChoices);
    ~MidiEventSequenceMappingWindow() override;

    /** Closes only when the mapping was written. */
    bool ok();
    void cancel();

    MidiMappingTableModel& getTable() noexcept { return table; }
    const juce::String& getMessageText() const noexcept { return messageText; }

private:
    void presetSelected (mapping::MappingPresetNotifier*, mapping::MappingPreset* preset) override;
    void userTriedToCloseWindow() override { cancel(); }

    control::EventSequenceLiveMappingEngine& engine;
    MidiMappingTableModel& table;
    mapping::PresetListModel* model;
    juce::ListBox presetList;
    juce::TextButton okButton, cancelButton;
    std::unique_ptr<juce::ComboBox> instances;
    juce::String messageText;
};

/** Learns a sequence of MIDI events for a control whose presets take several (a jog wheel and
    its touch sensor): every event is recorded into the sequence table, except, for a control
    that is not a modifier, one the controller maps to a modifier already, and passed on
    unchanged. Message thread only. */
class MidiEventSequenceLiveMapper final : public control::LiveMapper,
                                          public mapping::Chip
{
public:
    MidiEventSequenceLiveMapper (MidiEventMappingSet& set, const control::EventMapping& target, int index);
    ~MidiEventSequenceLiveMapper() override;

    void process (mapping::ChipPin& pin) override;

    mapping::ChipPin* getInputPin() override { return input; }
    mapping::ChipPin* getOutputPin() override { return output; }
    MidiEventPin& getInput() noexcept { return *input; }
    MidiEventPin& getOutput() noexcept { return *output; }

    juce::Component* createWindow (control::LookAndFeelSource* source) override;
    void closeWindow() override { window.reset(); }

    MidiEventSequenceMappingWindow* getWindow() const noexcept { return window.get(); }
    control::EventSequenceLiveMappingEngine& getEngine() noexcept { return engine; }
    MidiPresetListModel& getPresetListModel() noexcept { return model; }
    MidiMappingTableModel& getTable() noexcept { return table; }
    MidiEventSequenceLiveMappingEngineAdapter& getAdapter() noexcept { return adapter; }

private:
    MidiEventMappingSet& set;
    MidiEventPin* input;
    MidiEventPin* output;
    MidiPresetListModel model;
    MidiMappingTableModel table;
    MidiEventSequenceLiveMappingEngineAdapter adapter;
    control::EventSequenceLiveMappingEngine engine;
    bool learningModifier;
    std::unique_ptr<MidiEventSequenceMappingWindow> window;
};

/** Asks every registered MIDI preset to delete the option editors a learn window made. */
void releaseLearnEditors();

/** The MIDI learn window; the single-event mapping window as it is. */
class MidiSingleEventMappingWindow final : public control::SingleEventMappingWindow
{
public:
    using control::SingleEventMappingWindow::SingleEventMappingWindow;
};

/** Learns one MIDI event for a control: placed between the controller's event queue and its
    input mapping set for the run of one learn window, it hands every event to the engine and
    passes it on unchanged through "output". Owns the preset list, the engine, its adapter and
    the window. Message thread only. */
class MidiSingleEventLiveMapper final : public control::LiveMapper,
                                        public mapping::Chip,
                                        private juce::ChangeListener
{
public:
    MidiSingleEventLiveMapper (MidiEventMappingSet& set, const control::EventMapping& target, int index);
    ~MidiSingleEventLiveMapper() override;

    void process (mapping::ChipPin& pin) override;

    mapping::ChipPin* getInputPin() override { return input; }
    mapping::ChipPin* getOutputPin() override { return output; }
    MidiEventPin& getInput() noexcept { return *input; }
    MidiEventPin& getOutput() noexcept { return *output; }

    juce::Component* createWindow (control::LookAndFeelSource* source) override;
    void closeWindow() override { window.reset(); }

    MidiSingleEventMappingWindow* getWindow() const noexcept { return window.get(); }
    control::SingleEventLiveMappingEngine& getEngine() noexcept { return engine; }
    MidiPresetListModel& getPresetListModel() noexcept { return model; }
    MidiSingleEventLiveMappingEngineAdapter& getAdapter() noexcept { return adapter; }

    /** "MIDI event: " and the learned event's long description, or the request to move a
        control while nothing is learned. */
    juce::String describeLearned() const;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    MidiEventPin* input;
    MidiEventPin* output;
    MidiPresetListModel model;
    MidiSingleEventLiveMappingEngineAdapter adapter;
    control::SingleEventLiveMappingEngine engine;
    std::unique_ptr<MidiSingleEventMappingWindow> window;
};

} // namespace midi
