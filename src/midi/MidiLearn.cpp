#include "midi/MidiLearn.h"

#include "control/ControlCenter.h"
#include "midi/MidiMappingPreset.h"
#include "midi/MidiMappingSets.h"
#include "midi/MidiPresetRegistry.h"

#include <algorithm>

namespace midi
{

namespace
{
// Control value types (trigger, logic, integer, normal, polar) against the kinds presets drive.
int outputKindFor (const control::ControlCenter* centre, const control::EventMapping& mapping)
{
    if (mapping.getNumCommands() == 0)
        return -1;

    const auto address = mapping.getFirstCommand().getAddress();
    if (address.getSpace() == control::ControlAddress::modifierSpace)
        return modifierOutput;

    if (centre == nullptr)
        return -1;

    static constexpr int kinds[] = { triggerOutput, logicOutput, integerOutput, normalOutput, polarOutput };
    const auto type = centre->getValueType (address);
    return juce::isPositiveAndBelow (type, 5) ? kinds[type] : -1;
}
} // namespace

juce::String sequenceNameOf (const control::ControlCenter& centre, const control::ControlAddress& address)
{
    if (auto group = centre.getGroup (address); group.isNotEmpty())
        return group;

    control::ControlDescription description;
    return centre.describe (address, description) ? description.name : juce::String();
}

bool learnsSequence (const control::ControlCenter& centre, const control::ControlAddress& address)
{
    auto* registry = getMidiPresetRegistry();
    return registry != nullptr && ! presetsForControl (*registry, sequenceNameOf (centre, address)).empty();
}

core::Ref<mapping::MappingPreset> MidiPresetListAdaptor::getPresetWithId (lube::Id id) const
{
    auto* registry = getMidiPresetRegistry();
    return registry != nullptr ? registry->getById (id) : nullptr;
}

//==================================================================================================
MidiPresetListModel::MidiPresetListModel (const control::ControlCenter* centre, const control::EventMapping& mapping)
    : mapping::PresetListModel (adaptor), outputKind (outputKindFor (centre, mapping))
{
    if (centre != nullptr && mapping.getNumCommands() > 0)
        group = sequenceNameOf (*centre, mapping.getFirstCommand().getAddress());
}

void MidiPresetListModel::refreshForControl()
{
    std::vector<lube::Id> identifiers;

    if (auto* registry = getMidiPresetRegistry())
        for (auto* preset : presetsForControl (*registry, group))
            identifiers.push_back (preset->getId());

    setIdentifiers (identifiers);
}

juce::StringArray MidiPresetListModel::getInputNames() const
{
    juce::StringArray names;

    if (const auto preset = getSelectedPreset())
        for (int i = 0; i < preset->getNumEvents(); ++i)
            names.add (preset->getEventName (i));

    return names;
}

void MidiPresetListModel::refresh (const control::Event* event)
{
    std::vector<lube::Id> identifiers;
    const auto* midiEvent = dynamic_cast<const MidiEvent*> (event);
    auto* registry = getMidiPresetRegistry();

    if (midiEvent != nullptr && registry != nullptr)
        for (auto* preset : presetsForEvent (*registry, *midiEvent, outputKind))
            identifiers.push_back (preset->getId());

    setIdentifiers (identifiers);
}

void MidiPresetListModel::selectForParameters (const control::Event* event, const mapping::PresetParameters& parameters)
{
    refresh (event);
    selectAndLoad (parameters);
}

//==================================================================================================
void MidiMappingTableModel::addEvent (const MidiEvent& event)
{
    if (! recording)
        return;

    for (const auto& held : events)
        if (held.getKey() == event.getKey())
            return;

    events.push_back (event);

    const auto free = std::find (assigned.begin(), assigned.end(), -1);
    if (free != assigned.end())
        *free = static_cast<int> (events.size()) - 1;
}

void MidiMappingTableModel::clear()
{
    events.clear();
    std::fill (assigned.begin(), assigned.end(), -1);
}

bool MidiMappingTableModel::assign (int eventIndex, const juce::String& inputName)
{
    const auto input = inputNames.indexOf (inputName);
    if (input < 0 || ! juce::isPositiveAndBelow (eventIndex, getNumEvents()))
        return false;

    assigned[static_cast<std::size_t> (input)] = eventIndex;
    return true;
}

bool MidiMappingTableModel::isComplete() const
{
    return ! assigned.empty() && std::find (assigned.begin(), assigned.end(), -1) == assigned.end();
}

std::unique_ptr<MidiEvent> MidiMappingTableModel::getEventOf (const juce::String& inputName) const
{
    const auto input = inputNames.indexOf (inputName);
    if (input < 0 || assigned[static_cast<std::size_t> (input)] < 0)
        return nullptr;

    return std::make_unique<MidiEvent> (events[static_cast<std::size_t> (assigned[static_cast<std::size_t> (input)])]);
}

void MidiMappingTableModel::clearInputNames()
{
    inputNames.clear();
    assigned.clear();
}

void MidiMappingTableModel::addInputName (const juce::String& inputName)
{
    inputNames.add (inputName);
    assigned.push_back (-1);
}

//==================================================================================================
void MidiEventSequenceLiveMappingEngineAdapter::loadSequence (const std::vector<std::unique_ptr<control::Event>>& events)
{
    const bool wasRecording = table.isRecording();
    table.clear();
    table.setRecording (true);

    // Assigned by the table as they come, then again by position, as the preset's inputs ask.
    for (const auto& event : events)
        if (const auto* midiEvent = dynamic_cast<const MidiEvent*> (event.get()))
            table.addEvent (*midiEvent);

    table.setRecording (wasRecording);

    if (model.getSelectedPreset() != nullptr)
    {
        const auto names = model.getInputNames();
        for (int i = 0; i < names.size() && i < table.getNumEvents(); ++i)
            table.assign (i, names[i]);
    }
}

bool MidiEventSequenceLiveMappingEngineAdapter::buildEvents (std::vector<std::unique_ptr<control::Event>>& events)
{
    events.clear();

    if (model.getSelectedPreset() == nullptr || ! table.isComplete())
        return false;

    for (const auto& name : model.getInputNames())
    {
        auto event = table.getEventOf (name);
        if (event == nullptr)
        {
            events.clear();
            return false;
        }
        events.push_back (std::move (event));
    }

    return true;
}

void MidiEventSequenceLiveMappingEngineAdapter::setInputs (const mapping::MappingPreset* preset)
{
    table.clearInputNames();

    if (preset == nullptr)
        return;

    // Events recorded before the preset was chosen are kept, in the order they came.
    for (int i = 0; i < preset->getNumEvents(); ++i)
    {
        table.addInputName (preset->getEventName (i));
        table.assign (i, preset->getEventName (i));
    }
}

void MidiEventSequenceLiveMappingEngineAdapter::selectPresetOf (const mapping::PresetParameters& parameters)
{
    model.refreshForControl();
    model.selectAndLoad (parameters);
}

//==================================================================================================
MidiEventSequenceMappingWindow::MidiEventSequenceMappingWindow (control::EventSequenceLiveMappingEngine& learnEngine,
                                                                MidiMappingTableModel& sequenceTable, const juce::String& title,
                                                                const juce::String& message,
                                                                std::unique_ptr<juce::ComboBox> instanceChoices)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon),
      engine (learnEngine), table (sequenceTable), model (learnEngine.getAdapter().getPresetListModel()),
      instances (std::move (instanceChoices)), messageText (message)
{
    presetList.setSize (300, 140);
    addCustomComponent (&presetList);

    okButton.setButtonText (juce::translate ("OK"));
    cancelButton.setButtonText (juce::translate ("Cancel"));
    okButton.onClick = [this] { ok(); };
    cancelButton.onClick = [this] { cancel(); };
    for (auto* button : { &okButton, &cancelButton })
    {
        button->setSize (140, 26);
        addCustomComponent (button);
    }

    if (model != nullptr)
    {
        model->addListener (this);
        model->setListBox (&presetList);
        engine.presetChosen (model->getSelectedPreset().get());
    }
}

MidiEventSequenceMappingWindow::~MidiEventSequenceMappingWindow()
{
    if (model != nullptr)
    {
        model->setListBox (nullptr);
        model->removeListener (this);
    }
    presetList.setModel (nullptr);
}

void MidiEventSequenceMappingWindow::presetSelected (mapping::MappingPresetNotifier*, mapping::MappingPreset* preset)
{
    engine.presetChosen (preset);
}

bool MidiEventSequenceMappingWindow::ok()
{
    if (! engine.apply())
        return false;

    engine.stopRecording();
    exitModalState (okResult);
    return true;
}

void MidiEventSequenceMappingWindow::cancel()
{
    engine.stopRecording();
    exitModalState (cancelResult);
}

//==================================================================================================
MidiEventSequenceLiveMapper::MidiEventSequenceLiveMapper (MidiEventMappingSet& mappingSet, const control::EventMapping& target,
                                                          int index)
    : control::LiveMapper (mappingSet.getControlCenter()),
      set (mappingSet),
      input (addInput ("input", new MidiEventPin (this), juce::String())),
      output (addOutput ("output", new MidiEventPin (this))),
      model (mappingSet.getControlCenter(), target),
      adapter (model, table),
      engine (adapter, mappingSet, target, index),
      learningModifier (target.getNumCommands() > 0
                        && target.getFirstCommand().getAddress().getSpace() == control::ControlAddress::modifierSpace)
{
    model.refreshForControl();
}

MidiEventSequenceLiveMapper::~MidiEventSequenceLiveMapper()
{
    window.reset();
    releaseLearnEditors();
}

void MidiEventSequenceLiveMapper::process (mapping::ChipPin& pin)
{
    if (&pin != input)
        return;

    const MidiEvent event = input->getEvent();

    // A modifier's own events only move the modifier: they are no part of another control's sequence.
    if (learningModifier || ! set.isModifierEvent (event))
        table.addEvent (event);

    output->setEvent (event);
}

juce::Component* MidiEventSequenceLiveMapper::createWindow (control::LookAndFeelSource* source)
{
    const auto& target = engine.getTarget();
    window = std::make_unique<MidiEventSequenceMappingWindow> (engine, table,
                                                               "Complex midi control mapping for \"" + getControlText (target) + "\"",
                                                               juce::String(), createInstanceChooser (target));
    styleWindow (*window, source);
    engine.load();
    return window.get();
}

//==================================================================================================
void releaseLearnEditors()
{
    if (auto* registry = getMidiPresetRegistry())
        for (std::size_t i = 0; i < registry->getCount(); ++i)
            if (auto preset = registry->getAt (i))
                preset->deleteOptionEditors();
}

//==================================================================================================
MidiSingleEventLiveMapper::MidiSingleEventLiveMapper (MidiEventMappingSet& set, const control::EventMapping& target, int index)
    : control::LiveMapper (set.getControlCenter()),
      input (addInput ("input", new MidiEventPin (this), juce::String())),
      output (addOutput ("output", new MidiEventPin (this))),
      model (set.getControlCenter(), target),
      adapter (model),
      engine (adapter, set, target, index)
{
    engine.addChangeListener (this);
}

MidiSingleEventLiveMapper::~MidiSingleEventLiveMapper()
{
    engine.removeChangeListener (this);
    window.reset();

    // The option editors were made for this learn's window; the next learn starts fresh.
    releaseLearnEditors();
}

void MidiSingleEventLiveMapper::process (mapping::ChipPin& pin)
{
    if (&pin != input)
        return;

    const MidiEvent event = input->getEvent();
    engine.onEvent (std::unique_ptr<control::Event> (event.clone()));
    output->setEvent (event);
}

juce::String MidiSingleEventLiveMapper::describeLearned() const
{
    const auto learned = engine.learnedEvent();
    if (learned == nullptr)
        return juce::translate ("Please move a MIDI control") + "...";

    return juce::translate ("MIDI event") + juce::translate (":") + " " + learned->getDescription (true);
}

juce::Component* MidiSingleEventLiveMapper::createWindow (control::LookAndFeelSource* source)
{
    const auto& target = engine.getTarget();
    const auto title = juce::translate ("MIDI control mapping for") + " \"" + getControlText (target) + "\"";
    window = std::make_unique<MidiSingleEventMappingWindow> (engine, title, describeLearned(), createInstanceChooser (target));
    styleWindow (*window, source);
    engine.showInitial();
    return window.get();
}

void MidiSingleEventLiveMapper::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (window != nullptr && engine.learnedEvent() != nullptr)
        window->showMessage (describeLearned());
}

} // namespace midi
