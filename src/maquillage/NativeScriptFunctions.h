#pragma once

#include <v8.h>

/** The native functions of the skin's script context that talk to the windowing toolkit, the
    internal settings and the data sources, or forward timeouts and handlers to the script host.
    Each finds the host through GuiActionManager::instance, reads its arguments by position
    (a missing one is undefined), never throws into the script and answers undefined, false or
    an empty text when its target is missing. Message thread only, inside a script run. */
namespace maquillage::scriptNatives
{

using Arguments = v8::FunctionCallbackInfo<v8::Value>;

/** "log", "assert" and "logStack": one function that does nothing. */
void doNothing (const Arguments&);

void alert (const Arguments&);
void getMonitorCount (const Arguments&);
void giveAwayFocus (const Arguments&);
void fileChooser (const Arguments&);
void setTimeout (const Arguments&);
void clearTimeout (const Arguments&);
void setSettingValue (const Arguments&);
void getSettingValue (const Arguments&);
void getFirstSelectedIndexFromDataSource (const Arguments&);
void moveComponent (const Arguments&);
void updateLayout (const Arguments&);
void isModalComponentPresent (const Arguments&);
void isMouseOver (const Arguments&);
void isCopyModifierKeyDown (const Arguments&);
void registerKeyPressHandler (const Arguments&);
void unregisterKeyPressHandler (const Arguments&);
void registerCommandHandler (const Arguments&);
void unregisterCommandHandler (const Arguments&);
void invokeMethod (const Arguments&);

} // namespace maquillage::scriptNatives
