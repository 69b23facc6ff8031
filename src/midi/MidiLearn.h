#pragma once

#include "control/LiveMapping.h"
#include "control/SingleEventMappingWindow.h"
#include "mapping/Chip.h"
#include "mapping/PresetListModel.h"
#include "midi/MidiEvent.h"

#include <map>
#include <memory>
#include <vector>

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
    core::Ref<mapping::MappingPreset> getPreset (lube::Id id) const override;
};

/** The MIDI presets MIDI learn offers for the control being mapped: for a learned event, those
    that take its message and drive the control's kind of value (a modifier for a modifier's
    address); for a control that needs a sequence of events, the dedicated presets of its group
    text (its group, else its name). Message thread only. */
class MidiPresetListModel final : public mapping::PresetListModel
{
public:
    MidiPresetListModel (const control::ControlCenter* centre, const control::EventMapping& mapping);

    /** Lists what suits the event (nothing for none, a message no preset takes, or a control
        the centre cannot describe); the current preset stays when it is still listed. */
    void filterForEvent (const control::Event* event);
    /** filterForEvent, then selects the preset's row and tells the listeners. */
    void refilterForEvent (const control::Event* event, const mapping::MappingPreset* preset);
    /** filterForEvent, then selects the parameters' preset with their values. */
    void refilterForParameters (const control::Event* event, const mapping::PresetParameters& parameters);
    /** The dedicated presets of the control's group text, for a sequence learn; an empty text
        leaves the list as it was. */
    void filterForSequence();
    /** Selects the preset's row and tells the listeners; false when it is not listed. */
    bool selectPreset (const mapping::MappingPreset* preset);

    /** The control's preset value kind (PresetOutputKind), -1 when the centre cannot describe it. */
    int getOutputKind() const noexcept { return outputKind; }
    const juce::String& getControlGroup() const noexcept { return group; }
    /** Whether the list was last filtered for a sequence. */
    bool isSequence() const noexcept { return sequence; }

    /** The selected preset's inputs: their number and names (none while nothing is selected). */
    juce::StringArray getInputNames() const;

private:
    int outputKind = -1;
    juce::String group;
    bool sequence = false;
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

    void eventLearned (const control::Event* event) { model.filterForEvent (event); }
    void editMapping (const control::Event* event, const mapping::PresetParameters& parameters)
    {
        model.refilterForParameters (event, parameters);
    }
    /** False, writing nothing, while no preset is selected. */
    bool writeMapping (mapping::PresetParameters& parameters) { return model.writeSelected (parameters); }

private:
    MidiPresetListModel& model;
};

/** The events a sequence learn has heard, in arrival order, one per key: the MIDI input thread
    may add while the window reads, so every access takes the list's own lock. */
class MidiLearnedEventList
{
public:
    int count() const;
    /** A copy of the event at the index; a plain empty event beyond the end. */
    MidiEvent get (int index) const;
    void clear();
    /** Appends a copy unless an event of the same key is listed; true when it was added. */
    bool add (const MidiEvent& event);

private:
    mutable juce::CriticalSection lock;
    std::vector<MidiEvent> events;
};

class MidiMappingTableModelListener
{
public:
    virtual ~MidiMappingTableModelListener() = default;
    /** The events, the groups or the assignments changed (told asynchronously). */
    virtual void tableChanged() = 0;
};

/** The table of a sequence learn: the learned events, one row each ("#", "Event" and a
    "Control" combo box of the group names, the events the chosen preset needs), and which
    group each row is assigned to; a group is assigned to at most one row. Events are taken
    while learning is on (from construction until the learn stops). Listeners hear of every
    change on the next message-loop turn. Message thread, but for the event list. */
class MidiMappingTableModel : public juce::TableListBoxModel,
                              public core::Notifier<MidiMappingTableModel, MidiMappingTableModelListener>,
                              private juce::ComboBox::Listener,
                              private juce::AsyncUpdater
{
public:
    enum Column
    {
        numberColumn = 1,
        eventColumn = 2,
        controlColumn = 3
    };

    static constexpr juce::uint32 rowColour = 0xff151515, textColour = 0xffc6ced9;

    MidiMappingTableModel();
    ~MidiMappingTableModel() override;

    void setLearning (bool shouldLearn) noexcept { learning = shouldLearn; }
    bool isLearning() const noexcept { return learning; }

    /** While learning: adds the event (once per key), then tells the listeners. */
    void addEvent (const MidiEvent& event);
    /** Empties the events and the assignments. */
    void reset();
    void addGroup (const juce::String& name);
    /** Empties the group names and the assignments. */
    void clearGroups();
    /** The row takes the group; another row that had it loses it. */
    void assign (int row, const juce::String& group);
    /** Every group name has a row, and no assignment is empty. */
    bool isComplete() const;
    /** A copy of the event of the first row assigned to the group, null when none is. */
    std::unique_ptr<MidiEvent> eventOfGroup (const juce::String& group) const;

    /** The row's group, empty when it has none. */
    juce::String groupOf (int row) const;
    const juce::StringArray& getGroupNames() const noexcept { return groups; }
    const MidiLearnedEventList& getEvents() const noexcept { return events; }
    int getNumEvents() const { return events.count(); }

    /** Tells the listeners now of a change waiting for the message loop. */
    void flushChanges() { handleUpdateNowIfNeeded(); }

    // juce::TableListBoxModel
    int getNumRows() override { return events.count(); }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int column, bool selected, juce::Component* existing) override;

private:
    void comboBoxChanged (juce::ComboBox* box) override;
    void handleAsyncUpdate() override;

    MidiLearnedEventList events;
    bool learning = true;
    juce::StringArray groups;
    std::map<int, juce::String> assignments;
};

/** The sequence engine's side of the preset list and the sequence table: the groups are the
    chosen preset's event names, and the learned mapping takes the event of each group. */
class MidiEventSequenceLiveMappingEngineAdapter final : public control::EventSequenceLiveMappingEngineAdapter
{
public:
    MidiEventSequenceLiveMappingEngineAdapter (MidiPresetListModel& listModel, MidiMappingTableModel& sequenceTable)
        : model (listModel), table (sequenceTable)
    {
    }

    void setRecording (bool recording) override { table.setLearning (recording); }
    /** Resets the table, adds the events and assigns row i to group i. */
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

/** The learned events of a sequence learn: the line "Please assign all midi events to a group
    control.", the table ("MidiEventsListBox") and "Reset Table", which empties it. */
class MidiEventSequenceComponent : public juce::Component,
                                   private juce::Button::Listener,
                                   private MidiMappingTableModelListener
{
public:
    explicit MidiEventSequenceComponent (MidiMappingTableModel& model);
    ~MidiEventSequenceComponent() override;

    void resized() override;

    juce::Label& getInfoLabel() noexcept { return infoLabel; }
    juce::TableListBox& getTable() noexcept { return table; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }

private:
    void buttonClicked (juce::Button*) override;
    void tableChanged() override;

    MidiMappingTableModel& model;
    juce::Label infoLabel { "infoLabel", "Please assign all midi events to a group control." };
    juce::TableListBox table { "MidiEventsListBox", nullptr };
    juce::TextButton resetButton { "Reset Table" };
};

class MidiEventSequenceMappingWindow;

/** The content of the sequence learn window, 620 by 500: the preset selector and the learned
    events side by side, the chosen preset's options under them, the mapping's name below. */
class MidiEventSequenceMappingWindowComponent : public juce::Component
{
public:
    explicit MidiEventSequenceMappingWindowComponent (MidiEventSequenceMappingWindow& window);
    void resized() override;

private:
    MidiEventSequenceMappingWindow& window;
};

/** The learn window of a sequence: the presets of the control, the learned events with their
    groups, the chosen preset's options and the mapping's name. "OK" is enabled while every
    group has its event, and writes the learned mapping; "Cancel" leaves the mappings as they
    were. The target device chooser exists but is never shown. Runs modally. */
class MidiEventSequenceMappingWindow final : public control::LiveMapperWindow,
                                             private mapping::MappingPresetListener,
                                             private MidiMappingTableModelListener,
                                             private juce::ComboBox::Listener,
                                             private juce::TextEditor::Listener
{
public:
    static constexpr int okResult = 0, cancelResult = 1;
    static constexpr int contentWidth = 620, contentHeight = 500;

    MidiEventSequenceMappingWindow (control::EventSequenceLiveMappingEngine& engine, MidiMappingTableModel& table,
                                    MidiPresetListModel& presets, const juce::String& title, const juce::String& message,
                                    std::unique_ptr<juce::ComboBox> instanceChoices);
    ~MidiEventSequenceMappingWindow() override;

    /** Writes the learned mapping and closes; false, staying open, while it is incomplete. */
    bool ok() { return pressButton (okResult); }
    void cancel() { pressButton (cancelResult); }

    bool buttonPressed (int result) override;

    MidiMappingTableModel& getTable() noexcept { return table; }
    const juce::String& getMessageText() const noexcept { return messageText; }

    mapping::PresetSelector& getPresetSelector() noexcept { return presetSelector; }
    mapping::PresetOptionsViewport& getOptionsViewport() noexcept { return options; }
    MidiEventSequenceComponent& getSequenceComponent() noexcept { return sequenceComponent; }
    juce::ComboBox* getTargetDeviceChooser() const noexcept { return instances.get(); }
    juce::Label& getTargetDeviceLabel() noexcept { return targetDeviceLabel; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    MidiEventSequenceMappingWindowComponent& getContent() noexcept { return content; }
    juce::TextButton& getOkButton() noexcept { return *getResultButton (okResult); }

private:
    friend class MidiEventSequenceMappingWindowComponent;

    void presetChanged (mapping::MappingPreset* preset) override;
    void tableChanged() override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override { engine.setName (nameEditor.getText()); }
    void textEditorFocusLost (juce::TextEditor&) override { engine.setName (nameEditor.getText()); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override
    {
        nameEditor.setText (engine.getName(), juce::dontSendNotification);
    }
    void userTriedToCloseWindow() override { cancel(); }

    control::EventSequenceLiveMappingEngine& engine;
    MidiMappingTableModel& table;
    MidiPresetListModel& presets;
    std::unique_ptr<juce::ComboBox> instances;
    juce::Label targetDeviceLabel { "targetDevice", "Target Device" };
    mapping::PresetSelector presetSelector;
    mapping::PresetOptionsViewport options;
    MidiEventSequenceComponent sequenceComponent;
    juce::Label nameLabel { "optionalName", "Optional name" };
    juce::TextEditor nameEditor { "name" };
    MidiEventSequenceMappingWindowComponent content;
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
