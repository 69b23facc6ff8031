#include "velqa/ui/mixer/FxPanelUtilities.h"

#include "settings/SettingsManager.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/ui/mixer/DefaultMixerSkinImages.h"
#include "velqa/ui/player/FocusComponent.h"

namespace velqa::fxpanel
{

void setFxTweakDepth (settings::SettingsManager& store, bool tweakDepth)
{
    store.setProperty (fxTweakDepthSetting, settings::PropertyValue (tweakDepth));
}

bool getFxTweakDepth (settings::SettingsManager& store)
{
    return store.getProperty (fxTweakDepthSetting).getBool();
}

int routingItemIdOf (int assignment) noexcept
{
    return assignment >= -1 && assignment <= 3 ? assignment + 2 : 0;
}

int getRoutingItemId (const DJMixerAudioProcessor& mixer, int unitIndex)
{
    if (unitIndex != 0 && unitIndex != 1)
        return 0;

    return routingItemIdOf (mixer.getFxChannel (unitIndex + 1));
}

void syncRoutingCombo (const DJMixerAudioProcessor& mixer, int unitIndex, juce::ComboBox& combo)
{
    const int id = getRoutingItemId (mixer, unitIndex);

    if (combo.getSelectedId() != id)
        combo.setSelectedId (id, juce::sendNotification);
}

std::unique_ptr<FocusComponent> createFxIcon (bool firstSet)
{
    const juce::String size = firstSet ? "28" : "30";
    const auto normal = getMixerSkinImage ("fx_icon_" + size + "_normal");
    const auto lit = getMixerSkinImage ("fx_icon_" + size + "_lit");

    auto icon = std::make_unique<FocusComponent>();
    icon->setImage (0, normal);
    icon->setImage (1, lit);
    icon->setImage (2, lit);
    icon->setWantsKeyboardFocus (true);
    return icon;
}

} // namespace velqa::fxpanel
