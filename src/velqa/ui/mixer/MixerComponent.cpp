#include "velqa/ui/mixer/MixerComponent.h"

#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/ControlState.h"
#include "core/StandInLog.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/EQAudioProcessor.h"
#include "velqa/engine/main/EQAudioProcessorPreset.h"

#include <cmath>

namespace velqa
{

namespace
{
using V = control::ControlValue;
using Dir = control::ControlDescription;

constexpr auto in = Dir::input;
constexpr auto out = Dir::output;
constexpr auto inOut = Dir::inputOutput;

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

/** The names of a control id; false outside 1 to 109. */
bool describeId (int id, juce::String& name, juce::String& displayName, Row& row)
{
    if (id >= 1 && id <= 10)
    {
        row = globalRows[id - 1];
        name = row.name;
        displayName = row.displayName;
        return true;
    }

    if (id >= MixerComponent::firstChannelControl && id < firstMasterControl)
    {
        const int index = id - MixerComponent::firstChannelControl;
        const int offset = index % MixerComponent::channelControlCount;
        const juce::String letter = juce::String::charToString (static_cast<juce::juce_wchar> ('A' + index / MixerComponent::channelControlCount));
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
        if (offset == MixerComponent::inputModeOffset && index / MixerComponent::channelControlCount >= 2)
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

double clampNormal (double v) noexcept { return juce::jlimit (0.0, 1.0, v); }

constexpr int eqBands[] = { EQAudioProcessorPreset::lowBand, EQAudioProcessorPreset::midBand, EQAudioProcessorPreset::highBand };
} // namespace

MixerComponent::MixerComponent (DJMixerAudioProcessor* mixerToUse, std::uint8_t instance)
    : Device (mixerFamily, instance, "Mixer"), mixer (mixerToUse)
{
    for (auto& channel : eqPositions)
        channel.fill (0.5);

    curves.setCurveIndex (CrossfaderCurves::mix);
}

MixerComponent::~MixerComponent() = default;

control::ControlAddress MixerComponent::getControlAddress (const juce::String& controlName) const
{
    juce::String name, displayName;
    Row row {};

    for (int id = 1; id <= numControls; ++id)
        if (describeId (id, name, displayName, row) && name == controlName)
            return control::ControlAddress (mixerFamily, getDeviceInstance(), static_cast<std::uint8_t> (id));

    return {};
}

void MixerComponent::resetMeters()
{
    core::logStandInCall ("velqa::MixerComponent::resetMeters");
}

bool MixerComponent::getControlDescription (int index, control::ControlDescription& description) const
{
    return describeControlAt (index, description);
}

bool MixerComponent::describeControl (const control::ControlAddress& address, control::ControlDescription& description) const
{
    description.address = address;
    description.family = mixerFamily;
    description.group = "Mixer";

    juce::String name, displayName;
    Row row {};

    if (! describeId (address.getControl(), name, displayName, row))
        return false;

    description.enabled = true;
    description.name = name;
    description.description = displayName;
    description.valueType = row.kind;
    description.direction = row.direction;
    description.hidden = row.hidden;
    return true;
}

bool MixerComponent::getControlValue (std::uint8_t control, control::ControlValue& value) const
{
    if (control == masterVolume || control == monitorVolume)
    {
        if (mixer == nullptr)
            return false;
        value = V::makeNormal (control == masterVolume ? mixer->getMasterVolume() : mixer->getMonitorVolume());
        return true;
    }

    if (control == cueMix)
    {
        value = V::makeNormal (cueMixValue);
        return true;
    }

    if (control == crossfader)
    {
        value = V::makeNormal (crossfaderPosition);
        return true;
    }

    if (control < firstChannelControl || control >= firstMasterControl || mixer == nullptr)
        return false;

    const int index = control - firstChannelControl;
    const int ch = index / channelControlCount + 1;
    const auto c = static_cast<std::size_t> (ch - 1);

    const int offset = index % channelControlCount;

    if (isQOrFrequency (offset))
    {
        value = V::makeNormal (0.0);
        return true;
    }

    switch (offset)
    {
        case volumeOffset:
            if (auto* fader = mixer->getChannelFader (ch))
            {
                value = V::makeNormal (fader->getLevel (false));
                return true;
            }
            return false;
        case gainOffset: value = V::makeNormal (gains[c]); return true;
        case muteOffset:
            value = V::makeLogic (mixer->getMuting (ch) != nullptr && mixer->getMuting (ch)->isMuted());
            return true;
        case bassGainOffset: value = V::makeNormal (eqPositions[c][0]); return true;
        case midGainOffset: value = V::makeNormal (eqPositions[c][1]); return true;
        case trebleGainOffset: value = V::makeNormal (eqPositions[c][2]); return true;
        case bassKillOffset:
        case midKillOffset:
        case trebleKillOffset:
        {
            const int band = (offset - bassKillOffset) / 4;
            value = V::makeLogic (mixer->getEq (ch) != nullptr && mixer->getEq (ch)->getKill (eqBands[band]));
            return true;
        }
        case filterOffset: value = V::makeNormal (mixer->getFilter (ch)); return true;
        case filterOnOffOffset: value = V::makeLogic (mixer->isFilterOn (ch)); return true;
        case inputModeOffset: value = V::makeLogic (mixer->getInputMode (ch) == 1); return true;
        case crossfaderAssignOffset:
            value = V::makeLogic (mixer->getCrossfaderAssign (ch) == ((ch % 2) == 1 ? -1 : 1));
            return true;
        default: return false;
    }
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

    V value;

    if (! getControlValue (id, value))
        return false;

    command.getAction().apply (value);
    return writeControl (id, value);
}

bool MixerComponent::writeControl (std::uint8_t control, const control::ControlValue& value)
{
    if (control == cueMix)
    {
        applyCueMix (clampNormal (value.getDouble()));
        return true;
    }

    if (control == crossfader)
    {
        applyCrossfader (clampNormal (value.getDouble()));
        return true;
    }

    if (mixer == nullptr)
        return false;

    if (control == masterVolume || control == monitorVolume)
    {
        const auto gain = static_cast<float> (clampNormal (value.getDouble()));
        if (control == masterVolume)
            mixer->setMasterVolume (gain);
        else
            mixer->setMonitorVolume (gain);
        publish (control, V::makeNormal (gain));
        return true;
    }

    if (control < firstChannelControl || control >= firstMasterControl)
        return false;

    const int index = control - firstChannelControl;
    const int ch = index / channelControlCount + 1;
    const auto c = static_cast<std::size_t> (ch - 1);
    const double normal = clampNormal (value.getDouble());
    const bool on = value.getLogic();
    const int offset = index % channelControlCount;

    if (isQOrFrequency (offset))
        return true;

    switch (offset)
    {
        case volumeOffset: mixer->setChannelVolume (static_cast<float> (normal), ch); break;
        case gainOffset: gains[c] = normal; mixer->setChannelGain (static_cast<float> (normal), ch); break;
        case muteOffset:
            if (auto* muting = mixer->getMuting (ch))
                muting->setMuted (on);
            break;
        case bassGainOffset: eqPositions[c][0] = normal; mixer->setBassGain (static_cast<float> (normal), ch); break;
        case midGainOffset: eqPositions[c][1] = normal; mixer->setMidGain (static_cast<float> (normal), ch); break;
        case trebleGainOffset: eqPositions[c][2] = normal; mixer->setTrebleGain (static_cast<float> (normal), ch); break;
        case bassKillOffset: mixer->setBassKill (on, ch); break;
        case midKillOffset: mixer->setMidKill (on, ch); break;
        case trebleKillOffset: mixer->setTrebleKill (on, ch); break;
        case filterOffset: mixer->setFilter (normal, ch); break;
        case filterOnOffOffset: mixer->setFilterOn (on, ch); break;
        case inputModeOffset: mixer->setInputMode (on ? 1 : 0, ch); break;
        case crossfaderAssignOffset: mixer->setCrossfaderAssign (on ? ((ch % 2) == 1 ? -1 : 1) : 0, ch); break;
        default: return false; // cue monitor: the cueing of the headphones is not wired yet
    }

    V now;
    if (getControlValue (control, now))
        publish (control, now);
    return true;
}

void MixerComponent::applyCrossfader (double position)
{
    crossfaderPosition = position;
    double left = 1.0, right = 1.0;
    curves.getGains (position, left, right, curveShape);

    if (mixer != nullptr)
        mixer->setCrossfader (static_cast<float> (left), static_cast<float> (right), static_cast<float> (position), false);

    publish (crossfader, V::makeNormal (position));
}

void MixerComponent::applyCueMix (double value)
{
    cueMixValue = value;

    if (mixer != nullptr)
        mixer->setCueMix (static_cast<float> (std::sqrt (1.0 - value)), static_cast<float> (std::sqrt (value)));

    publish (cueMix, V::makeNormal (value));
}

void MixerComponent::publish (std::uint8_t control, const control::ControlValue& value)
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->publishState (control::ControlState (control::ControlAddress (mixerFamily, 1, control), value));
}

} // namespace velqa
