#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** The item lists that the settings table's list editors and several settings pages show.
    Each call builds a new list, except getLanguageNames. Message thread only. */

/** "Line", "Phono": the input levels of the timecode inputs. */
juce::StringArray makeInputLevelNames();
/** "Custom", "Constant Volume", "Constant Power", "Mix": the crossfader curve presets. */
juce::StringArray makeCrossfaderCurveNames();
/** The mixer's EQ presets 0 to 3, as the EQ names them. */
juce::StringArray makeEqPresetNames();
/** The sync modes 0 to 2 of the sync mode registry ("Beat", "Bar", "Cycle"). */
juce::StringArray makeSyncModeNames();
/** The interface languages, one list for the program's lifetime. */
const juce::StringArray& getLanguageNames();

} // namespace velqa
