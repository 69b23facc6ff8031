#pragma once

#include <functional>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** The settings store "Deck Mode" (0xff010004) is read from and written to; null (the default,
    and after shutdown) reads two decks and writes nothing. The program sets it at start-up.
    Message thread. */
void setDeckModeSettings (settings::SettingsManager* store);

/** What is asked before the desk goes back to two decks (the session desk installs it); an
    empty function asks nothing. */
void setDualModeConfirmation (std::function<bool()> confirmation);

/** Whether "Deck Mode" is exactly 1: four decks, lines C and D showing decks. Any other
    value, or none, is two decks. */
bool readSettingFlag();

/** The same rule on a given store (a view that keeps its own, the program's in the program);
    false for none. Every reader of "Deck Mode" asks one of the two. */
bool readSettingFlag (settings::SettingsManager* store);

/** Sets "Deck Mode" to 1 for four decks or 0 for two; going to two decks first asks the
    installed confirmation and does nothing when it answers false. */
void writeSettingFlag (bool quad);

} // namespace velqa
