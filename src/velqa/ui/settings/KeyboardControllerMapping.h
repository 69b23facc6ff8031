#pragma once

#include "control/ControllerMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{
class AliasTranslator;
}

namespace velqa
{

/** The computer keyboard's controller mapping: the main window hands it its keys through the
    key listener. So far the listener takes no key (the mapping of keys to controls comes with
    the settings pages and the control system's keyboard mapping).

    Reference counted; message thread only. */
class KeyboardControllerMapping : public control::ControllerMapping
{
public:
    explicit KeyboardControllerMapping (control::AliasTranslator* translator);

    int getKind() const override { return keyboardKind; }

    /** What the main window adds as its key listener. */
    juce::KeyListener& getKeyListener() noexcept { return keyListener; }

    control::AliasTranslator* getAliasTranslator() const noexcept { return translator; }

private:
    struct KeyHandler : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    };

    control::AliasTranslator* translator;
    KeyHandler keyListener;
};

/** Creates the keyboard controller mapping, applies the stored "keyboardControllerMapping" and
    registers it with the control centre as its first keyboard mapping; a mapping restored
    before is replaced. So far the stored value is not read. Message thread. */
void restoreKeyboardControllerMapping (control::AliasTranslator* translator);

/** Reads each stored MIDI controller mapping setting and gives the found or new mapping its
    devices and flags. So far logged only. Message thread. */
void restoreMidiControllerMappings();

/** Registers the Pioneer CDJ players' device names with the MIDI inputs (so that their MIDI
    ports are left to their own drivers), in the players' order: CDJ-350, CDJ-400, CDJ-850,
    CDJ-900, CDJ-900nexus, CDJ-2000, CDJ-2000nexus, each with its "... MIDI" port. Message
    thread, before the MIDI inputs start polling. */
void prepareCdjDrivers();

/** The device names prepareCdjDrivers registers, in order. */
const juce::StringArray& getCdjDeviceNames();

/** Deletes the CDJ HID drivers. Message thread, at the end of the teardown. */
void releaseCdjDrivers();

/** Registers the controller-mapping presets and creates the engine's program-wide objects.
    So far logged only. Message thread, during start-up. */
void registerEngineSingletons();

} // namespace velqa
