#include "velqa/ui/mixer/ChannelStrip.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "control/ControlValue.h"
#include "maquillage/DataSourceRegistry.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/engine/main/Recorder.h"
#include "velqa/ui/widgets/VelqaSlider.h"

namespace velqa
{

namespace
{
constexpr std::uint8_t mixerFamily = 2;
constexpr std::uint8_t mixerInstance = 1;
constexpr int firstChannelControl = 11;
constexpr int channelControlCount = 23;

bool isButtonSlot (int slot) noexcept
{
    return slot >= 0 && slot < ChannelStrip::bassGainSlot;
}

void publish (const control::ControlAddress& address, const control::ControlValue& value)
{
    if (auto* centre = control::ControlCenter::getInstance())
        centre->publishState (control::ControlState (address, value));
}
} // namespace

ChannelStrip::ChannelStrip (DJMixerAudioProcessor& djMixer, std::array<int, 2> playerInputs, std::array<int, 2> lineInputs,
                            int channelNumber, const juce::String& name)
    : channelName (name),
      mixer (djMixer),
      inputSource (djMixer.getChannelSelector (channelNumber)),
      cueMonitor (djMixer.getCueing (channelNumber)),
      gainStage (djMixer.getGainStage (channelNumber)),
      eq (djMixer.getEq (channelNumber)),
      muting (djMixer.getMuting (channelNumber)),
      fader (djMixer.getChannelFader (channelNumber)),
      channel (channelNumber)
{
    mixer.setInputMap (0, playerInputs, channel);
    mixer.setInputMap (1, lineInputs, channel);
    mixer.setInputMode (0, channel);

    for (juce::ChangeBroadcaster* object : std::initializer_list<juce::ChangeBroadcaster*> { inputSource, cueMonitor, gainStage, eq, muting, fader })
        if (object != nullptr)
            object->addChangeListener (this);

    mixer.setFilterOn (false, channel);
    mixer.addFilterListener (channel, this, false);

    if (channel == 1 || channel == 2)
    {
        dataSource = maquillage::DataSourceRegistry::getInstance()->getDataSource (channel == 1 ? "data://velqa/channelA"
                                                                                                 : "data://velqa/channelB");
        if (dataSource != nullptr)
            dataSource->addListener (this);
    }
}

ChannelStrip::~ChannelStrip()
{
    if (dataSource != nullptr)
        dataSource->removeListener (this);

    detachWidgets();

    for (juce::ChangeBroadcaster* object : std::initializer_list<juce::ChangeBroadcaster*> { inputSource, cueMonitor, gainStage, eq, muting, fader })
        if (object != nullptr)
            object->removeChangeListener (this);

    mixer.removeFilterListener (channel, this);
}

control::ControlAddress ChannelStrip::getControlAddress (int slot) const noexcept
{
    if (slot < 0 || slot >= numSlots)
        return {};

    const int id = firstChannelControl + (channel - 1) * channelControlCount + controlOffsets[(std::size_t) slot];
    return control::ControlAddress (mixerFamily, mixerInstance, (std::uint8_t) id);
}

void ChannelStrip::setButton (juce::Button* button, int slot)
{
    if (! isButtonSlot (slot))
        return;

    if (auto* old = dynamic_cast<juce::Button*> (widgets[(std::size_t) slot]))
        old->removeListener (this);

    widgets[(std::size_t) slot] = button;

    if (button != nullptr)
        button->addListener (this);
}

void ChannelStrip::setSlider (juce::Slider* slider, int slot)
{
    if (slot < bassGainSlot || slot >= numSlots)
        return;

    if (auto* old = dynamic_cast<juce::Slider*> (widgets[(std::size_t) slot]))
        old->removeListener (this);

    widgets[(std::size_t) slot] = slider;

    if (slider != nullptr)
        slider->addListener (this);
}

void ChannelStrip::detachWidgets()
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (isButtonSlot (slot))
            setButton (nullptr, slot);
        else
            setSlider (nullptr, slot);
    }
}

int ChannelStrip::findSlot (const juce::Component* widget) const noexcept
{
    for (int slot = 0; slot < numSlots; ++slot)
        if (widget != nullptr && widgets[(std::size_t) slot] == widget)
            return slot;
    return -1;
}

void ChannelStrip::buttonClicked (juce::Button* button)
{
    const int slot = findSlot (button);
    if (isButtonSlot (slot))
        apply (slot);
}

void ChannelStrip::sliderValueChanged (juce::Slider* slider)
{
    const int slot = findSlot (slider);
    if (slot >= bassGainSlot)
        apply (slot);
}

void ChannelStrip::apply (int slot)
{
    if (isButtonSlot (slot))
    {
        const bool on = static_cast<juce::Button*> (widgets[(std::size_t) slot])->getToggleState();

        switch (slot)
        {
            case inputModeSlot:
                mixer.setInputMode (on ? 1 : 0, channel);
                if (auto* recorder = Recorder::getInstance())
                    recorder->setChannelExternal (channelName, on);
                break;
            case cueMonitorSlot:
                if (cueMonitor != nullptr)
                    cueMonitor->setEnabled (on);
                break;
            case bassKillSlot: mixer.setBassKill (on, channel); break;
            case midKillSlot: mixer.setMidKill (on, channel); break;
            case trebleKillSlot: mixer.setTrebleKill (on, channel); break;
            case filterOnOffSlot: mixer.setFilterOn (on, channel); break;
            case muteSlot:
                if (muting != nullptr)
                    muting->setMuted (on);
                break;
            default: break;
        }
        return;
    }

    const double value = static_cast<juce::Slider*> (widgets[(std::size_t) slot])->getValue();

    switch (slot)
    {
        case bassGainSlot: mixer.setBassGain ((float) value, channel); break;
        case midGainSlot: mixer.setMidGain ((float) value, channel); break;
        case trebleGainSlot: mixer.setTrebleGain ((float) value, channel); break;
        case filterSlot: mixer.setFilter (value, channel); break;
        case gainSlot: mixer.setChannelGain ((float) value, channel); break;
        case volumeSlot: mixer.setChannelVolume ((float) value, channel); break;
        default: break;
    }
}

bool ChannelStrip::readButton (int slot) const
{
    switch (slot)
    {
        case inputModeSlot: return mixer.getInputMode (channel) == 1;
        case cueMonitorSlot: return cueMonitor != nullptr && cueMonitor->isEnabled();
        case bassKillSlot: return eq != nullptr && eq->getLowKill();
        case midKillSlot: return eq != nullptr && eq->getMidKill();
        case trebleKillSlot: return eq != nullptr && eq->getHighKill();
        case filterOnOffSlot: return mixer.isFilterOn (channel);
        case muteSlot: return muting != nullptr && muting->isMuted();
        default: return false;
    }
}

double ChannelStrip::readSlider (int slot) const
{
    switch (slot)
    {
        case bassGainSlot: return eq != nullptr ? eq->getLowPosition() : 0.0;
        case midGainSlot: return eq != nullptr ? eq->getMidPosition() : 0.0;
        case trebleGainSlot: return eq != nullptr ? eq->getHighPosition() : 0.0;
        case filterSlot: return mixer.getFilter (channel);
        case gainSlot: return gainStage != nullptr ? gainStage->getNormalisedGain() : 0.0;
        case volumeSlot: return fader != nullptr ? fader->getLevel (false) : 0.0;
        default: return 0.0;
    }
}

void ChannelStrip::refresh (int slot)
{
    auto* widget = widgets[(std::size_t) slot];

    if (isButtonSlot (slot))
    {
        const bool on = readButton (slot);
        if (publishing)
            publish (getControlAddress (slot), control::ControlValue::makeLogic (on));

        if (auto* button = dynamic_cast<juce::Button*> (widget); button != nullptr && button->getToggleState() != on)
            button->setToggleState (on, juce::dontSendNotification);

        if (slot == inputModeSlot && dataSource != nullptr)
        {
            const int mode = mixer.getInputMode (channel);
            if (mode == 0 || mode == 1)
                dataSource->setSelected (mode, true);
        }
        return;
    }

    const double value = juce::jlimit (0.0, 1.0, readSlider (slot));
    if (publishing)
        publish (getControlAddress (slot), control::ControlValue::makeNormal (value));

    // The program's slider keeps its take-over marker on the value it is moved to.
    if (auto* own = dynamic_cast<VelqaSlider*> (widget); own != nullptr && own->getValue() != value)
        own->setValue (value, juce::dontSendNotification);
    else if (auto* slider = dynamic_cast<juce::Slider*> (widget); slider != nullptr && slider->getValue() != value)
        slider->setValue (value, juce::dontSendNotification);
}

void ChannelStrip::refreshAll()
{
    for (int slot : { gainSlot, bassKillSlot, bassGainSlot, midKillSlot, midGainSlot, trebleKillSlot, trebleGainSlot, muteSlot,
                      cueMonitorSlot, inputModeSlot, volumeSlot, filterOnOffSlot, filterSlot })
        refresh (slot);
}

void ChannelStrip::publishButtonsOff()
{
    for (int slot : { muteSlot, bassKillSlot, midKillSlot, trebleKillSlot, filterOnOffSlot, cueMonitorSlot, inputModeSlot })
        publish (getControlAddress (slot), control::ControlValue::makeLogic (false));
}

void ChannelStrip::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    if (source == inputSource)
        refresh (inputModeSlot);
    else if (source == cueMonitor)
        refresh (cueMonitorSlot);
    else if (source == gainStage)
        refresh (gainSlot);
    else if (source == eq)
        for (int slot : { bassKillSlot, bassGainSlot, midKillSlot, midGainSlot, trebleKillSlot, trebleGainSlot })
            refresh (slot);
    else if (source == muting)
        refresh (muteSlot);
    else if (source == fader)
        refresh (volumeSlot);
}

void ChannelStrip::tweaksChanged (fx::Tweakable*)
{
    refresh (filterOnOffSlot);
    refresh (filterSlot);
}

void ChannelStrip::selectionChanged (maquillage::DataSourceBase* source)
{
    if (source == nullptr || source != dataSource)
        return;

    const int selected = dataSource->getFirstSelectedIndex();
    if (selected == 0 || selected == 1)
        mixer.setInputMode (selected, channel);
}

} // namespace velqa
