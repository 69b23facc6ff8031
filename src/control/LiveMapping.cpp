#include "control/LiveMapping.h"

#include "control/ControlCenter.h"
#include "control/MappingSet.h"

namespace control
{

namespace
{
SingleEventLiveMappingEngine::Asker& currentAsker()
{
    static SingleEventLiveMappingEngine::Asker asker;
    return asker;
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

SingleEventLiveMappingEngine::SingleEventLiveMappingEngine (SingleEventLiveMappingEngineAdapter& engineAdapter,
                                                            EventMappingSet& mappingSet, const EventMapping& targetMapping,
                                                            int mappingIndex)
    : adapter (engineAdapter), set (mappingSet), target (targetMapping), index (mappingIndex),
      timer (mapping::getTimerSource().createTimer (*this))
{
    if (index >= 0 && index < set.countMappings (target) && set.getMapping (target, index, initial))
    {
        set.getPresetParameters (target, index, initialParameters);

        if (initial.getNumEvents() == 1)
        {
            learned.reset (initial.getFirstEvent().clone());
            initialName = set.getMappingName (target, index);
        }
    }

    name = initialName;
}

SingleEventLiveMappingEngine::~SingleEventLiveMappingEngine()
{
    timer->stop();
}

void SingleEventLiveMappingEngine::showInitial()
{
    if (index < 0)
        return;

    EventMapping mapping;
    mapping::PresetParameters parameters;

    if (! set.getMapping (target, index, mapping))
        return;

    set.getPresetParameters (target, index, parameters);

    if (mapping.getNumEvents() == 1)
    {
        name = set.getMappingName (target, index);
        applied.reset (mapping.getFirstEvent().clone());
        adapter.selectPreset (applied.get(), parameters);
    }
}

void SingleEventLiveMappingEngine::onEvent (std::unique_ptr<Event> event)
{
    if (! accepting || event == nullptr)
        return;

    const double now = mapping::getTimerSource().getMillisecondCounterHiRes();

    if (now - lastHandled < debounceMs)
    {
        deferred = std::move (event);
        if (! timer->isRunning())
            timer->start (debounceMs);
        return;
    }

    timer->stop();
    handle (std::move (event));
}

void SingleEventLiveMappingEngine::chipTimerFired()
{
    timer->stop();
    if (deferred != nullptr)
        handle (std::move (deferred));
}

void SingleEventLiveMappingEngine::handle (std::unique_ptr<Event> event)
{
    lastHandled = mapping::getTimerSource().getMillisecondCounterHiRes();

    if (! accepting)
        return;

    learned = std::move (event);

    if (applied != nullptr && applied->getEventId() == learned->getEventId())
        return;

    reapply();
    sendSynchronousChangeMessage();
}

std::unique_ptr<Event> SingleEventLiveMappingEngine::learnedEvent() const
{
    return learned != nullptr ? std::unique_ptr<Event> (learned->clone()) : nullptr;
}

EventMapping SingleEventLiveMappingEngine::targetWith (const Event& event) const
{
    EventMapping mapping;
    mapping.addEvent (event);
    for (const auto& command : target.getCommands())
        mapping.addCommand (command);
    return mapping;
}

void SingleEventLiveMappingEngine::removeAppliedAndRestore()
{
    if (applied != nullptr)
        set.removeMapping (targetWith (*applied), index);

    if (! set.allowsSeveralMappingsPerEvent())
        for (const auto& d : displaced)
        {
            set.addMapping (d.mapping, d.parameters, d.index);
            set.setMappingName (d.mapping, d.index, d.name);
        }

    displaced.clear();
    applied.reset();
}

void SingleEventLiveMappingEngine::learnAndApply()
{
    if (learned == nullptr)
        return;

    std::vector<EventMapping> found;
    std::vector<int> indices;
    set.findConflicts (*learned, found, indices);

    for (std::size_t i = 0; i < found.size() && i < indices.size(); ++i)
    {
        Displaced d;
        d.mapping = found[i];
        d.index = indices[i];
        set.getPresetParameters (d.mapping, d.index, d.parameters);
        d.name = set.getMappingName (d.mapping, d.index);
        displaced.push_back (std::move (d));
    }

    if (! set.allowsSeveralMappingsPerEvent())
        set.removeMappingsOf (*learned);

    adapter.refreshPresets (learned.get());

    mapping::PresetParameters parameters;
    if (! adapter.getSelectedPresetParameters (parameters))
        return;

    const auto mapping = targetWith (*learned);
    set.addMapping (mapping, parameters, index);
    set.setMappingName (mapping, index, name);
    applied.reset (learned->clone());
}

void SingleEventLiveMappingEngine::reapply()
{
    removeAppliedAndRestore();
    learnAndApply();
}

void SingleEventLiveMappingEngine::setName (const juce::String& text)
{
    name = text;
    if (applied != nullptr)
        set.setMappingName (targetWith (*applied), index, name);
}

void SingleEventLiveMappingEngine::setPreset (mapping::MappingPreset* preset)
{
    if (preset == nullptr)
        return;

    mapping::PresetParameters parameters;
    if (applied != nullptr && adapter.getSelectedPresetParameters (parameters))
        set.setPreset (targetWith (*applied), index, parameters);
}

void SingleEventLiveMappingEngine::setChannel (std::uint8_t instance)
{
    removeAppliedAndRestore();

    EventMapping retargeted;
    for (const auto& command : target.getCommands())
    {
        auto address = command.getAddress();
        address.setInstance (instance);
        retargeted.addCommand (ControlCommand (address, command.getAction()));
    }
    target = retargeted;

    learnAndApply();
}

bool SingleEventLiveMappingEngine::cancel()
{
    removeAppliedAndRestore();

    if (index >= 0 && initial.getNumEvents() > 0)
    {
        set.addMapping (initial, initialParameters, index);
        set.setMappingName (initial, index, initialName);
    }

    return true;
}

juce::String SingleEventLiveMappingEngine::listNames (const juce::StringArray& names)
{
    juce::String text;

    for (int i = 0; i < names.size(); ++i)
    {
        if (i > 0 && i == names.size() - 1)
            text << "& ";

        text << quoted (names[i]);

        if (i < names.size() - 2)
            text << ", ";
        else if (i == names.size() - 2)
            text << " ";
    }

    return text + ".";
}

void SingleEventLiveMappingEngine::setAsker (Asker asker)
{
    currentAsker() = std::move (asker);
}

int SingleEventLiveMappingEngine::ask (const Question& question)
{
    if (currentAsker())
        return currentAsker() (question);

    juce::AlertWindow alert (question.title, question.message, juce::MessageBoxIconType::WarningIcon);
    alert.setDescription (question.message);
    for (const auto& [text, result] : question.buttons)
        alert.addButton (text, result);
    return alert.runModalLoop();
}

bool SingleEventLiveMappingEngine::commit()
{
    if (displaced.empty())
        return true;

    const auto* centre = set.getControlCenter();
    auto nameOf = [centre] (const Displaced& d) {
        return centre != nullptr ? d.mapping.getControlName (*centre) : d.mapping.getFirstCommand().getAddress().toString();
    };

    Question question;
    question.title = juce::translate ("Change event mapping");
    const juce::String already = juce::translate ("This event is already assigned to");

    if (! set.allowsSeveralMappingsPerEvent())
    {
        question.message = already + " " + quoted (nameOf (displaced.front())) + "\n\n"
                           + juce::translate ("Do you still want to re-assign it to this command?");
        question.buttons = { { juce::translate ("Assign"), 1 }, { juce::translate ("Cancel"), 0 } };
        return ask (question) == 1;
    }

    juce::StringArray names;
    for (const auto& d : displaced)
        names.add (nameOf (d));

    question.message = already + " " + (names.size() == 1 ? quoted (names[0]) + "." : listNames (names)) + "\n\n"
                       + juce::translate ("Do you want to add or re-assign to this command?");
    question.buttons = { { juce::translate ("Add"), 1 }, { juce::translate ("Re-assign"), 2 }, { juce::translate ("Cancel"), 0 } };

    accepting = false;
    const int answer = ask (question);
    accepting = true;

    if (answer == 2)
        for (const auto& d : displaced)
            set.removeMapping (d.mapping, d.index);

    return answer == 1 || answer == 2;
}

//==============================================================================
EventSequenceLiveMappingEngine::EventSequenceLiveMappingEngine (EventSequenceLiveMappingEngineAdapter& engineAdapter,
                                                                EventMappingSet& mappingSet, const EventMapping& targetMapping,
                                                                int mappingIndex)
    : adapter (engineAdapter), set (mappingSet), target (targetMapping), index (mappingIndex)
{
}

void EventSequenceLiveMappingEngine::load()
{
    EventMapping edited;

    if (index >= 0 && set.getMapping (target, index, edited))
    {
        name = set.getMappingName (target, index);
        mapping::PresetParameters parameters;
        set.getPresetParameters (target, index, parameters);
        adapter.selectPresetOf (parameters);

        std::vector<std::unique_ptr<Event>> events;
        for (int e = 0; e < edited.getNumEvents(); ++e)
            events.emplace_back (edited.getEvent (e).clone());
        adapter.loadSequence (events);
    }

    adapter.setRecording (true);
}

void EventSequenceLiveMappingEngine::presetChosen (const mapping::MappingPreset* preset)
{
    adapter.setInputs (preset);
}

bool EventSequenceLiveMappingEngine::apply()
{
    std::vector<std::unique_ptr<Event>> events;
    mapping::PresetParameters parameters;

    if (! adapter.buildEvents (events) || events.empty() || ! adapter.writeMapping (parameters))
        return false;

    EventMapping learned;
    for (const auto& event : events)
        learned.addEvent (*event);
    for (const auto& command : target.getCommands())
        learned.addCommand (command);

    // An edited mapping is replaced where it stands, under the name the window shows.
    set.addMapping (learned, parameters, index);
    set.setMappingName (learned, index, name);
    return true;
}

//==============================================================================
LiveMapperWindow::LiveMapperWindow (const juce::String& title, const juce::String& message)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon)
{
    // Escape would leave with the first button's code, past buttonPressed.
    setEscapeKeyCancels (false);
}

LiveMapperWindow::~LiveMapperWindow() = default;

juce::TextButton& LiveMapperWindow::addResultButton (const juce::String& text, int result)
{
    addButton (text, result);

    // The alert window made the button among its children: the one of that name not taken yet.
    juce::TextButton* button = nullptr;
    for (auto* child : getChildren())
        if (auto* candidate = dynamic_cast<juce::TextButton*> (child); candidate != nullptr && candidate->getName() == text)
            if (getResultButtonIndex (candidate) < 0)
                button = candidate;

    jassert (button != nullptr);
    button->onClick = [this, result] { pressButton (result); };
    resultButtons.emplace_back (button, result);
    return *button;
}

int LiveMapperWindow::getResultButtonIndex (const juce::Button* button) const
{
    for (std::size_t i = 0; i < resultButtons.size(); ++i)
        if (resultButtons[i].first == button)
            return static_cast<int> (i);
    return -1;
}

juce::TextButton* LiveMapperWindow::getResultButton (int result) const
{
    for (const auto& [button, code] : resultButtons)
        if (code == result)
            return button;
    return nullptr;
}

bool LiveMapperWindow::pressButton (int result)
{
    if (! buttonPressed (result))
        return false;

    exitModalState (result);
    return true;
}

//==============================================================================
juce::String LiveMapper::getControlText (const EventMapping& target) const
{
    return controlCenter != nullptr && target.getNumCommands() > 0 ? target.getControlName (*controlCenter) : juce::String();
}

ChannelList LiveMapper::getChannelList (const EventMapping& target) const
{
    ChannelList list;
    if (controlCenter == nullptr || target.getNumCommands() == 0)
        return list;

    // The centre names the instances as its own choosers list them (item id = instance + 1).
    juce::ComboBox named;
    controlCenter->fillInstanceChooser (target.getFirstCommand(), named);

    for (int i = 0; i < named.getNumItems(); ++i)
        list.channels.emplace_back (named.getItemId (i) - 1, named.getItemText (i));

    list.current = named.getSelectedId() > 0 ? named.getSelectedId() - 1 : target.getFirstCommand().getAddress().getInstance();
    return list;
}

//==============================================================================
void ChannelChooser::setChannelList (const ChannelList& list)
{
    channelList = list;
    clear (juce::dontSendNotification);

    for (std::size_t i = 0; i < channelList.channels.size(); ++i)
        addItem (channelList.channels[i].second, static_cast<int> (i) + 1);

    for (std::size_t i = 0; i < channelList.channels.size(); ++i)
        if (channelList.channels[i].first == channelList.current)
            setSelectedId (static_cast<int> (i) + 1, juce::dontSendNotification);
}

int ChannelChooser::getSelectedChannel() const
{
    const auto position = getSelectedId() - 1;
    if (! juce::isPositiveAndBelow (position, static_cast<int> (channelList.channels.size())))
        return channelList.current;
    return channelList.channels[static_cast<std::size_t> (position)].first;
}

void LiveMapper::styleWindow (juce::Component& window, LookAndFeelSource* source)
{
    if (lookAndFeel == nullptr && source != nullptr)
        lookAndFeel = source->createLookAndFeel();

    if (lookAndFeel != nullptr)
        window.setLookAndFeel (lookAndFeel.get());

    using C = juce::Colour;
    const std::pair<int, C> colours[] = {
        { juce::PopupMenu::backgroundColourId, C (198, 206, 217) },
        { juce::PopupMenu::textColourId, C (21, 21, 21) },
        { juce::PopupMenu::highlightedTextColourId, C (240, 135, 48) },
        { juce::PopupMenu::highlightedBackgroundColourId, C (68, 68, 68) },
        { juce::PopupMenu::headerTextColourId, C (21, 21, 21) },
        { juce::ComboBox::buttonColourId, C (240, 135, 48) },
        { juce::ComboBox::outlineColourId, C (21, 21, 21) },
        { juce::ComboBox::backgroundColourId, C (198, 206, 217) },
        { juce::ComboBox::textColourId, C (21, 21, 21) },
        { juce::TextButton::buttonColourId, C (198, 206, 217) },
        { juce::TextButton::buttonOnColourId, C (240, 135, 48) },
        { juce::Label::textColourId, C (21, 21, 21) },
        { juce::ListBox::backgroundColourId, C (85, 85, 85) },
        { juce::AlertWindow::textColourId, C (68, 68, 68) },
        { juce::AlertWindow::outlineColourId, C (21, 21, 21) },
        { juce::AlertWindow::backgroundColourId, C (237, 237, 237) },
        { juce::TextEditor::outlineColourId, C (21, 21, 21) },
        { juce::TextEditor::backgroundColourId, C (198, 206, 217) },
        { juce::TextEditor::textColourId, C (21, 21, 21) },
    };

    for (const auto& [id, colour] : colours)
        window.setColour (id, colour);
}

} // namespace control
