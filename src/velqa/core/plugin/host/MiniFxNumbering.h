#pragma once

#include "pluginsdk/PluginInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velqa
{

/** The three numberings of the mini effects that meet between the program and the plug-in. The
    first unit lists its effects as entries (name, selectable); a unit keeps its selected effect
    as an index among the selectable entries (0-based); the boundary numbers entries 1-based
    over all of them (and reports a 0-based entry index); the FX panel numbers selectable
    entries 1-based, modulo the unit's number of effects. Pure functions; any thread. */
using MiniFxEntries = juce::Array<pluginsdk::MiniFxEffectName>;

/** Entry number n (1-based, all entries) -> unit index: the count c of selectable entries
    among the first n, c - 1 when c is 2 or more, else 0. */
int unitIndexOfEntryNumber (const MiniFxEntries& entries, int entryNumber) noexcept;

/** Unit index s -> entry index (0-based, all entries): the entry where the count of
    selectable ones reaches s + 1; -1 when there is none. */
int entryIndexOfUnitIndex (const MiniFxEntries& entries, int unitIndex) noexcept;

/** FX panel number p -> entry number: s = (p - 1) modulo the unit's number of effects (made
    non-negative), then the 1-based number of the entry of unit index s; 0 without effects. */
int entryNumberOfPanelNumber (const MiniFxEntries& entries, int numEffects, int panelNumber) noexcept;

/** Entry number n -> panel number: the count of selectable entries among the first n (0 when
    n is 0 or less). */
int panelNumberOfEntryNumber (const MiniFxEntries& entries, int entryNumber) noexcept;

/** Writes an entry's name (with " + " and the video effect unless that is "NONE") into every
    selector that has the item of that entry (item id: the number of selectable entries before
    it, plus one). Nothing for an entry number below 1, beyond the list, or of an entry that is
    not selectable. */
void fillMiniFxSelector (juce::ComboBox& selector, const MiniFxEntries& entries, int entryNumber,
                         const juce::String& videoEffect);

} // namespace velqa
