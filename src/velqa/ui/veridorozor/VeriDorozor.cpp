#include "velqa/ui/veridorozor/VeriDorozor.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlValue.h"
#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/widgets/VelqaSlider.h"
#include "vice/TransientInfo.h"

#include <cmath>

namespace velqa
{

namespace
{
using V = control::ControlValue;

const char* const laneIds[] = { "veriDorozorWaveFormA", "veriDorozorWaveFormB", "veriDorozorWaveFormC", "veriDorozorWaveFormD" };

const juce::Colour deckAColour (240, 200, 48);
const juce::Colour deckBColour (240, 70, 48);
const juce::Colour zoomColour (240, 135, 48);
constexpr int sliderColourId = 0x1001c00;
constexpr double defaultZoom = 5.0;

/** The lane zoom model: wide enough for any slider value over any lane width. */
TimeLineZoom laneZoom()
{
    return TimeLineZoom (10.0, 0.001, 1.0e6, 1.25);
}

void runScript (const juce::String& script)
{
    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->executeScript (script);
}

juce::String visibilityScript (int lane, bool shown)
{
    return "setComponentVisibility('" + juce::String (laneIds[lane]) + "', " + (shown ? "true" : "false") + ");";
}
} // namespace

VeriDorozor::VeriDorozor (settings::SettingsManager& settingsStore, const std::array<Player*, 4>& deckList)
    : Device (syncToolsFamily, 1, "veriDorozor"), store (settingsStore), decks (deckList)
{
    playerA = std::make_unique<VeriDorozorTimeLinePlayer> (*decks[0]);
    playerB = std::make_unique<VeriDorozorTimeLinePlayer> (*decks[1]);
    zoomSlider = std::make_unique<VelqaSlider> ("zoomSelector", 0, 0, 0, 0);

    lanes[0].player = playerA.get();
    lanes[1].player = playerB.get();
    assembleLane (0);
    assembleLane (1);

    playerC = std::make_unique<VeriDorozorTimeLinePlayer> (*decks[2]);
    playerD = std::make_unique<VeriDorozorTimeLinePlayer> (*decks[3]);
    lanes[2].player = playerC.get();
    lanes[3].player = playerD.get();
    assembleLane (2);
    assembleLane (3);

    for (std::size_t i = 0; i < lanes.size(); ++i)
    {
        decks[i]->addListener (this);
        decks[i]->addListener (&lanes[i].leads);
        decks[i]->addListener (&lanes[i].grid);
    }

    auto* layout = maquillage::LayoutManager::getInstance();

    if (layout != nullptr)
        for (int i = 0; i < 4; ++i)
            layout->registerNativeComponent (lanes[(std::size_t) i].player, laneIds[i]);

    zoomSlider->setSliderStyle (juce::Slider::LinearVertical);
    zoomSlider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    zoomSlider->addListener (this);
    zoomSlider->setTooltip (TRANS ("Zoom"));
    zoomSlider->setColour (sliderColourId, zoomColour);
    zoomSlider->setRange (2.0, 10.0, 0.5);
    zoomSlider->setValue (defaultZoom, juce::dontSendNotification);
    zoomSlider->setDoubleClickReturnValue (true, defaultZoom);

    if (layout != nullptr)
        layout->registerNativeComponent (zoomSlider.get(), "zoomSelector");

    updateZoom();

    modeInfoA = std::make_unique<vice::TransientInfo> (modeInfoDurationMs, false, juce::String());
    modeInfoB = std::make_unique<vice::TransientInfo> (modeInfoDurationMs, false, juce::String());
    modeInfoA->setTextColour (deckAColour);
    modeInfoA->setOutlineColour (deckAColour);
    modeInfoB->setTextColour (deckBColour);
    modeInfoB->setOutlineColour (deckBColour);

    syncMeter = std::make_unique<SyncMeter> ("mainSyncMeter", &store);
    attachDeckClocks();

    if (layout != nullptr)
        layout->registerNativeComponent (syncMeter.get(), "mainSyncMeter");

    // The settings are replayed to the beat matcher, which publishes none of them yet.
    store.addListener (this);
    store.sendAllSettingsTo (*this);
    constructing = false;
}

VeriDorozor::~VeriDorozor()
{
    store.removeListener (this);
    zoomSlider->removeListener (this);

    for (std::size_t i = 0; i < lanes.size(); ++i)
    {
        decks[i]->removeListener (this);
        decks[i]->removeListener (&lanes[i].leads);
        decks[i]->removeListener (&lanes[i].grid);
        lanes[i].matcher.setDeck (nullptr);
    }

    detachClocks();
    syncMeter.reset();

    for (auto& lane : lanes)
    {
        lane.player->setTimeLine (nullptr);
        lane.composed.removeLayer (&lane.grid);
        lane.composed.removeLayer (&lane.leads);
        lane.composed.removeLayer (&lane.matcher);
    }
}

void VeriDorozor::assembleLane (int index)
{
    auto& lane = lanes[(std::size_t) index];
    lane.matcher.setDeck (decks[(std::size_t) index]);
    lane.composed.addLayer (&lane.matcher);
    lane.composed.addLayer (&lane.leads);
    lane.composed.addLayer (&lane.grid);
    lane.composed.setCaching (true, 2);
    lane.grid.setMatcherStyle (true);

    // Lane B faces lane A from the start: the two-lane state begins on.
    lane.grid.setSecondaryStrip (index == 1);
    lane.matcher.setFlipped (index == 1);

    lane.player->setTimeLine (&lane.composed);
    lane.player->setScrollMode (2, 0.5, 0.5);
    lane.player->setPlayHead (std::make_unique<PlayHead>());
}

void VeriDorozor::attachDeckClocks()
{
    detachClocks();

    for (int i = 0; i < 2; ++i)
        if (auto* engine = decks[(std::size_t) i]->getAudioProcessor())
            if (auto* clock = engine->getBeatClock())
            {
                syncMeter->attachClock (clock, i + 1, i);
                attachedClocks[(std::size_t) i] = clock;
            }
}

void VeriDorozor::detachClocks()
{
    for (auto& clock : attachedClocks)
    {
        if (clock != nullptr && syncMeter != nullptr)
            syncMeter->detachClock (clock);
        clock = nullptr;
    }
}

std::vector<BeatGridLayerBase*> VeriDorozor::getLaneListeners (int deckIdentifier)
{
    for (int i = 0; i < 4; ++i)
        if (deckIdentifier == (1 << i))
            return { &lanes[(std::size_t) i].grid };
    return {};
}

//==============================================================================
int VeriDorozor::settingOf (int control) noexcept
{
    switch (control)
    {
        case SnapOnOffControl:     return snapActiveSetting;
        case SnapValue:            return snapModeSetting;
        case QuantizeOnOffControl: return quantizeActiveSetting;
        case QuantizeMode:         return quantizeModeSetting;
        case SyncLink:             return syncLinkSetting;
        default:                   return 0;
    }
}

int VeriDorozor::controlOfSetting (int key) const noexcept
{
    for (int id = 1; id <= numControls; ++id)
        if (settingOf (id) == key)
            return id;
    return 0;
}

bool VeriDorozor::getControlDescription (int index, control::ControlDescription& description) const
{
    return describeControlAt (index, description);
}

bool VeriDorozor::describeControl (const control::ControlAddress& address, control::ControlDescription& description) const
{
    description.address = address;
    description.family = syncToolsFamily;
    description.group = "Sync Tools";

    const int id = address.getControl();

    if (id < 1 || id > numControls)
        return false;

    description.enabled = true;
    description.name = controlName (id);
    description.description = controlDisplayName (id);
    description.valueType = id == SnapValue || id == QuantizeMode ? V::integerType : V::logicType;
    description.direction = control::ControlDescription::input | control::ControlDescription::output;
    description.hidden = false;
    return true;
}

bool VeriDorozor::getControlValue (std::uint8_t control, control::ControlValue& value) const
{
    const int key = settingOf (control);

    if (key == 0)
        return false;

    const auto stored = store.getProperty (key);
    value = control == SnapValue || control == QuantizeMode ? V::makeInteger (stored.getInt()) : V::makeLogic (stored.getBool());
    return true;
}

bool VeriDorozor::performAction (const control::ControlCommand& command, const control::Modifiers&)
{
    const auto& address = command.getAddress();

    if (address.getSpace() != control::ControlAddress::controlSpace || address.getFamily() != syncToolsFamily
        || address.getInstance() != getDeviceInstance())
        return false;

    const int id = address.getControl();
    const int key = settingOf (id);

    if (key == 0)
        return false;

    // The store's listener below publishes what was written.
    const auto write = [this, id, key] (int result)
    {
        if (id == SnapValue || id == QuantizeMode)
            store.setProperty (key, settings::PropertyValue (wrapControlValue (id, result)));
        else
            store.setProperty (key, settings::PropertyValue (result != 0));
    };

    V current;
    getControlValue (static_cast<std::uint8_t> (id), current);
    auto* centre = control::ControlCenter::getInstance();

    if (id == SnapValue || id == QuantizeMode)
    {
        if (centre == nullptr)
        {
            command.getAction().apply (current);
            write (current.getInteger());
        }
        else
        {
            centre->performIntegerAction (*this, command, [this, key] { return store.getProperty (key).getInt(); }, write);
        }
        return true;
    }

    if (centre == nullptr)
    {
        command.getAction().apply (current);
        write (current.getLogic() ? 1 : 0);
    }
    else
    {
        centre->performLogicAction (*this, command, [this, key] { return store.getProperty (key).getBool(); },
                                    [write] (bool on) { write (on ? 1 : 0); });
    }
    return true;
}

void VeriDorozor::publish (int control)
{
    V value;

    if (constructing || ! getControlValue (static_cast<std::uint8_t> (control), value))
        return;

    ++published;
    dispatchControl (static_cast<std::uint8_t> (control), value, false);
}

void VeriDorozor::publishSnapValue()
{
    publish (SnapValue);
}

//==============================================================================
bool VeriDorozor::setting (int key) const
{
    return store.getProperty (key).getBool();
}

bool VeriDorozor::flagSet (int flag) const
{
    return (store.getProperty (layoutSetting).getInt() & flag) != 0;
}

void VeriDorozor::settingChanged (settings::SettingsManager*, int key)
{
    if (const int control = controlOfSetting (key); control != 0)
    {
        publish (control);
        return;
    }

    if (key == zoomSetting)
    {
        const auto value = store.getProperty (key);
        zoomSlider->setValue (value.isDouble() ? value.getDouble() : value.isInt() ? double (value.getInt()) : defaultZoom,
                             juce::sendNotificationAsync);
    }
    else if (key == playerCEnabledSetting)
    {
        playerEnabledChanged (2);
    }
    else if (key == playerDEnabledSetting)
    {
        playerEnabledChanged (3);
    }
    else if (key == layoutSetting)
    {
        applyLayout();
    }
}

void VeriDorozor::playerEnabledChanged (int index)
{
    const int own = index == 2 ? playerCEnabledSetting : playerDEnabledSetting;
    const int other = index == 2 ? playerDEnabledSetting : playerCEnabledSetting;

    if (! setting (own) || flagSet (decksHiddenFlag))
    {
        showLane (index, false);
        if (! setting (other))
            setTwoLanes (true);
    }
    else
    {
        showLane (index, true);
        setTwoLanes (false);
    }
}

void VeriDorozor::applyLayout()
{
    if (flagSet (decksHiddenFlag))
    {
        bool two = true;

        for (int index : { 2, 3 })
        {
            if (! setting (index == 2 ? playerCEnabledSetting : playerDEnabledSetting))
                continue;

            if (decks[(std::size_t) index]->hasMedia())
                two = false;
            else
                showLane (index, false);
        }

        setTwoLanes (two);
        return;
    }

    const bool c = setting (playerCEnabledSetting);
    const bool d = setting (playerDEnabledSetting);

    if (c)
        showLane (2, true);
    if (d)
        showLane (3, true);

    setTwoLanes (! c && ! d);
}

void VeriDorozor::showLane (int index, bool shown)
{
    runScript (visibilityScript (index, shown));
}

void VeriDorozor::setTwoLanes (bool on)
{
    twoLanes = on;
    lanes[1].grid.setSecondaryStrip (on);
    lanes[1].matcher.setFlipped (on);
    lanes[0].composed.notifyRangeChanged ({});
    lanes[1].matcher.notifyRangeChanged ({});
}

//==============================================================================
void VeriDorozor::sliderValueChanged (juce::Slider* slider)
{
    updateZoom();

    if (slider == zoomSlider.get())
        store.setProperty (zoomSetting, settings::PropertyValue (slider->getValue()));
}

void VeriDorozor::updateZoom()
{
    const int width = lanes[0].player->getWidth();

    for (std::size_t i = 0; i < lanes.size(); ++i)
    {
        // A deck without an engine or standing still is drawn at its nominal speed.
        const double rate = decks[i]->getAudioProcessor() != nullptr ? decks[i]->getPlaybackSpeed() : 1.0;
        lanes[i].player->setZoom (laneTimeScale (zoomSlider->getValue(), width, rate > 0.0 ? rate : 1.0));
    }
}

//==============================================================================
void VeriDorozor::trackChanged (Player* player)
{
    if (player == nullptr || ! flagSet (decksHiddenFlag) || ! player->hasMedia())
        return;

    const int index = player->getDeckIndex();

    if (index == 2 || index == 3)
    {
        showLane (index, true);
        setTwoLanes (false);
    }
}

void VeriDorozor::positionChanged (Player* player, double positionMs)
{
    if (player != nullptr && player->getDeckIndex() >= 0 && player->getDeckIndex() < 4)
        lanes[(std::size_t) player->getDeckIndex()].player->setCurrentTime (positionMs);
}

void VeriDorozor::directionChanged (Player* player, bool forward)
{
    if (player != nullptr && player->getDeckIndex() >= 0 && player->getDeckIndex() < 4)
        lanes[(std::size_t) player->getDeckIndex()].player->setReversed (! forward);
}

void VeriDorozor::pitchChanged (Player*, double, double, bool)
{
    updateZoom();
}

void VeriDorozor::externalControlModesChanged (Player* player, int mode, bool, bool)
{
    if (player == nullptr)
        return;

    // Deck A keeps its own last mode; the other decks share one.
    const int index = player->getDeckIndex();
    auto& stored = index == 0 ? modeTextA : modeTextB;

    if (stored == mode)
        return;

    stored = mode;
    const auto text = relativeModeText (mode);

    if (! ExternalControlFactory::getInstance().isAvailable() || ! player->isExternallyControlled())
        return;

    if (index == 0)
        modeInfoA->show (">>> " + text, modeInfoDurationMs);
    else if (index == 1)
        modeInfoB->show (">>> " + text, modeInfoDurationMs);
}

//==============================================================================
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

juce::String VeriDorozor::controlName (int control)
{
    switch (control)
    {
        case SnapOnOffControl:     return "SnapOnOffControl";
        case SnapValue:            return "SnapValue";
        case QuantizeOnOffControl: return "QuantizeOnOffControl";
        case QuantizeMode:         return "QuantizeMode";
        case SyncLink:             return "SyncLink";
        default:                   return {};
    }
}

juce::String VeriDorozor::controlDisplayName (int control)
{
    switch (control)
    {
        case SnapOnOffControl:     return "Snap ON/OFF";
        case SnapValue:            return "Snap Value";
        case QuantizeOnOffControl: return "Quantize ON/OFF";
        case QuantizeMode:         return "Quantize Value";
        case SyncLink:             return "Sync Link";
        default:                   return {};
    }
}

int VeriDorozor::wrapControlValue (int control, int result) noexcept
{
    const auto wrap = [result] (int n) { return ((result % n) + n) % n; };
    switch (control)
    {
        case SnapValue:    return wrap (4);
        case QuantizeMode: return wrap (7);
        default:           return result != 0 ? 1 : 0;
    }
}

double VeriDorozor::laneTimeScale (double sliderValue, int laneWidth, double rate) noexcept
{
    double r = std::round (std::abs (rate) * 100000.0) / 100000.0;
    if (! (r > 0.0))
        r = 1.0;
    const double z = laneWidth > 0 ? sliderValue * 1000.0 / laneWidth : 1.0;
    return z * (r > 0.01 ? r : 1.0);
}

} // namespace velqa
