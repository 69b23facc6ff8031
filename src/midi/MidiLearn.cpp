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

core::Ref<mapping::MappingPreset> MidiPresetListAdaptor::getPreset (lube::Id id) const
{
    auto* registry = getMidiPresetRegistry();
    return registry != nullptr ? registry->getById (id) : nullptr;
}

//==================================================================================================
MidiPresetListModel::MidiPresetListModel (const control::ControlCenter* centre, const control::EventMapping& mapping)
    : mapping::PresetListModel (std::make_unique<MidiPresetListAdaptor>()), outputKind (outputKindFor (centre, mapping))
{
    if (centre != nullptr && mapping.getNumCommands() > 0)
        group = sequenceNameOf (*centre, mapping.getFirstCommand().getAddress());
}

void MidiPresetListModel::filterForSequence()
{
    if (group.isEmpty())
        return;

    std::vector<lube::Id> identifiers;

    if (auto* registry = getMidiPresetRegistry())
        for (auto* preset : presetsForControl (*registry, group))
            identifiers.push_back (preset->getId());

    sequence = true;
    setPresetIds (identifiers);
}

bool MidiPresetListModel::selectPreset (const mapping::MappingPreset* preset)
{
    return preset != nullptr && selectPresetWithId (preset->getId());
}

juce::StringArray MidiPresetListModel::getInputNames() const
{
    juce::StringArray names;

    if (const auto preset = getCurrentPreset())
        for (int i = 0; i < preset->getNumEvents(); ++i)
            names.add (preset->getEventName (i));

    return names;
}

void MidiPresetListModel::filterForEvent (const control::Event* event)
{
    std::vector<lube::Id> identifiers;
    const auto* midiEvent = dynamic_cast<const MidiEvent*> (event);
    auto* registry = getMidiPresetRegistry();

    if (midiEvent != nullptr && registry != nullptr && outputKind >= 0)
        for (auto* preset : presetsForEvent (*registry, *midiEvent, outputKind))
            identifiers.push_back (preset->getId());

    sequence = false;
    setPresetIds (identifiers);
}

void MidiPresetListModel::refilterForEvent (const control::Event* event, const mapping::MappingPreset* preset)
{
    filterForEvent (event);
    selectPreset (preset);
}

void MidiPresetListModel::refilterForParameters (const control::Event* event, const mapping::PresetParameters& parameters)
{
    filterForEvent (event);
    selectAndLoad (parameters);
}

//==================================================================================================
int MidiLearnedEventList::count() const
{
    const juce::ScopedLock sl (lock);
    return static_cast<int> (events.size());
}

MidiEvent MidiLearnedEventList::get (int index) const
{
    const juce::ScopedLock sl (lock);
    return juce::isPositiveAndBelow (index, static_cast<int> (events.size())) ? events[static_cast<std::size_t> (index)] : MidiEvent();
}

void MidiLearnedEventList::clear()
{
    const juce::ScopedLock sl (lock);
    events.clear();
}

bool MidiLearnedEventList::add (const MidiEvent& event)
{
    const juce::ScopedLock sl (lock);

    for (const auto& held : events)
        if (held.getKey() == event.getKey())
            return false;

    events.push_back (event);
    return true;
}

//==================================================================================================
MidiMappingTableModel::MidiMappingTableModel() = default;

MidiMappingTableModel::~MidiMappingTableModel()
{
    cancelPendingUpdate();
}

void MidiMappingTableModel::addEvent (const MidiEvent& event)
{
    if (! learning)
        return;

    events.add (event);
    triggerAsyncUpdate();
}

void MidiMappingTableModel::reset()
{
    events.clear();
    assignments.clear();
    triggerAsyncUpdate();
}

void MidiMappingTableModel::addGroup (const juce::String& name)
{
    groups.add (name);
    triggerAsyncUpdate();
}

void MidiMappingTableModel::clearGroups()
{
    groups.clear();
    assignments.clear();
    triggerAsyncUpdate();
}

void MidiMappingTableModel::assign (int row, const juce::String& group)
{
    for (auto it = assignments.begin(); it != assignments.end();)
        it = it->first != row && it->second == group ? assignments.erase (it) : std::next (it);

    assignments[row] = group;
    triggerAsyncUpdate();
}

bool MidiMappingTableModel::isComplete() const
{
    if (assignments.empty() || static_cast<int> (assignments.size()) < groups.size())
        return false;

    for (const auto& [row, group] : assignments)
        if (group.isEmpty())
            return false;

    return true;
}

std::unique_ptr<MidiEvent> MidiMappingTableModel::eventOfGroup (const juce::String& group) const
{
    for (const auto& [row, assigned] : assignments)
        if (assigned == group && juce::isPositiveAndBelow (row, events.count()))
            return std::make_unique<MidiEvent> (events.get (row));

    return nullptr;
}

juce::String MidiMappingTableModel::groupOf (int row) const
{
    const auto found = assignments.find (row);
    return found != assignments.end() ? found->second : juce::String();
}

void MidiMappingTableModel::paintRowBackground (juce::Graphics& g, int, int, int, bool)
{
    g.fillAll (juce::Colour (rowColour));
}

void MidiMappingTableModel::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    juce::String text;

    if (column == numberColumn)
        text = juce::String (row + 1);
    else if (column == eventColumn && juce::isPositiveAndBelow (row, events.count()))
        text = events.get (row).getShortDescription (false);
    else
        return;

    g.setColour (juce::Colour (textColour));
    g.setFont (12.0f);
    g.drawText (text, 0, 0, width, height, juce::Justification::centredLeft, false);
}

juce::Component* MidiMappingTableModel::refreshComponentForCell (int row, int column, bool, juce::Component* existing)
{
    delete existing;

    if (column != controlColumn)
        return nullptr;

    auto* box = new juce::ComboBox (juce::String (row));
    for (int i = 0; i < groups.size(); ++i)
        box->addItem (groups[i], i + 1);

    box->setSelectedId (groups.indexOf (groupOf (row)) + 1, juce::dontSendNotification);
    box->addListener (this);
    return box;
}

void MidiMappingTableModel::comboBoxChanged (juce::ComboBox* box)
{
    const auto index = box->getSelectedItemIndex();

    if (index >= 0)
        assign (box->getName().getIntValue(), box->getItemText (index));
}

void MidiMappingTableModel::handleAsyncUpdate()
{
    struct Changed final : core::Notification<MidiMappingTableModel, MidiMappingTableModelListener>
    {
        void call (MidiMappingTableModel*, MidiMappingTableModelListener* l) const override { l->tableChanged(); }
    };
    notify (this, Changed());
}

//==================================================================================================
void MidiEventSequenceLiveMappingEngineAdapter::loadSequence (const std::vector<std::unique_ptr<control::Event>>& events)
{
    const bool wasLearning = table.isLearning();
    table.reset();
    table.setLearning (true);

    for (const auto& event : events)
        if (const auto* midiEvent = dynamic_cast<const MidiEvent*> (event.get()))
            table.addEvent (*midiEvent);

    table.setLearning (wasLearning);

    const auto& groups = table.getGroupNames();
    for (int i = 0; i < groups.size() && i < table.getNumEvents(); ++i)
        table.assign (i, groups[i]);
}

bool MidiEventSequenceLiveMappingEngineAdapter::buildEvents (std::vector<std::unique_ptr<control::Event>>& events)
{
    events.clear();

    if (model.getCurrentPreset() == nullptr || ! table.isComplete())
        return false;

    for (const auto& group : table.getGroupNames())
    {
        auto event = table.eventOfGroup (group);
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
    table.clearGroups();

    if (preset != nullptr)
        for (int i = 0; i < preset->getNumEvents(); ++i)
            table.addGroup (preset->getEventName (i));
}

void MidiEventSequenceLiveMappingEngineAdapter::selectPresetOf (const mapping::PresetParameters& parameters)
{
    model.filterForSequence();
    model.selectAndLoad (parameters);
}

//==================================================================================================
MidiEventSequenceComponent::MidiEventSequenceComponent (MidiMappingTableModel& tableModel) : model (tableModel)
{
    infoLabel.setFont (juce::Font (12.0f, juce::Font::italic));
    addAndMakeVisible (infoLabel);

    table.setModel (&model);
    table.setRowHeight (20);
    table.setHeaderHeight (20);
    auto& header = table.getHeader();
    header.addColumn ("#", MidiMappingTableModel::numberColumn, 20);
    header.addColumn ("Event", MidiMappingTableModel::eventColumn, 100);
    header.addColumn ("Control", MidiMappingTableModel::controlColumn, 100);
    addAndMakeVisible (table);

    resetButton.addListener (this);
    addAndMakeVisible (resetButton);
    model.addListener (this);
}

MidiEventSequenceComponent::~MidiEventSequenceComponent()
{
    model.removeListener (this);
    resetButton.removeListener (this);
    table.setModel (nullptr);
}

void MidiEventSequenceComponent::resized()
{
    auto area = getLocalBounds();
    infoLabel.setBounds (area.removeFromTop (20));
    resetButton.setBounds (area.removeFromBottom (20));
    table.setBounds (area);
}

void MidiEventSequenceComponent::buttonClicked (juce::Button*)
{
    model.reset();
}

void MidiEventSequenceComponent::tableChanged()
{
    table.updateContent();
    table.repaint();
}

//==================================================================================================
MidiEventSequenceMappingWindowComponent::MidiEventSequenceMappingWindowComponent (MidiEventSequenceMappingWindow& owner)
    : window (owner)
{
    for (juce::Component* child : { static_cast<juce::Component*> (&window.presetSelector), static_cast<juce::Component*> (&window.sequenceComponent),
                                    static_cast<juce::Component*> (&window.options), static_cast<juce::Component*> (&window.nameLabel),
                                    static_cast<juce::Component*> (&window.nameEditor) })
        addAndMakeVisible (child);

    // Made, never shown.
    addChildComponent (window.targetDeviceLabel);
    if (window.instances != nullptr)
        addChildComponent (*window.instances);
}

void MidiEventSequenceMappingWindowComponent::resized()
{
    const int width = getWidth();
    window.presetSelector.setBounds (0, 0, 260, 200);
    window.sequenceComponent.setBounds (280, 0, juce::jmax (0, width - 280), 200);
    window.options.setBounds (0, 210, width, 220);
    window.nameLabel.setBounds (0, 440, width, 20);
    window.nameEditor.setBounds (0, 470, width, 20);
}

//==================================================================================================
MidiEventSequenceMappingWindow::MidiEventSequenceMappingWindow (control::EventSequenceLiveMappingEngine& learnEngine,
                                                                MidiMappingTableModel& sequenceTable, MidiPresetListModel& presetList,
                                                                const juce::String& title, const juce::String& message,
                                                                std::unique_ptr<juce::ComboBox> instanceChoices)
    : control::LiveMapperWindow (title, message),
      engine (learnEngine), table (sequenceTable), presets (presetList),
      instances (std::move (instanceChoices)),
      presetSelector ((presets.addListener (this), table.addListener (this), presets)),
      sequenceComponent (table),
      content (*this),
      messageText (message)
{
    if (instances != nullptr)
        instances->addListener (this);

    nameEditor.setText (engine.getName(), juce::dontSendNotification);
    nameEditor.addListener (this);

    content.setSize (contentWidth, contentHeight);
    addCustomComponent (&content);

    addResultButton (juce::translate ("OK"), okResult).setEnabled (false);
    addResultButton (juce::translate ("Cancel"), cancelResult);

    presets.filterForSequence();
    options.getOptionsEditor().setPreset (presets.getCurrentPreset());
    engine.presetChosen (presets.getCurrentPreset());
}

MidiEventSequenceMappingWindow::~MidiEventSequenceMappingWindow()
{
    removeChildComponent (&content);
    presets.removeListener (this);
    table.removeListener (this);
    nameEditor.removeListener (this);
    if (instances != nullptr)
        instances->removeListener (this);
}

bool MidiEventSequenceMappingWindow::buttonPressed (int result)
{
    if (result == cancelResult)
    {
        engine.stopRecording();
        return true;
    }

    engine.setName (nameEditor.getText());

    if (! engine.apply())
        return false;

    engine.stopRecording();
    return true;
}

void MidiEventSequenceMappingWindow::presetChanged (mapping::MappingPreset* preset)
{
    options.getOptionsEditor().setPreset (preset);
    engine.presetChosen (preset);
    sequenceComponent.getTable().updateContent();
}

void MidiEventSequenceMappingWindow::tableChanged()
{
    if (auto* okButton = getResultButton (okResult))
        okButton->setEnabled (table.isComplete());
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
    window = std::make_unique<MidiEventSequenceMappingWindow> (engine, table, model,
                                                               "Complex midi control mapping for \"" + getControlText (target) + "\"",
                                                               juce::String(), [this, &target] {
                                                                   auto chooser = std::make_unique<control::ChannelChooser>();
                                                                   chooser->setChannelList (getChannelList (target));
                                                                   return chooser;
                                                               }());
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
    window = std::make_unique<MidiSingleEventMappingWindow> (engine, title, describeLearned(), getChannelList (target));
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
