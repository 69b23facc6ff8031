#include "velqa/ui/veridorozor/VeriDorozor.h"

#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/engine/player/Player.h"

#include "settings/SettingsManager.h"

namespace velqa
{

VeriDorozor::VeriDorozor (settings::SettingsManager& settingsStore) : store (settingsStore)
{
    const char* names[] = { "TimeLineA", "TimeLineB", "TimeLineC", "TimeLineD" };
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = std::make_unique<VeriDorozorTimeLinePlayer> (names[i]);
}

VeriDorozor::~VeriDorozor() = default;

bool VeriDorozor::switchChanged (int control, bool value)
{
    int key = 0;
    switch (control)
    {
        case SnapOnOffControl:     key = snapActiveSetting; break;
        case QuantizeOnOffControl: key = quantizeActiveSetting; break;
        case SyncLink:             key = syncLinkSetting; break;
        default:                   return false;
    }

    store.setProperty (key, settings::PropertyValue (value));
    return true;
}

bool VeriDorozor::isSyncLinkOn() const
{
    return store.getProperty (syncLinkSetting).getBool();
}

VeriDorozorTimeLinePlayer* VeriDorozor::lineOf (const Player& deck) noexcept
{
    const int index = deck.getDeckIndex();
    if (index < 0 || index >= static_cast<int> (lines.size()))
        return nullptr;

    return lines[static_cast<std::size_t> (index)].get();
}

void VeriDorozor::tempoChangedOnDeck (Player& deck, double value)
{
    if (auto* line = lineOf (deck))
        line->setTempo (value);
}

void VeriDorozor::flagChangedOnDeck (Player& deck, bool flag)
{
    if (auto* line = lineOf (deck))
        line->setFlag (! flag);
}

juce::String VeriDorozor::relativeModeText (int mode)
{
    switch (mode)
    {
        case 0: return "ABSOLUTE";
        case 1: return "RELATIVE";
        case 2: return "FLEXIBLE";
        case 3: return "FLEX. STOPPED";
        default: return {};
    }
}

void VeriDorozor::showRelativeMode (Player& deck, int mode)
{
    const int index = deck.getDeckIndex();
    if (index < 0 || index >= static_cast<int> (shownMode.size()))
        return;

    auto& shown = shownMode[static_cast<std::size_t> (index)];
    if (shown == mode)
        return;

    shown = mode;
    juce::String text = relativeModeText (mode);
    if (ExternalControlFactory::getInstance().isAvailable() && deck.isExternallyControlled())
        text = ">>> " + text;

    // Only the two main lines carry a mode label.
    if (index == 0 || index == 1)
        lines[static_cast<std::size_t> (index)]->setLabel (text);
}

void VeriDorozor::setZoom (double value)
{
    for (auto& line : lines)
    {
        line->setZoom (value);
        line->resetVisibleRange();
    }
}

} // namespace velqa
