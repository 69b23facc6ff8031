#include "control/keyboard/KeyboardControllerMapping.h"

#include "control/ControlCenter.h"

namespace control
{

KeyboardLiveMapper::KeyboardLiveMapper (KeyboardEventMappingSet& mappingSet, const EventMapping& target, int index)
    : LiveMapper (mappingSet.getControlCenter()),
      set (mappingSet),
      input (addInput ("input", new KeyboardEventPin (this), juce::String())),
      output (addOutput ("output", new KeyboardEventPin (this))),
      model (mappingSet.getControlCenter(), target, mappingSet.getPresets()),
      adapter (model),
      engine (adapter, mappingSet, target, index)
{
    engine.addChangeListener (this);
}

KeyboardLiveMapper::~KeyboardLiveMapper()
{
    engine.removeChangeListener (this);
    window.reset();

    // The option editors were made for this learn's window.
    const auto& presets = set.getPresets();
    for (std::size_t i = 0; i < presets.getCount(); ++i)
        if (auto preset = presets.getAt (i))
            preset->deleteOptionEditors();
}

void KeyboardLiveMapper::process (mapping::ChipPin& pin)
{
    if (&pin != input)
        return;

    const KeyboardEvent event = input->getEvent();
    engine.onEvent (std::unique_ptr<Event> (event.clone()));
    output->setEvent (event);
}

juce::String KeyboardLiveMapper::describeLearned() const
{
    const auto learned = engine.learnedEvent();
    if (learned == nullptr)
        return juce::translate ("Please press a key combination") + "...";

    return juce::translate ("Keyboard event") + juce::translate (":") + " " + learned->getDescription (true);
}

juce::Component* KeyboardLiveMapper::createWindow (LookAndFeelSource* source)
{
    const auto& target = engine.getTarget();
    const auto title = juce::translate ("Keyboard control mapping for") + " \"" + getControlText (target) + "\"";
    window = std::make_unique<KeyboardSingleEventMappingWindow> (engine, title, describeLearned(), getChannelList (target));
    styleWindow (*window, source);
    engine.showInitial();
    return window.get();
}

void KeyboardLiveMapper::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (window != nullptr && engine.learnedEvent() != nullptr)
        window->showMessage (describeLearned());
}

//==============================================================================
KeyboardControllerMapping::KeyboardControllerMapping (ControlCenter* centre, const AliasTranslator* aliases,
                                                      const KeyboardPresetRegistry& presets)
    : ControllerMapping (std::make_unique<KeyboardEventMappingSet> (centre, presets), nullptr, aliases),
      controlCenter (centre),
      pool (new KeyboardEventPool())
{
    pool->getOutput().connect (&getKeyboardSet().getInput());
}

KeyboardControllerMapping::~KeyboardControllerMapping()
{
    pool->getOutput().disconnect (&getKeyboardSet().getInput());
}

juce::Array<juce::KeyPress> KeyboardControllerMapping::getKeyPressesFor (const ControlAddress& address) const
{
    return getKeyboardSet().getKeyPressesFor (address);
}

void KeyboardControllerMapping::liveMapControl (const ControlAddress& address, int index, LookAndFeelSource* source)
{
    auto& set = getKeyboardSet();
    const auto target = set.makeMappingFor (address);

    core::Ref<KeyboardLiveMapper> mapper (new KeyboardLiveMapper (set, target, index));
    auto* window = mapper->createWindow (source);
    window->addKeyListener (pool.get());

    auto& poolOutput = pool->getOutput();
    poolOutput.disconnect (&set.getInput());
    poolOutput.connect (&mapper->getInput());

    const bool keysActDuringLearn = controlCenter != nullptr && target.getNumCommands() > 0
                                    && controlCenter->getAuxiliaryFlag (target.getFirstCommand());
    if (keysActDuringLearn)
        mapper->getOutput().connect (&set.getInput());

    window->setVisible (true);
    window->toFront (true);
    window->grabKeyboardFocus();

    if (onLearnWindowShown)
        onLearnWindowShown (*mapper);

    window->runModalLoop();

    if (keysActDuringLearn)
        mapper->getOutput().disconnect (&set.getInput());

    poolOutput.disconnect (&mapper->getInput());
    poolOutput.connect (&set.getInput());

    window->removeKeyListener (pool.get());
    mapper->closeWindow();
}

} // namespace control
