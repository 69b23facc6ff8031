#include "midi/MidiControllerMapping.h"

#include "control/ControlCenter.h"
#include "control/ControllerInfo.h"
#include "midi/MidiLearn.h"

namespace midi
{

ControlStateBroadcaster::ControlStateBroadcaster (control::ControlCenter* centre)
    : controlCenter (centre),
      nameInput (addInput ("midiOutputDeviceNameInput", new mapping::StringPin (this), juce::String())),
      nameOutput (addOutput ("midiOutputDeviceNameOutput", new mapping::StringPin (this))),
      enablingInput (addInput ("midiOutputEnablingInputPin", new mapping::LogicPin (this), "off")),
      enablingOutput (addOutput ("midiOutputEnablingOutputPin", new mapping::LogicPin (this)))
{
}

void ControlStateBroadcaster::republish()
{
    if (controlCenter != nullptr)
        controlCenter->refreshOutputs();
}

void ControlStateBroadcaster::process (mapping::ChipPin& pin)
{
    if (&pin == nameInput)
    {
        nameOutput->setValue (nameInput->getValue());

        if (enablingInput->getValue())
            republish();
    }
    else if (&pin == enablingInput)
    {
        enablingOutput->setValue (enablingInput->getValue());

        if (enablingInput->getValue() && nameInput->getValue().isNotEmpty())
            republish();
    }
}

//==================================================================================================
MidiOutputEnabler::MidiOutputEnabler()
    : outEnabling (addInput ("outEnablingPin", new mapping::LogicPin (this), "off")),
      plugged (addInput ("pluggedPin", new mapping::LogicPin (this), "off")),
      outEnabled (addOutput ("outEnabledPin", new mapping::LogicPin (this)))
{
}

void MidiOutputEnabler::process (mapping::ChipPin&)
{
    outEnabled->setValue (outEnabling->getValue() && plugged->getValue());
}

//==================================================================================================
MidiControllerMapping::MidiControllerMapping (control::ControlCenter* centre, const control::AliasTranslator* translator)
    : control::ControllerMapping (std::make_unique<MidiEventMappingSet> (centre), std::make_unique<MidiOutMappingSet> (centre),
                                  translator),
      controlCenter (centre),
      queue (new MidiEventQueue()),
      invoker (new MidiMessageInvoker()),
      enabler (new MidiOutputEnabler()),
      broadcaster (new ControlStateBroadcaster (centre))
{
    if (controlCenter != nullptr)
        controlCenter->addModifiersListener (queue.get());

    auto& events = getMidiEventSet();
    auto& outputs = getMidiOutSet();

    queue->getOutputPin().connect (&events.getInput());
    queue->getHiResPin().addListener (this);

    queue->getPlugStatePin().connect (&enabler->getPluggedPin());
    outputs.getEnabledPin().connect (&enabler->getOutEnablingPin());
    enabler->getOutEnabledPin().connect (&invoker->getEnablingPin());
    outputs.getOutput().connect (&invoker->getMidiBufferPin());
    broadcaster->getDeviceNameOutput().connect (&invoker->getMidiOutputPin());
    broadcaster->getEnablingOutput().connect (&outputs.getEnablingInput());

    queue->getPlugStatePin().addListener (this);
    queue->getEnablingInputPin().addListener (this);
    events.addListener (&setListener);
}

MidiControllerMapping::~MidiControllerMapping()
{
    getMidiEventSet().removeListener (&setListener);

    if (controlCenter != nullptr)
        controlCenter->removeModifiersListener (queue.get());

    queue->getHiResPin().removeListener (this);
    queue->getPlugStatePin().removeListener (this);
    queue->getEnablingInputPin().removeListener (this);
    queue->getOutputPin().disconnect (&getMidiEventSet().getInput());
    queue = nullptr;
    invoker = nullptr;
    enabler = nullptr;
    broadcaster = nullptr;
}

void MidiControllerMapping::forwardState (const control::ControlState& state)
{
    if (getOutputSet() != nullptr)
        getMidiOutSet().getInput().setState (state);
}

void MidiControllerMapping::markUnplugged()
{
    queue->getPlugStatePin().setValue (queue->isTabletMode());
}

void MidiControllerMapping::rebuildModifierEvents()
{
    control::EventMapping modifierEvents;

    if (controlCenter != nullptr)
    {
        auto& events = getMidiEventSet();

        for (const auto& address : controlCenter->listModifierAddresses())
        {
            const auto target = events.makeMappingFor (address);
            const auto count = events.countMappings (target);
            int found = 0;

            for (int i = 0; i < count; ++i)
            {
                control::EventMapping mapping;

                if (! events.getMapping (target, i, mapping))
                    continue;

                for (int e = 0; e < mapping.getNumEvents(); ++e, ++found)
                    modifierEvents.addEvent (mapping.getEvent (e));
            }

            if (found == 0)
                controlCenter->resetModifier (address.getFamily());
        }
    }

    queue->getDecorator().setExcludedEvents (modifierEvents);
}

void MidiControllerMapping::liveMapControl (const control::ControlAddress& address, int index,
                                            control::LookAndFeelSource* source)
{
    auto& set = getMidiEventSet();
    const auto target = set.makeMappingFor (address);

    // A control that dedicated presets take (a jog's "ScratchJog") is mapped by a sequence of events.
    core::Ref<mapping::Chip> chip;
    control::LiveMapper* mapper = nullptr;
    MidiSingleEventLiveMapper* single = nullptr;
    MidiEventSequenceLiveMapper* sequence = nullptr;

    if (controlCenter != nullptr && learnsSequence (*controlCenter, address))
    {
        sequence = new MidiEventSequenceLiveMapper (set, target, index);
        chip = sequence;
        mapper = sequence;
    }
    else
    {
        single = new MidiSingleEventLiveMapper (set, target, index);
        chip = single;
        mapper = single;
    }

    auto* window = mapper->createWindow (source);

    const bool modifier = address.getSpace() == control::ControlAddress::modifierSpace;
    if (modifier)
        queue->getDecorator().setEnabled (false);

    // A learned event moves the modifiers; it triggers its action only where the control asks.
    auto& queueOutput = queue->getOutputPin();
    auto& onward = controlCenter != nullptr && target.getNumCommands() > 0 && controlCenter->getAuxiliaryFlag (target.getFirstCommand())
                       ? set.getInput()
                       : set.getInputModifiersOnly();
    queueOutput.disconnect (&set.getInput());
    queueOutput.connect (mapper->getInputPin());
    mapper->getOutputPin()->connect (&onward);

    window->setVisible (true);
    window->toFront (true);

    if (single != nullptr && onLearnWindowShown)
        onLearnWindowShown (*single);
    if (sequence != nullptr && onSequenceLearnWindowShown)
        onSequenceLearnWindowShown (*sequence);

    window->runModalLoop();

    if (modifier)
        queue->getDecorator().setEnabled (true);

    mapper->getOutputPin()->disconnect (&onward);
    queueOutput.disconnect (mapper->getInputPin());
    queueOutput.connect (&set.getInput());
    mapper->closeWindow();
}

void MidiControllerMapping::applyHiResTable()
{
    if (auto input = queue->getOpenedInput())
        getMidiEventSet().pushFourteenBitPairs (*input);
}

void MidiControllerMapping::controllerChanging()
{
    rebuildModifierEvents();

    if (auto current = getController())
    {
        const auto hiRes = current->getDocument().getInfo().getField (control::ControllerInfo::hiRes);
        queue->getHiResPin().setValue (hiRes.isNotEmpty() && hiRes == "on");
    }

    applyHiResTable();

    if (controlCenter != nullptr)
        controlCenter->refreshOutputs();
}

void MidiControllerMapping::chipPinChanged (mapping::ChipPin* pin)
{
    if (pin == &queue->getHiResPin())
    {
        auto current = getController();

        if (current == nullptr)
            return;

        auto& document = current->getDocument();
        const auto text = queue->getHiResPin().getValue() ? juce::String ("on") : juce::String ("off");

        // Only a change is saved with the controller.
        if (document.getInfo().getField (control::ControllerInfo::hiRes) != text)
        {
            auto info = document.getInfo();
            info.setField (control::ControllerInfo::hiRes, text);
            document.setInfo (info);
        }
        return;
    }

    applyHiResTable();
}

} // namespace midi
