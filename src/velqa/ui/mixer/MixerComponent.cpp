#include "velqa/ui/mixer/MixerComponent.h"

#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "control/Modifiers.h"
#include "core/StandInLog.h"
#include "maquillage/DataSourceRegistry.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/SkinWidgetLookup.h"
#include "maquillage/StylableImageSliderComponent.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/AudioIO.h"
#include "velqa/core/plugin/PluginManager.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/EQAudioProcessor.h"
#include "velqa/ui/desk/AutoCrossFader.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/mixer/ChannelStrip.h"
#include "velqa/ui/mixer/MeterScale.h"
#include "velqa/ui/mixer/MixerSkin.h"
#include "velqa/ui/mixer/VuMeters.h"
#include "velqa/ui/player/ControlDispatch.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/widgets/VelqaButton.h"
#include "velqa/ui/widgets/VelqaSlider.h"
#include "vmod/DeckMode.h"
#include "vmod/AutoPlayController.h"
#include "vmod/Player.h"

#include <cmath>

namespace velqa
{

namespace
{
using V = control::ControlValue;
using Dir = control::ControlDescription;
using Key = BrelvoxSettingsProvider::Key;

constexpr auto in = Dir::input;
constexpr auto out = Dir::output;
constexpr auto inOut = Dir::inputOutput;

// The audio crossfader, the cue mix, the volumes and the crossfader assignments are published
// under the instance the desk gives the panel, always 1.
constexpr std::uint8_t fixedInstance = 1;

struct Row
{
    const char* name;
    const char* displayName;
    std::int32_t kind;
    std::int32_t direction;
    bool hidden;
};

constexpr Row globalRows[] = {
    { "MasterVolume", "Master Volume", V::normalType, inOut, false },
    { "MonitorVolume", "Monitor Volume", V::normalType, inOut, false },
    { "CueMix", "Cue / Mix", V::normalType, inOut, false },
    { "Crossfader", "Crossfader", V::normalType, inOut, false },
    { "CrossfaderCurve", "Crossfader Curve", V::normalType, inOut, false },
    { "CrossfaderPreset", "Crossfader Preset", V::integerType, inOut, false },
    { "CrossfaderReverse", "Crossfader Reverse", V::logicType, inOut, false },
    { "AutoCrossFadeToLeft", "Auto Cross Fade To Left", V::triggerType, in, false },
    { "AutoCrossFadeToRight", "Auto Cross Fade To Right", V::triggerType, in, false },
    { "OutputLimiter", "Output Limiter", V::logicType, inOut, false },
};

// A channel's rows with the letter left out: "Volume" + "A", "Volume " + "A"; the meters put
// the letter after "Channel".
constexpr Row channelRows[] = {
    { "Volume", "Volume ", V::normalType, inOut, false },
    { "Gain", "Gain ", V::normalType, inOut, false },
    { "Mute", "Mute ", V::logicType, inOut, false },
    { "BassGain", "Bass Gain ", V::normalType, inOut, false },
    { "BassQ", "Bass Q ", V::normalType, in, true },
    { "BassFreq", "Bass Freq. ", V::normalType, in, true },
    { "BassKill", "Bass Kill ", V::logicType, inOut, false },
    { "MidGain", "Mid. Gain ", V::normalType, inOut, false },
    { "MidQ", "Mid. Q ", V::normalType, in, true },
    { "MidFreq", "Mid. Freq. ", V::normalType, in, true },
    { "MidKill", "Mid. Kill ", V::logicType, inOut, false },
    { "TrebleGain", "Treble Gain ", V::normalType, inOut, false },
    { "TrebleQ", "Treble Q ", V::normalType, in, true },
    { "TrebleFreq", "Treble Freq. ", V::normalType, in, true },
    { "TrebleKill", "Treble Kill ", V::logicType, inOut, false },
    { "Filter", "Filter ", V::normalType, inOut, false },
    { "FilterOnOff", "Filter ON/OFF ", V::logicType, inOut, false },
    { "CueMonitor", "Cue Monitor ", V::logicType, inOut, false },
    { "InputMode", "Input Mode ", V::logicType, inOut, false },
    { "CrossfaderAssign", "Crossfader Assign ", V::logicType, inOut, false },
    { "Meter", " Meter", V::normalType, out, false },
    { "MeterLeft", " Meter Left", V::normalType, out, false },
    { "MeterRight", " Meter Right", V::normalType, out, false },
};

constexpr Row masterRows[] = {
    { "MasterClip", "Master Clip", V::logicType, out, false },
    { "MasterClipLeft", "Master Clip Left", V::logicType, out, false },
    { "MasterClipRight", "Master Clip Right", V::logicType, out, false },
    { "MasterMeter", "Master Meter", V::normalType, out, false },
    { "MasterMeterLeft", "Master Meter Left", V::normalType, out, false },
    { "MasterMeterRight", "Master Meter Right", V::normalType, out, false },
    { "DecksLayout", "Decks Layout -- Output", V::integerType, out, false },
};

constexpr int firstMasterControl = MixerComponent::masterClip;

bool isChannelControl (int id) noexcept
{
    return id >= MixerComponent::firstChannelControl && id < firstMasterControl;
}

int channelOf (int id) noexcept
{
    return (id - MixerComponent::firstChannelControl) / MixerComponent::channelControlCount + 1;
}

int offsetOf (int id) noexcept
{
    return (id - MixerComponent::firstChannelControl) % MixerComponent::channelControlCount;
}

/** The names and table row of a control id; false outside 1 to 109. */
bool describeId (int id, juce::String& name, juce::String& displayName, Row& row)
{
    if (id >= 1 && id <= MixerComponent::outputLimiter)
    {
        row = globalRows[id - 1];
        name = row.name;
        displayName = row.displayName;
        return true;
    }

    if (isChannelControl (id))
    {
        const int offset = offsetOf (id);
        const int channel = channelOf (id);
        const juce::String letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + channel - 1));
        row = channelRows[offset];

        if (offset >= MixerComponent::meterOffset)
        {
            name = "Channel" + letter + row.name;
            displayName = "Channel " + letter + row.displayName;
        }
        else
        {
            name = row.name + letter;
            displayName = row.displayName + letter;
        }

        // The external-input switch exists on channels A and B only.
        if (offset == MixerComponent::inputModeOffset && channel >= 3)
            row.hidden = true;

        return true;
    }

    if (id >= firstMasterControl && id <= MixerComponent::numControls)
    {
        row = masterRows[id - firstMasterControl];
        name = row.name;
        displayName = row.displayName;
        return true;
    }

    return false;
}

/** The Q and frequency knobs of the three bands (offsets 4, 5, 8, 9, 12, 13): described, read as
    0 and accepting every action, with nothing behind them. */
constexpr bool isQOrFrequency (int offset) noexcept
{
    // Each band is gain, Q, frequency, kill.
    const int inBand = (offset - MixerComponent::bassGainOffset) % 4;
    return offset > MixerComponent::bassGainOffset && offset < MixerComponent::trebleKillOffset && (inBand == 1 || inBand == 2);
}

double clampNormal (double v) noexcept
{
    return juce::jlimit (0.0, 1.0, v);
}

/** The side a channel's crossfader assignment puts it on: A and C the left (-1), B and D the
    right (+1). */
constexpr int ownSide (int channel) noexcept
{
    return (channel % 2) == 1 ? -1 : 1;
}

/** The "crossfaderSides" bit of a channel: 1, 2, 4, 8 for A to D. */
constexpr int sideBit (int channel) noexcept
{
    return 1 << (channel - 1);
}

juce::String channelLetter (int channel)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + channel));
}

void setShownInLayout (maquillage::LayoutComponent* component, bool shown)
{
    if (component == nullptr)
        return;

    auto& flag = component->getStyle().visible;
    flag.value.value = shown;
    flag.isSet = true;
}

maquillage::LayoutManager* layoutManager()
{
    return maquillage::LayoutManager::getInstance();
}
} // namespace

//==================================================================================================
MixerComponent::MixerComponent (DJMixerAudioProcessor* mixerToUse, std::uint8_t instance, MixerSkin& skin,
                                settings::SettingsManager* settingsStore)
    : Device (mixerFamily, instance, "Mixer"),
      Refreshable ("MixerComponent", true),
      mixer (mixerToUse),
      store (settingsStore)
{
    if (mixer != nullptr)
        for (int channel = 1; channel <= 4; ++channel)
        {
            const int k = channel - 1;
            strips[(std::size_t) k] = std::make_unique<ChannelStrip> (*mixer, std::array<int, 2> { 2 + 4 * k, 3 + 4 * k },
                                                                      std::array<int, 2> { 4 + 4 * k, 5 + 4 * k }, channel,
                                                                      channelLetter (k));
            strips[(std::size_t) k]->setPublishing (false);
        }

    crossfaderCurves = std::make_unique<CrossfaderCurves>();
    cueMixCurves = std::make_unique<CrossfaderCurves>();
    curveShape = 0.5;
    constructing = true;
    publishedClips.fill (false);
    publishedMeters.fill (0.0f);

    if (mixer != nullptr)
        mixer->addChangeListener (this);

    crossfaderCurves->setCurveIndex (CrossfaderCurves::mix);
    cueMixCurves->setCurveIndex (CrossfaderCurves::constantPower);

    buildWidgets (skin);

    applyCrossfader (getCrossfader(), false, false, false);

    if (store != nullptr)
    {
        store->addListener (this);
        store->sendAllSettingsTo (*this);
    }

    // The meters are read at every frame of the refresh manager.
    setContinuous (true);
    requestRefresh();
    publishCrossfaderAssigns();

    if (auto* centre = control::ControlCenter::getInstance())
        centre->addTakeOverListener (this);

    for (auto& strip : strips)
        if (strip != nullptr)
            strip->setPublishing (true);

    constructing = false;
}

MixerComponent::~MixerComponent()
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->removeTakeOverListener (this);

    if (store != nullptr)
        store->removeListener (this);

    if (mixer != nullptr)
    {
        mixer->removeChangeListener (this);
        mixer->setMeterListener (DJMixerAudioProcessor::masterChannel, nullptr);

        for (int channel = 1; channel <= 4; ++channel)
            mixer->setMeterListener (channel, nullptr);
    }

    if (autoPlaylist != nullptr)
        autoPlaylist->removeListener (this);

    for (auto& strip : strips)
        if (strip != nullptr)
            strip->detachWidgets();

    for (auto* knob : { crossfaderSlider.get(), masterVolumeKnob.get(), monitorVolumeKnob.get(), cueMixKnob.get() })
        if (knob != nullptr)
            knob->removeListener (this);

    masterMeterDisplay.reset();
    crossfaderSlider.reset();
    masterVolumeKnob.reset();
    monitorVolumeKnob.reset();
    cueMixKnob.reset();

    for (auto& widgets : channels)
        widgets = ChannelWidgets();

    crossfaderCurves.reset();
    cueMixCurves.reset();

    for (int k = 3; k >= 0; --k)
        strips[(std::size_t) k].reset();
}

//==================================================================================================
void MixerComponent::registerWidget (juce::Component* widget, const juce::String& id)
{
    if (widget == nullptr)
        return;

    if (auto* manager = layoutManager())
        manager->registerNativeComponent (widget, id);
}

void MixerComponent::setUpMasterKnob (VelqaSlider& knob, double doubleClickValue, double startValue)
{
    knob.setRange (0.0, 1.0, 0.001);
    knob.setDoubleClickReturnValue (true, doubleClickValue);
    knob.setVelocityBasedMode (true);
    knob.setVelocityModeParameters (2.0, 0, 0.0, false);
    knob.setValue (startValue, juce::dontSendNotification);
    knob.addListener (this);
}

void MixerComponent::buildWidgets (MixerSkin& skin)
{
    masterMeterDisplay = skin.createMeter (MixerSkin::masterChannel);
    if (mixer != nullptr && masterMeterDisplay != nullptr)
        mixer->setMeterListener (DJMixerAudioProcessor::masterChannel, masterMeterDisplay.get());
    registerWidget (masterMeterDisplay.get(), "masterVuMeter");

    for (int channel : { 0, 1 })
    {
        auto& meter = channels[(std::size_t) channel].meter;
        meter = skin.createMeter (channel);
        if (mixer != nullptr && meter != nullptr)
            mixer->setMeterListener (channel + 1, meter.get());
        registerWidget (meter.get(), "meter" + channelLetter (channel) + "View");
    }

    crossfaderSlider = skin.createCrossfader (0);
    if (crossfaderSlider != nullptr)
    {
        crossfaderSlider->setRange (0.0, 1.0, 0.001);
        crossfaderSlider->setDoubleClickReturnValue (true, 0.5);
        crossfaderSlider->setValue (0.5, juce::dontSendNotification);
        crossfaderSlider->addListener (this);
    }
    registerWidget (crossfaderSlider.get(), "crossfader");

    for (int channel = 0; channel < 4; ++channel)
        buildChannelWidgets (skin, channel, channel >= 2);
}

void MixerComponent::buildChannelWidgets (MixerSkin& skin, int channel, bool withMeter)
{
    auto& widgets = channels[(std::size_t) channel];
    auto* strip = strips[(std::size_t) channel].get();
    const auto letter = channelLetter (channel);

    if (withMeter)
    {
        widgets.meter = skin.createMeter (channel);
        if (mixer != nullptr && widgets.meter != nullptr)
            mixer->setMeterListener (channel + 1, widgets.meter.get());
        registerWidget (widgets.meter.get(), "meter" + letter + "View");
    }

    // A channel slider goes to its strip first, so that its start value set with notification
    // reaches the engine through the strip.
    const auto setUpChannelSlider = [strip] (VelqaSlider* slider, int slot, double value)
    {
        if (slider == nullptr)
            return;

        slider->setRange (0.0, 1.0, 0.001);
        slider->setDoubleClickReturnValue (true, value);

        if (strip != nullptr)
            strip->setSlider (slider, slot);

        slider->setValue (value, juce::sendNotificationSync);
    };

    widgets.fader = skin.createChannelFader (channel);
    setUpChannelSlider (widgets.fader.get(), ChannelStrip::volumeSlot, 1.0);
    registerWidget (widgets.fader.get(), "fader" + letter);

    // The master section comes between channel A's fader and its cue switch.
    if (channel == 0)
    {
        masterVolumeKnob = skin.createKnob (0, MixerSkin::masterVolumeKnob, MixerSkin::masterChannel);
        if (masterVolumeKnob != nullptr)
            setUpMasterKnob (*masterVolumeKnob, 1.0, mixer != nullptr ? mixer->getMasterVolume() : 1.0);
        registerWidget (masterVolumeKnob.get(), "masterVolume");

        monitorVolumeKnob = skin.createKnob (0, MixerSkin::monitorVolumeKnob, MixerSkin::masterChannel);
        if (monitorVolumeKnob != nullptr)
        {
            const double monitor = mixer != nullptr ? mixer->getMonitorVolume() : 1.0;
            setUpMasterKnob (*monitorVolumeKnob, monitor, monitor);
        }
        registerWidget (monitorVolumeKnob.get(), "cueVolume");

        cueMixKnob = skin.createKnob (0, MixerSkin::cueMixKnob, MixerSkin::masterChannel);
        if (cueMixKnob != nullptr)
            setUpMasterKnob (*cueMixKnob, 0.5, 0.0);
        registerWidget (cueMixKnob.get(), "cueMix");
    }

    widgets.cue = skin.createCueButton (0, channel);
    if (widgets.cue != nullptr)
    {
        widgets.cue->setClickingTogglesState (true);
        widgets.cue->setTriggeredOnMouseDown (true);

        if (strip != nullptr)
            strip->setButton (widgets.cue.get(), ChannelStrip::cueMonitorSlot);
    }
    registerWidget (widgets.cue.get(), "cueSwitch" + letter);

    const struct
    {
        std::unique_ptr<VelqaSlider> ChannelWidgets::*member;
        int kind;
        int slot;
        const char* id;
    } knobs[] = {
        { &ChannelWidgets::gain, MixerSkin::gainKnob, ChannelStrip::gainSlot, "gainKnob" },
        { &ChannelWidgets::treble, MixerSkin::trebleKnob, ChannelStrip::trebleGainSlot, "trebleKnob" },
        { &ChannelWidgets::mid, MixerSkin::midKnob, ChannelStrip::midGainSlot, "midKnob" },
        { &ChannelWidgets::bass, MixerSkin::bassKnob, ChannelStrip::bassGainSlot, "bassKnob" },
        { &ChannelWidgets::filter, MixerSkin::filterKnob, ChannelStrip::filterSlot, "filterKnob" },
    };

    for (const auto& knob : knobs)
    {
        auto& slider = widgets.*knob.member;
        slider = skin.createKnob (0, knob.kind, channel);
        setUpChannelSlider (slider.get(), knob.slot, 0.5);
        registerWidget (slider.get(), knob.id + letter);
    }
}

//==================================================================================================
control::ControlAddress MixerComponent::getControlAddress (const juce::String& controlName) const
{
    juce::String name, displayName;
    Row row {};

    for (int id = 1; id <= numControls; ++id)
        if (describeId (id, name, displayName, row) && name == controlName)
            return control::ControlAddress (mixerFamily, getDeviceInstance(), static_cast<std::uint8_t> (id));

    return {};
}

bool MixerComponent::getControlDescription (int index, control::ControlDescription& description) const
{
    return describeControlAt (index, description);
}

int MixerComponent::countActiveStereoOutputs() const
{
    if (activeStereoOutputs)
        return activeStereoOutputs();

    auto* io = AudioIO::getInstanceWithoutCreating();
    auto* device = io != nullptr ? io->getCurrentDevice() : nullptr;

    if (device == nullptr)
        return 0;

    // The routing configurations have five stereo outputs at most.
    return juce::jmin (5, device->getActiveOutputChannels().countNumberOfSetBits() / 2);
}

bool MixerComponent::describeControl (const control::ControlAddress& address, control::ControlDescription& description) const
{
    description.address = address;
    description.family = mixerFamily;
    description.group = "Mixer";

    const int id = address.getControl();
    juce::String name, displayName;
    Row row {};

    if (! describeId (id, name, displayName, row))
        return false;

    // Without a separate monitor output the headphone controls have nothing to act on.
    if (id == monitorVolume || id == cueMix || (isChannelControl (id) && offsetOf (id) == cueMonitorOffset))
        row.hidden = countActiveStereoOutputs() <= 1;

    description.enabled = true;
    description.name = name;
    description.description = displayName;
    description.valueType = row.kind;
    description.direction = row.direction;
    description.hidden = row.hidden;
    return true;
}

bool MixerComponent::readChannelValue (int channel, int offset, control::ControlValue& value) const
{
    if (offset >= meterOffset)
    {
        value = V::makeNormal (publishedMeters[(std::size_t) (3 * channel + offset - meterOffset)]);
        return true;
    }

    if (isQOrFrequency (offset))
    {
        value = V::makeNormal (0.0);
        return true;
    }

    if (mixer == nullptr)
        return false;

    auto* eq = mixer->getEq (channel);

    switch (offset)
    {
        case volumeOffset:
            if (auto* fader = mixer->getChannelFader (channel))
            {
                value = V::makeNormal (fader->getLevel (false));
                return true;
            }
            return false;
        case gainOffset:
            if (auto* gain = mixer->getGainStage (channel))
            {
                value = V::makeNormal (gain->getNormalisedGain());
                return true;
            }
            return false;
        case muteOffset: value = V::makeLogic (mixer->getMuting (channel) != nullptr && mixer->getMuting (channel)->isMuted()); return true;
        case bassGainOffset: value = V::makeNormal (eq != nullptr ? eq->getLowPosition() : 0.0); return eq != nullptr;
        case midGainOffset: value = V::makeNormal (eq != nullptr ? eq->getMidPosition() : 0.0); return eq != nullptr;
        case trebleGainOffset: value = V::makeNormal (eq != nullptr ? eq->getHighPosition() : 0.0); return eq != nullptr;
        case bassKillOffset: value = V::makeLogic (eq != nullptr && eq->getLowKill()); return eq != nullptr;
        case midKillOffset: value = V::makeLogic (eq != nullptr && eq->getMidKill()); return eq != nullptr;
        case trebleKillOffset: value = V::makeLogic (eq != nullptr && eq->getHighKill()); return eq != nullptr;
        case filterOffset: value = V::makeNormal (mixer->getFilter (channel)); return true;
        case filterOnOffOffset: value = V::makeLogic (mixer->isFilterOn (channel)); return true;
        case cueMonitorOffset: value = V::makeLogic (mixer->getCueing (channel) != nullptr && mixer->getCueing (channel)->isEnabled()); return true;
        case inputModeOffset: value = V::makeLogic (mixer->getInputMode (channel) == 1); return true;
        case crossfaderAssignOffset: value = V::makeLogic (mixer->getCrossfaderAssign (channel) == ownSide (channel)); return true;
        default: return false;
    }
}

bool MixerComponent::getControlValue (std::uint8_t control, control::ControlValue& value) const
{
    switch (control)
    {
        case masterVolume:
        case monitorVolume:
            if (mixer == nullptr)
                return false;
            value = V::makeNormal (control == masterVolume ? mixer->getMasterVolume() : mixer->getMonitorVolume());
            return true;
        case cueMix: value = V::makeNormal (cueMixKnob != nullptr ? cueMixKnob->getValue() : 0.0); return true;
        case crossfader: value = V::makeNormal (getCrossfader()); return true;
        case crossfaderCurve: value = V::makeNormal (curveShape); return true;
        case crossfaderPreset: value = V::makeInteger (crossfaderCurves->getCurveIndex()); return true;
        case crossfaderReverse: value = V::makeLogic (crossfaderCurves->isReversed()); return true;
        case autoCrossFadeToLeft:
        case autoCrossFadeToRight: return false;
        case outputLimiter:
            if (store == nullptr)
                return false;
            value = V::makeLogic (store->getProperty (Key::limiterEnabled).getBool());
            return true;
        case masterClip:
        case masterClipLeft:
        case masterClipRight: value = V::makeLogic (publishedClips[(std::size_t) (control - masterClip)]); return true;
        case masterMeter:
        case masterMeterLeft:
        case masterMeterRight: value = V::makeNormal (publishedMeters[(std::size_t) (control - masterMeter)]); return true;
        case decksLayout: value = V::makeInteger (getDecksLayout()); return true;
        default: break;
    }

    if (! isChannelControl (control))
        return false;

    return readChannelValue (channelOf (control), offsetOf (control), value);
}

//==================================================================================================
bool MixerComponent::isAutoPlayActive() const
{
    return vmod::AutoPlayController::isActive();
}

bool MixerComponent::performAction (const control::ControlCommand& command, const control::Modifiers&)
{
    const auto& address = command.getAddress();

    if (address.getSpace() != control::ControlAddress::controlSpace || address.getFamily() != mixerFamily
        || address.getInstance() != getDeviceInstance())
        return false;

    const std::uint8_t id = address.getControl();
    juce::String name, displayName;
    Row row {};

    if (! describeId (id, name, displayName, row) || (row.direction & Dir::input) == 0)
        return false;

    // The automatic playback owns the crossfader while it runs.
    if (id == crossfader || id == autoCrossFadeToLeft || id == autoCrossFadeToRight)
        if (isAutoPlayActive())
            return true;

    if (row.kind == V::triggerType)
    {
        startAutoCrossFade (id == autoCrossFadeToLeft ? AutoCrossFader::towardsLeft : AutoCrossFader::towardsRight);
        return true;
    }

    V current;

    if (! getControlValue (id, current))
        return false;

    auto* centre = control::ControlCenter::getInstance();

    if (row.kind == V::normalType)
    {
        if (centre == nullptr)
        {
            command.getAction().apply (current);
            return writeNormal (id, current.getDouble());
        }

        bool written = true;
        centre->applyNormalAction (
            *this, command, [this, id] { V now; return getControlValue (id, now) ? now.getDouble() : 0.0; },
            [this, id, &written] (double v) { written = writeNormal (id, v); });
        return written;
    }

    if (row.kind == V::integerType)
    {
        // The preset steps round: one past the last is the first, one before the first the last.
        const auto writePreset = [this] (int v)
        {
            const int preset = ((v % CrossfaderCurves::numCurves) + CrossfaderCurves::numCurves) % CrossfaderCurves::numCurves;

            if (store != nullptr)
                store->setProperty (Key::crossfaderPreset, settings::PropertyValue (preset));
            else
                applyPreset (preset);
        };

        if (centre == nullptr)
        {
            command.getAction().apply (current);
            writePreset (current.getInteger());
            return true;
        }

        centre->performIntegerAction (*this, command, [this] { return crossfaderCurves->getCurveIndex(); }, writePreset);
        return true;
    }

    bool written = true;

    if (centre == nullptr)
    {
        command.getAction().apply (current);
        return writeLogic (id, current.getLogic());
    }

    centre->performLogicAction (
        *this, command, [this, id] { V now; return getControlValue (id, now) && now.getLogic(); },
        [this, id, &written] (bool on) { written = writeLogic (id, on); });
    return written;
}

bool MixerComponent::writeNormal (std::uint8_t control, double value)
{
    const double normal = clampNormal (value);

    switch (control)
    {
        case masterVolume:
        case monitorVolume:
            if (mixer == nullptr)
                return false;
            // The engine's change message publishes the new volume and stores it.
            if (control == masterVolume)
                mixer->setMasterVolume ((float) normal);
            else
                mixer->setMonitorVolume ((float) normal);
            return true;
        case cueMix: applyCueMix (normal, true); return true;
        case crossfader: applyCrossfader (normal, true, false, false); return true;
        case crossfaderCurve:
            // The preferences and the controllers take the same road: the settings listener
            // applies and publishes.
            if (store != nullptr)
            {
                store->setProperty (Key::crossfaderPreset, settings::PropertyValue (0));
                store->setProperty (Key::crossfaderCurve, settings::PropertyValue (normal));
            }
            else
            {
                applyPreset (CrossfaderCurves::custom);
                applyCurveShape (normal);
            }
            return true;
        default: break;
    }

    if (! isChannelControl (control) || mixer == nullptr)
        return false;

    const int channel = channelOf (control);
    const int offset = offsetOf (control);
    const auto f = (float) normal;

    if (isQOrFrequency (offset))
        return true;

    switch (offset)
    {
        case volumeOffset: mixer->setChannelVolume (f, channel); return true;
        case gainOffset: mixer->setChannelGain (f, channel); return true;
        case bassGainOffset: mixer->setBassGain (f, channel); return true;
        case midGainOffset: mixer->setMidGain (f, channel); return true;
        case trebleGainOffset: mixer->setTrebleGain (f, channel); return true;
        case filterOffset: mixer->setFilter (normal, channel); return true;
        default: return false;
    }
}

bool MixerComponent::writeLogic (std::uint8_t control, bool on)
{
    if (control == crossfaderReverse)
    {
        if (store != nullptr)
            store->setProperty (Key::crossfaderReverse, settings::PropertyValue (on));
        else
            applyReverse (on);
        return true;
    }

    if (control == outputLimiter)
    {
        if (store != nullptr)
            store->setProperty (Key::limiterEnabled, settings::PropertyValue (on));
        return true;
    }

    if (! isChannelControl (control) || mixer == nullptr)
        return false;

    const int channel = channelOf (control);

    switch (offsetOf (control))
    {
        case muteOffset:
            if (auto* muting = mixer->getMuting (channel))
                muting->setMuted (on);
            return true;
        case bassKillOffset: mixer->setBassKill (on, channel); return true;
        case midKillOffset: mixer->setMidKill (on, channel); return true;
        case trebleKillOffset: mixer->setTrebleKill (on, channel); return true;
        case filterOnOffOffset: mixer->setFilterOn (on, channel); return true;
        case cueMonitorOffset:
            if (auto* cueing = mixer->getCueing (channel))
                cueing->setEnabled (on);
            return true;
        case inputModeOffset: mixer->setInputMode (on ? 1 : 0, channel); return true;
        case crossfaderAssignOffset: mixer->setCrossfaderAssign (on ? ownSide (channel) : 0, channel); return true;
        default: return false;
    }
}

//==================================================================================================
void MixerComponent::publishFixed (std::uint8_t control, const control::ControlValue& value)
{
    dispatchControlValue (control::ControlAddress (mixerFamily, fixedInstance, control), value, false);
}

void MixerComponent::publishOwn (std::uint8_t control, const control::ControlValue& value)
{
    dispatchControl (control, value, false);
}

double MixerComponent::getCrossfader() const
{
    return crossfaderSlider != nullptr ? crossfaderSlider->getValue() : 0.5;
}

void MixerComponent::setCrossfader (double position)
{
    applyCrossfader (position, true, false, false);
}

void MixerComponent::sendCrossfaderToPlugins (double position)
{
    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        plugins->setCrossfaderPosition (position);
}

void MixerComponent::setCrossfaderGains (double leftGain, double rightGain, double position, bool pluginFlag)
{
    if (mixer != nullptr)
        mixer->setCrossfader ((float) leftGain, (float) rightGain, (float) position, pluginFlag);
}

void MixerComponent::setCrossfaderGains (double position, double leftGain, double rightGain)
{
    setCrossfaderGains (leftGain, rightGain, position, false);
}

void MixerComponent::applyCrossfader (double position, bool moveSlider, bool pluginFlag, bool sliderOnly)
{
    if (! sliderOnly)
    {
        crossfaderCurves->setReversed (reverse);
        double left = 1.0, right = 1.0;
        crossfaderCurves->getGains (position, left, right, curveShape);
        setCrossfaderGains (left, right, position, pluginFlag);

        if (! constructing)
            publishFixed (crossfader, V::makeNormal (position));
    }

    if (moveSlider && crossfaderSlider != nullptr)
        crossfaderSlider->setValue (position, juce::dontSendNotification);

    notifyMixerListeners();
}

void MixerComponent::applyCueMix (double value, bool moveSlider)
{
    double cueGain = 1.0, masterGain = 1.0;
    cueMixCurves->getGains (value, cueGain, masterGain, 0.0);

    if (mixer != nullptr)
        mixer->setCueMix ((float) cueGain, (float) masterGain);

    if (! constructing)
        publishFixed (cueMix, V::makeNormal (value));

    if (moveSlider && cueMixKnob != nullptr)
        cueMixKnob->setValue (value, juce::dontSendNotification);
}

void MixerComponent::syncVolumes()
{
    if (mixer == nullptr)
        return;

    const float master = mixer->getMasterVolume();
    const float monitor = mixer->getMonitorVolume();

    if (masterVolumeKnob != nullptr)
        masterVolumeKnob->setValue (master, juce::dontSendNotification);
    if (! constructing)
        publishFixed (masterVolume, V::makeNormal (master));

    if (monitorVolumeKnob != nullptr)
        monitorVolumeKnob->setValue (monitor, juce::dontSendNotification);
    if (! constructing)
        publishFixed (monitorVolume, V::makeNormal (monitor));

    if (store == nullptr)
        return;

    if ((float) store->getProperty (Key::masterVolume).getDouble() != master)
        store->setProperty (Key::masterVolume, settings::PropertyValue ((double) master));

    if ((float) store->getProperty (Key::cueVolume).getDouble() != monitor)
        store->setProperty (Key::cueVolume, settings::PropertyValue ((double) monitor));

    if (cueMixKnob != nullptr && store->getProperty (Key::cueMix).getDouble() != cueMixKnob->getValue())
        store->setProperty (Key::cueMix, settings::PropertyValue (cueMixKnob->getValue()));
}

void MixerComponent::publishCrossfaderAssigns()
{
    if (mixer == nullptr)
        return;

    int sides = 0;

    for (int channel = 1; channel <= 4; ++channel)
        if (mixer->getCrossfaderAssign (channel) == ownSide (channel))
            sides |= sideBit (channel);

    if (! constructing)
        for (int channel = 1; channel <= 4; ++channel)
            publishFixed (channelControl (channel, crossfaderAssignOffset), V::makeLogic ((sides & sideBit (channel)) != 0));

    if (store != nullptr)
        store->setProperty (Key::crossfaderSides, settings::PropertyValue (sides));
}

void MixerComponent::refreshMeters()
{
    if (mixer == nullptr)
        return;

    const bool clips[] = { mixer->getMeterClip (DJMixerAudioProcessor::masterChannel, -1),
                           mixer->getMeterClip (DJMixerAudioProcessor::masterChannel, 0),
                           mixer->getMeterClip (DJMixerAudioProcessor::masterChannel, 1) };
    bool clipChanged[3] {};

    for (std::size_t i = 0; i < 3; ++i)
        if (clips[i] != publishedClips[i])
        {
            publishedClips[i] = clips[i];
            clipChanged[i] = true;
        }

    for (std::size_t i = 0; i < 3; ++i)
        if (clipChanged[i])
            publishOwn ((std::uint8_t) (masterClip + i), V::makeLogic (clips[i]));

    // Master first, then channels A to D: the mean, the left and the right level each.
    for (int group = 0; group < 5; ++group)
    {
        const int channel = group == 0 ? DJMixerAudioProcessor::masterChannel : group;

        for (int side = -1; side <= 1; ++side)
        {
            const auto index = (std::size_t) (3 * group + side + 1);
            const float position = gainToMeterPosition (mixer->getMeterLevel (channel, side));

            if (position == publishedMeters[index])
                continue;

            publishedMeters[index] = position;
            const auto id = group == 0 ? (std::uint8_t) (masterMeter + side + 1)
                                       : channelControl (group, meterOffset + side + 1);
            publishOwn (id, V::makeNormal (position));
        }
    }
}

void MixerComponent::refresh (double)
{
    refreshMeters();
}

void MixerComponent::initialiseAfterLayout()
{
    syncVolumes();
    publishCrossfaderAssigns();

    for (int channel : { 0, 1 })
        if (auto* strip = strips[(std::size_t) channel].get())
            strip->refreshAll();

    skinMixer = nullptr;

    if (auto* manager = layoutManager())
        if (auto* found = manager->getComponentById ("mixer"))
        {
            skinMixer = found;
            found->setWantsKeyboardFocus (false);
        }

    for (std::size_t i = 0; i < 3; ++i)
        publishOwn ((std::uint8_t) (masterClip + i), V::makeLogic (publishedClips[i]));

    for (int group = 0; group < 5; ++group)
        for (int k = 0; k < 3; ++k)
        {
            const auto id = group == 0 ? (std::uint8_t) (masterMeter + k) : channelControl (group, meterOffset + k);
            publishOwn (id, V::makeNormal (publishedMeters[(std::size_t) (3 * group + k)]));
        }
}

void MixerComponent::resetOutputs()
{
    // The program's closing order is checked on this line.
    core::logStandInCall ("velqa::MixerComponent::resetOutputs");

    for (int channel : { 0, 1 })
        if (auto* strip = strips[(std::size_t) channel].get())
            strip->publishButtonsOff();

    for (auto id : { masterClip, masterClipLeft, masterClipRight })
        publishOwn (id, V::makeLogic (false));

    // Channels C and D have no meters on the controllers that mirror this mixer.
    for (auto id : { masterMeter, masterMeterLeft, masterMeterRight })
        publishOwn (id, V::makeNormal (0.0));

    for (int channel : { 1, 2 })
        for (int k = 0; k < 3; ++k)
            publishOwn (channelControl (channel, meterOffset + k), V::makeNormal (0.0));
}

int MixerComponent::getDecksLayout()
{
    if (! readSettingFlag())
        return 0;

    auto* registry = maquillage::DataSourceRegistry::getInstance();
    auto* source = registry != nullptr ? registry->getDataSource ("data://velqa/decksLayout") : nullptr;
    const int selected = source != nullptr ? source->getFirstSelectedIndex() : -1;

    return selected < 0 ? 0 : (selected & 3) + 1;
}

void MixerComponent::startAutoCrossFade (int direction)
{
    const int seconds = store != nullptr ? store->getProperty (Key::autoCrossFadeTime).getInt() : 7;

    if (auto* fader = getAutoCrossFader())
        fader->start (direction == AutoCrossFader::towardsRight, seconds * 1000.0);
}

//==================================================================================================
void MixerComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr)
        return;

    if (slider == masterVolumeKnob.get())
    {
        if (mixer != nullptr)
            mixer->setMasterVolume ((float) slider->getValue());
    }
    else if (slider == monitorVolumeKnob.get())
    {
        if (mixer != nullptr)
            mixer->setMonitorVolume ((float) slider->getValue());
    }
    else if (slider == cueMixKnob.get())
    {
        applyCueMix (slider->getValue(), false);
    }
    else if (slider == crossfaderSlider.get())
    {
        // The panel moves the crossfader slider silently; a change that is heard comes from the
        // user, and reaches the "Crossfader" control as a skin's bound slider would send it, so
        // that it is applied once and under the same rules as a controller's.
        const control::ControlCommand command (control::ControlAddress (mixerFamily, getDeviceInstance(), crossfader),
                                               control::ControlAction (control::ControlAction::setNormal,
                                                                       V::makeNormal (slider->getValue())));

        if (auto* centre = control::ControlCenter::getInstance())
            centre->perform (command, control::Modifiers());
        else
            performAction (command, control::Modifiers());
    }
}

void MixerComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr || source != mixer)
        return;

    syncVolumes();
    publishCrossfaderAssigns();
}

//==================================================================================================
void MixerComponent::forgetSettingsStore (settings::SettingsManager& leaving)
{
    if (store != &leaving)
        return;

    store->removeListener (this);
    store = nullptr;
}

void MixerComponent::settingChanged (settings::SettingsManager* settingsStore, int key)
{
    if (settingsStore == nullptr)
        settingsStore = store;

    if (settingsStore == nullptr)
        return;

    const auto& value = settingsStore->getProperty (key);

    switch (key)
    {
        case Key::masterVolume:
            if (mixer != nullptr)
                mixer->setMasterVolume ((float) clampNormal (value.getDouble()));
            break;
        case Key::cueVolume:
            if (mixer != nullptr)
                mixer->setMonitorVolume ((float) clampNormal (value.getDouble()));
            break;
        case Key::cueMix: applyCueMix (clampNormal (value.getDouble()), true); break;
        case Key::crossfaderPreset: applyPreset (value.getInt()); break;
        case Key::crossfaderCurve: applyCurveShape (value.getDouble()); break;
        case Key::crossfaderReverse: applyReverse (value.getBool()); break;
        case Key::crossfaderSides:
            if (mixer != nullptr)
            {
                const int sides = value.getInt();
                for (int channel = 1; channel <= 4; ++channel)
                    mixer->setCrossfaderAssign ((sides & sideBit (channel)) != 0 ? ownSide (channel) : 0, channel);
            }
            break;
        case Key::limiterEnabled:
            if (! constructing)
                publishOwn (outputLimiter, V::makeLogic (value.getBool()));
            break;
        case Key::routingMode: routingModeChanged(); break;
        case Key::snapMode: snapModeChanged(); break;
        default: break;
    }
}

void MixerComponent::applyPreset (int preset)
{
    crossfaderCurves->setCurveIndex (juce::jlimit (0, CrossfaderCurves::numCurves - 1, preset));
    applyCrossfader (getCrossfader(), false, false, false);

    if (! constructing)
        publishOwn (crossfaderPreset, V::makeInteger (crossfaderCurves->getCurveIndex()));
}

void MixerComponent::applyCurveShape (double shape)
{
    curveShape = clampNormal (shape);
    applyCrossfader (getCrossfader(), true, false, false);

    if (! constructing)
        publishOwn (crossfaderCurve, V::makeNormal (curveShape));
}

void MixerComponent::applyReverse (bool reversed)
{
    reverse = reversed;
    applyCrossfader (getCrossfader(), true, false, false);

    if (! constructing)
        publishOwn (crossfaderReverse, V::makeLogic (crossfaderCurves->isReversed()));
}

void MixerComponent::routingModeChanged()
{
    auto* manager = layoutManager();

    if (manager == nullptr || ! manager->isLoaded() || store == nullptr)
        return;

    // Any value the settings file holds lands in one of the branches.
    const int mode = store->getProperty (Key::routingMode).getInt();
    const bool external = mode == 3 || mode == 4;
    const bool decksCDVisible = manager->evaluateCondition ("areDecksCDVisible();");

    manager->executeScript (decksCDVisible ? (external ? "setMixerLayout(3);" : "setMixerLayout(1);")
                                           : (external ? "setMixerLayout(2);" : "setMixerLayout(0);"));
    manager->executeScript (mode == 0 ? "setMixerCuesVisibility(false);" : "setMixerCuesVisibility(true);");

    auto* cueBlock = manager->getComponentById ("cueBlock");
    auto* masterLabel = manager->getComponentById ("masterLabel");
    auto* masterVuMeter = manager->getComponentById ("masterVuMeter");

    if (cueBlock == nullptr || masterLabel == nullptr)
        return;

    if (mode == 1 || mode == 2)
    {
        setShownInLayout (cueBlock, true);
        setShownInLayout (masterVuMeter, true);
    }
    else if (external)
    {
        setShownInLayout (masterVuMeter, false);
        setShownInLayout (cueBlock, false);
    }
    else
    {
        setShownInLayout (masterVuMeter, true);
        setShownInLayout (cueBlock, false);
    }

    manager->updateLayout (false);

    if (auto* plugins = PluginManager::getInstanceWithoutCreating())
        plugins->mixerLayoutChanged (decksCDVisible ? 1 : 0);

    manager->executeScript ("correctPluginMixerLayout()");
}

void MixerComponent::snapModeChanged()
{
    if (snapSelector != nullptr && store != nullptr)
        snapSelector->setSelectedId (store->getProperty (Key::snapMode).getInt() + 1, true);
}

void MixerComponent::layoutLoaded()
{
    maquillage::StylableImageButtonComponent* button = nullptr;

    if (! findSkinImageButton ("snapValueSelector", button) || button == nullptr)
        return;

    snapSelector = button;
    button->addListener (static_cast<maquillage::StylableImageButtonComponent::Listener*> (this));
    snapModeChanged();
}

void MixerComponent::layoutAboutToLoad()
{
    snapSelector = nullptr;
}

void MixerComponent::imageButtonSelectionChanged (maquillage::StylableImageButtonComponent* button)
{
    if (button == nullptr || button != snapSelector.getComponent() || store == nullptr)
        return;

    const int id = button->getSelectedId();

    if (id != store->getProperty (Key::snapMode).getInt() + 1)
        store->setProperty (Key::snapMode, settings::PropertyValue (id - 1));
}

//==================================================================================================
void MixerComponent::addAutoPlaylistListener (tracks_db::AutoPlaylistController& controller)
{
    if (autoPlaylist != nullptr)
        autoPlaylist->removeListener (this);

    autoPlaylist = &controller;
    controller.addListener (this);
}

void MixerComponent::removeAutoPlaylistListener (tracks_db::AutoPlaylistController& controller)
{
    controller.removeListener (this);

    if (autoPlaylist == &controller)
        autoPlaylist = nullptr;
}

void MixerComponent::activeChanged (tracks_db::AutoPlaylistController*, bool running)
{
    if (auto* manager = layoutManager())
        manager->executeScript (running ? "disableCrossFaders(true)" : "disableCrossFaders(false)");
}

//==================================================================================================
juce::Component* MixerComponent::findTakeOverWidget (const control::ControlAddress& address) const
{
    if (address.getSpace() != control::ControlAddress::controlSpace)
        return nullptr;

    auto* plugins = PluginManager::getInstanceWithoutCreating();
    const int id = address.getControl();

    std::uint8_t videoFamily = 0, videoInstance = 0;

    if (plugins != nullptr && plugins->getControlOwner (videoFamily, videoInstance))
        if (address.getFamily() == videoFamily && address.getInstance() == videoInstance)
        {
            // The video mixer's faders: 27, 29, 31, 33 for A to D, and the linked second
            // controls 28, 30, 32, 34.
            if (id < 27 || id > 34 || ((id % 2) == 0 && ! plugins->areVolumeFadersLinked()))
                return nullptr;

            return channels[(std::size_t) ((id - 27) / 2)].fader.get();
        }

    if (address.getFamily() != mixerFamily || address.getInstance() != getDeviceInstance())
        return nullptr;

    switch (id)
    {
        case masterVolume: return masterVolumeKnob.get();
        case monitorVolume: return monitorVolumeKnob.get();
        case cueMix: return cueMixKnob.get();
        case crossfader:
            if (plugins == nullptr || plugins->isCrossfaderLinked())
                return crossfaderSlider.get();

            if (auto* manager = layoutManager())
                if (auto* dual = manager->getComponentById ("dualAudioCrossfader"))
                    return dynamic_cast<maquillage::StylableImageLinearSliderComponent*> (dual->getChild (0));

            return nullptr;
        default: break;
    }

    if (! isChannelControl (id))
        return nullptr;

    const auto& widgets = channels[(std::size_t) (channelOf (id) - 1)];

    switch (offsetOf (id))
    {
        case volumeOffset: return widgets.fader.get();
        case gainOffset: return widgets.gain.get();
        case bassGainOffset: return widgets.bass.get();
        case midGainOffset: return widgets.mid.get();
        case trebleGainOffset: return widgets.treble.get();
        case filterOffset: return widgets.filter.get();
        default: return nullptr;
    }
}

void MixerComponent::takeOverStateChanged (const control::ControlAddress& address, const control::ControlValue& requested,
                                           const control::ControlValue&)
{
    auto* widget = findTakeOverWidget (address);
    const double value = requested.getDouble();

    if (auto* slider = dynamic_cast<VelqaSlider*> (widget))
        slider->setMarkerValue (value);
    else if (auto* skinSlider = dynamic_cast<maquillage::StylableImageSliderComponent*> (widget))
        skinSlider->setTakeOverValue (value);
}

//==================================================================================================
VelqaSlider* MixerComponent::getSlider (Widget widget) const noexcept
{
    switch (widget)
    {
        case crossfaderWidget: return crossfaderSlider.get();
        case masterVolumeWidget: return masterVolumeKnob.get();
        case monitorVolumeWidget: return monitorVolumeKnob.get();
        case cueMixWidget: return cueMixKnob.get();
        default: return nullptr;
    }
}

juce::Component* MixerComponent::getChannelWidget (int channel, ChannelWidget widget) const noexcept
{
    if (channel < 0 || channel > 3)
        return nullptr;

    const auto& w = channels[(std::size_t) channel];

    switch (widget)
    {
        case faderWidget: return w.fader.get();
        case cueSwitchWidget: return w.cue.get();
        case gainKnobWidget: return w.gain.get();
        case filterKnobWidget: return w.filter.get();
        case bassKnobWidget: return w.bass.get();
        case midKnobWidget: return w.mid.get();
        case trebleKnobWidget: return w.treble.get();
        default: return nullptr;
    }
}

ProcessorMeterDisplay* MixerComponent::getMeter (int channel) const noexcept
{
    if (channel == -1)
        return masterMeterDisplay.get();

    return channel >= 0 && channel < 4 ? channels[(std::size_t) channel].meter.get() : nullptr;
}

ChannelStrip* MixerComponent::getChannelStrip (int channel) const noexcept
{
    return channel >= 0 && channel < 4 ? strips[(std::size_t) channel].get() : nullptr;
}

} // namespace velqa
