#include "velqa/ui/sampler/SamplerControlComponent.h"

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "control/Controlled.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "velqa/ui/veridorozor/SyncMeter.h"

namespace velqa
{

namespace
{
enum ClockControl
{
    clockStartStop = 1,
    clockUp = 2,
    clockDown = 3,
    clockBendUp = 4,
    clockBendDown = 5
};
} // namespace

SamplerControlComponent::SamplerControlComponent (SamplerAudioProcessor& samplerProcessor, int samplerIndex, settings::SettingsManager* store,
                                                  std::vector<SamplePlayer*> samplerPads)
    : sampler (samplerProcessor),
      index (samplerIndex),
      editor (samplerProcessor, samplerIndex, store),
      meter (std::make_unique<SyncMeter> ("syncMeterSampler" + juce::String (samplerIndex + 1), store)),
      pads (std::move (samplerPads))
{
    meter->attachClock (&sampler.getClock(), getDeviceBits(), 0);

    if (auto* manager = MasterDeviceManager::getInstance())
        meter->attachClock (manager->getMasterClockObject(), BeatClock::masterOwner, 1);

    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->registerNativeComponent (meter.get(), "syncMeter" + juce::String (index + 1));
}

SamplerControlComponent::~SamplerControlComponent()
{
    meter->detachClock (&sampler.getClock());

    if (auto* manager = MasterDeviceManager::getInstance())
        meter->detachClock (manager->getMasterClockObject());

    meter.reset();
    model.reset();
    stopTimer();
}

int SamplerControlComponent::getDeviceBits() const noexcept
{
    return index == 0 ? BeatClock::firstSamplerOwner : index == 1 ? BeatClock::secondSamplerOwner : 0;
}

void SamplerControlComponent::setOwner (control::Controlled* newOwner, std::function<void (int)> onHotStartMode)
{
    owner = newOwner;
    hotStartMode = std::move (onHotStartMode);
    editor.setListener (this);
}

//==============================================================================
void SamplerControlComponent::publish (int control, bool on)
{
    auto* centre = control::ControlCenter::getInstance();

    if (owner == nullptr || centre == nullptr)
        return;

    std::uint8_t family = 0, instance = 0;
    juce::String name;
    owner->getOwnerInfo (family, instance, name);
    centre->publishState (control::ControlState (control::ControlAddress (family, instance, static_cast<std::uint8_t> (control)),
                                                 control::ControlValue::makeLogic (on)));
}

void SamplerControlComponent::clockStateChanged()
{
    publish (clockStartStop, sampler.getClock().isRunning());
}

void SamplerControlComponent::bendChanged()
{
    publish (clockBendDown, editor.getBendDirection() < 0);
    publish (clockBendUp, editor.getBendDirection() > 0);
}

void SamplerControlComponent::tempoStepChanged()
{
    publish (clockDown, editor.getStepDirection() < 0);
    publish (clockUp, editor.getStepDirection() > 0);
}

void SamplerControlComponent::bankNotice (int mode)
{
    if (owner != nullptr && hotStartMode)
        hotStartMode (mode);
}

//==============================================================================
void SamplerControlComponent::layoutLoaded()
{
    auto* layout = getLayoutManager();
    const auto child = [layout] (const juce::String& id) -> juce::Component*
    {
        auto* element = layout != nullptr ? layout->getComponentById (id) : nullptr;
        return element != nullptr ? element->getChild (0) : nullptr;
    };

    selector = dynamic_cast<maquillage::StylableImageButtonComponent*> (child ("sampleBankSelector" + juce::String (index + 1)));

    if (selector == nullptr)
        return;

    selector->setTooltip (TRANS ("Select a Sample Bank"));
    saveButton = dynamic_cast<juce::Button*> (child ("saveButton" + juce::String (index + 1)));

    if (saveButton != nullptr)
        saveButton->setTooltip (TRANS ("Save Sample Bank"));

    model = std::make_unique<BankBoxModel> (*selector, saveButton.getComponent(), getDeviceBits(), this, pads);
}

void SamplerControlComponent::layoutAboutToLoad()
{
    model.reset();
    selector = nullptr;
    saveButton = nullptr;
}

void SamplerControlComponent::browseBanks (int steps)
{
    if (selector == nullptr || model == nullptr || ! selector->isShowing())
        return;

    startTimer (browseTimeoutMs);

    if (! selector->isMenuShowing())
        selector->showItemMenu();

    // The open list has the keyboard: the highlight moves as the arrow keys would move it.
    if (auto* list = juce::Component::getCurrentlyFocusedComponent(); list != nullptr && list != selector.getComponent())
        for (int i = 0; i < std::abs (steps); ++i)
            list->keyPressed (juce::KeyPress (steps < 0 ? juce::KeyPress::upKey : juce::KeyPress::downKey));
}

void SamplerControlComponent::loadHighlightedBank()
{
    if (selector == nullptr || ! selector->isShowing() || ! selector->isMenuShowing())
        return;

    if (auto* list = juce::Component::getCurrentlyFocusedComponent(); list != nullptr && list != selector.getComponent())
        list->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}

void SamplerControlComponent::timerCallback()
{
    stopTimer();

    if (selector != nullptr && selector->isMenuShowing())
    {
        juce::PopupMenu::dismissAllActiveMenus();

        // Closed without a choice, whether or not the list was on screen.
        if (selector->isMenuShowing())
            selector->menuClosed (0);
    }
}

void SamplerControlComponent::toggle (int itemId)
{
    if (selector == nullptr || model == nullptr)
        return;

    if (selector->getSelectedId() == itemId && selector->hasItem (BankBoxModel::cancelNewBankId))
        selector->setSelectedId (BankBoxModel::cancelNewBankId);
    else
        selector->setSelectedId (itemId);
}

void SamplerControlComponent::toggleNewSampleBank()
{
    toggle (BankBoxModel::newSampleBankId);
}

void SamplerControlComponent::toggleNewHotBank (int kind)
{
    toggle (juce::jlimit (0, 1, kind) == 0 ? BankBoxModel::newHotSlicingBankId : BankBoxModel::newHotChromaticBankId);
}

} // namespace velqa
