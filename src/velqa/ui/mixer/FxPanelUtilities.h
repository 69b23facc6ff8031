#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class DJMixerAudioProcessor;
class FocusComponent;

/** What the effect panels share: the "fx tweak depth" setting, an effect unit's routing shown in
    a combo box, and the panel's icon. Message thread. */
namespace fxpanel
{

/** The boolean setting "fx tweak depth" (true at first). */
constexpr int fxTweakDepthSetting = static_cast<int> (0xff02008b);

void setFxTweakDepth (settings::SettingsManager& store, bool tweakDepth);
bool getFxTweakDepth (settings::SettingsManager& store);

/** The combo item of a routing: the master (-1) is item 1, channels 0 to 3 are items 2 to 5; any
    other value is no item (0). */
int routingItemIdOf (int assignment) noexcept;

/** The item of effect unit 0 or 1 (the mixer's units 1 and 2); 0 for another unit. */
int getRoutingItemId (const DJMixerAudioProcessor& mixer, int unitIndex);

/** Selects the unit's item, telling the combo box's listeners, unless it is selected already. */
void syncRoutingCombo (const DJMixerAudioProcessor& mixer, int unitIndex, juce::ComboBox& combo);

/** The panel's icon, which takes the keyboard focus: the 28 x 26 pictures for the first set,
    the 30 x 26 ones otherwise. The caller owns it. */
std::unique_ptr<FocusComponent> createFxIcon (bool firstSet);

} // namespace fxpanel

} // namespace velqa
