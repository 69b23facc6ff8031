#pragma once

#include "control/keyboard/KeyboardControllerMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{
class AliasTranslator;
class ControlCenter;
} // namespace control

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The computer keyboard's controller mapping as the program keeps it: choosing another
    keyboard controller stores its id in "keyboardControllerMapping", so that the next start
    restores it. The main window adds the pool as its key listener.

    Reference counted; message thread only. */
class KeyboardControllerMapping : public control::KeyboardControllerMapping
{
public:
    KeyboardControllerMapping (control::ControlCenter* centre, const control::AliasTranslator* translator,
                               settings::SettingsManager* store);

    void controllerChanging() override;

    /** What the main window adds as its key listener. */
    juce::KeyListener& getKeyListener() noexcept { return getPool(); }

private:
    control::ControlCenter* centre;
    settings::SettingsManager* store;
};

/** The id stored in "keyboardControllerMapping" (0 when none or no store). */
std::uint32_t getStoredKeyboardControllerId (settings::SettingsManager* store);

/** Creates the keyboard controller mapping on the first call (kept for the program's lifetime),
    loads into it the keyboard controller whose id "keyboardControllerMapping" stores, else the
    keyboard list's first controller, else none, and makes it the control centre's keyboard
    controller mapping (kind 0, index 0). Message thread. */
void restoreKeyboardControllerMapping (control::AliasTranslator* translator, settings::SettingsManager* store);

/** After the video plug-in was unloaded: when the stored id is 0 or names no keyboard
    controller, the list's first controller goes to the keyboard mapping. Message thread. */
void reattachKeyboardController (settings::SettingsManager* store);

/** Retries the keyboard mapping's pending mappings with the state, once it exists. */
void resolveKeyboardPending (int state);

/** Lets the keyboard controller mapping go (taken out of the control centre first), after
    writing back a waiting edit. Message thread, during the teardown. */
void releaseKeyboardControllerMapping();

/** The keyboard controller mapping once restored, else null. */
KeyboardControllerMapping* getKeyboardControllerMapping();




} // namespace velqa
