#pragma once

#include "control/ControlState.h"
#include "control/Controller.h"
#include "control/MappingSet.h"
#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace control
{

class AliasTranslator;
class ControllerMapping;
class LookAndFeelSource;

class ControllerMappingListener
{
public:
    virtual ~ControllerMappingListener() = default;
    virtual void controllerChanged (ControllerMapping* mapping, core::Ref<Controller> controller) = 0;
};

/** The live mapping of one control device: it owns the device's input mapping set and, for
    devices with feedback, its output mapping set, loads them from the controller it is given,
    and writes edited input mappings back into that controller's document (on the next
    message-loop turn; the document then saves itself).

    Reference counted; message thread only. */
class ControllerMapping : public core::RefCounted,
                          public core::Notifier<ControllerMapping, ControllerMappingListener>,
                          private EventMappingSetListener,
                          private juce::AsyncUpdater
{
public:
    /** The kinds of controller a mapping accepts. */
    enum Kind
    {
        keyboardKind = 0,
        midiKind = 1
    };

    /** Takes the sets (the output set may be null). */
    ControllerMapping (std::unique_ptr<EventMappingSet> eventSet, std::unique_ptr<OutputMappingSet> outputSet,
                       const AliasTranslator* aliasTranslator);

    /** A mapping without sets, for device sides that keep their own so far. */
    ControllerMapping() = default;

    ~ControllerMapping() override;

    /** Runs the learn of one control (index -1: a new mapping, otherwise the mapping to
        replace), its window styled from the source; nothing by default. */
    virtual void liveMapControl (const ControlAddress&, int /*index*/, LookAndFeelSource* /*source*/) {}

    virtual int getKind() const = 0;

    /** Called before listeners hear of a new controller. */
    virtual void controllerChanging() {}

    /** Hands a published control state to the output side; nothing by default. */
    virtual void forwardState (const ControlState&) {}

    /** The key presses of the keyboard events this mapping binds to an address, first key
        press of each event, in mapping order. None by default. */
    virtual juce::Array<juce::KeyPress> getKeyPressesFor (const ControlAddress&) const { return {}; }

    core::Ref<Controller> getController() const { return controller; }

    /** Loads the controller's mappings when its document is of this mapping's kind, otherwise
        clears the sets (telling the device "Shutdown" first); then tells the listeners. The
        same controller again does nothing. */
    void setController (Controller* newController);

    void resolvePending (int state);

    bool isForced() const noexcept { return forced; }
    void setForced (bool flag) noexcept { forced = flag; }

    EventMappingSet* getEventSet() const noexcept { return eventSet.get(); }
    OutputMappingSet* getOutputSet() const noexcept { return outputSet.get(); }

    /** Writes a waiting change of the input mappings back at once. */
    void flushWriteBack();

private:
    void mappingSetChanged (EventMappingSet*) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;

    core::Ref<Controller> controller;
    std::unique_ptr<EventMappingSet> eventSet;
    std::unique_ptr<OutputMappingSet> outputSet;
    const AliasTranslator* aliasTranslator = nullptr;
    bool forced = false;
};

} // namespace control
