#include "velqa/ui/veridorozor/VeriDorozor.h"

#include "control/Control.h"

#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/engine/player/Player.h"

#include "settings/SettingsManager.h"

#include <cmath>

namespace velqa
{

VeriDorozor::VeriDorozor (settings::SettingsManager& settingsStore) : store (settingsStore)
{
    const char* names[] = { "TimeLineA", "TimeLineB", "TimeLineC", "TimeLineD" };
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = std::make_unique<VeriDorozorTimeLinePlayer> (names[i]);

    setOwnerInfo (control::ControlAddress::syncTools, 1, "Sync Tools");
    using Description = control::ControlDescription;
    using Switch = control::LogicMethodValueControl<VeriDorozor>;
    const auto add = [this] (int id, Switch* control)
    { addControl (control, static_cast<std::uint8_t> (id), controlName (id), controlDisplayName (id), Description::input | Description::output, false); };
    add (SnapOnOffControl, new Switch (*this, &VeriDorozor::setSnapOn, &VeriDorozor::isSnapOn));
    add (QuantizeOnOffControl, new Switch (*this, &VeriDorozor::setQuantizeOn, &VeriDorozor::isQuantizeOn));
    add (SyncLink, new Switch (*this, &VeriDorozor::setSyncLinkOn, &VeriDorozor::isSyncLinkOn));
}

bool VeriDorozor::isSnapOn() const
{
    return store.getProperty (snapActiveSetting).getBool();
}

bool VeriDorozor::isQuantizeOn() const
{
    return store.getProperty (quantizeActiveSetting).getBool();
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

juce::String VeriDorozor::controlName (int control)
{
    switch (control)
    {
        case 1: return "SnapOnOffControl";
        case 2: return "SnapValue";
        case 3: return "QuantizeOnOffControl";
        case 4: return "QuantizeMode";
        case 5: return "SyncLink";
        default: return {};
    }
}

juce::String VeriDorozor::controlDisplayName (int control)
{
    switch (control)
    {
        case 1: return "Snap ON/OFF";
        case 2: return "Snap Value";
        case 3: return "Quantize ON/OFF";
        case 4: return "Quantize Value";
        case 5: return "Sync Link";
        default: return {};
    }
}

int VeriDorozor::wrapControlValue (int control, int result) noexcept
{
    const auto wrap = [result] (int n) { return ((result % n) + n) % n; };
    switch (control)
    {
        case 2: return wrap (4);
        case 4: return wrap (7);
        default: return result != 0 ? 1 : 0;
    }
}

double VeriDorozor::laneTimeScale (double sliderValue, int laneWidth, double rate) noexcept
{
    double r = std::round (std::abs (rate) * 100000.0) / 100000.0;
    if (!(r > 0.0))
        r = 1.0;
    const double z = laneWidth > 0 ? sliderValue * 1000.0 / laneWidth : 1.0;
    return z * (r > 0.01 ? r : 1.0);
}

} // namespace velqa
