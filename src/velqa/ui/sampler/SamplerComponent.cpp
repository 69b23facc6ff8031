#include "velqa/ui/sampler/SamplerComponent.h"
#include "vmod/DeckMode.h"

#include "control/Control.h"
#include "control/ControlCenter.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "settings/SettingsManager.h"
#include "tracks/ReferenceKey.h"
#include "velqa/core/audio/MasterDeviceManager.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/engine/main/SamplerAudioProcessor.h"
#include "velqa/engine/sampler/SamplePlayer.h"
#include "velqa/ui/player/ControlDispatch.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/sampler/SamplePadComponent.h"
#include "velqa/ui/sampler/SamplePlayerComponent.h"

namespace velqa
{

namespace
{
using Description = control::ControlDescription;
constexpr std::int32_t inOut = Description::input | Description::output;

int wrap (int value, int count) noexcept
{
    const int r = value % count;
    return r < 0 ? r + count : r;
}
} // namespace

SamplerComponent::SamplerComponent (SamplerAudioProcessor& samplerProcessor, std::vector<SamplePlayer*> padPlayers,
                                    int samplerIndex, settings::SettingsManager* settingsStore)
    : pressed (padPlayers.size(), false), sampler (samplerProcessor), pads (std::move (padPlayers)), index (samplerIndex),
      store (settingsStore)
{
    strip = std::make_unique<SamplerControlComponent> (sampler, index, store, pads);
    setOwnerInfo (control::ControlAddress::sampler, static_cast<std::uint8_t> (index + 1), "Sampler");

    using S = SamplerComponent;
    addControl (new control::LogicMethodValueControl<S> (*this, &S::setClockRunning, &S::isClockRunning), 1,
                "ClockStartStop", "Clock Start/Stop", inOut, false);
    addControl (new control::LogicMethodValueControl<S> (*this, &S::setClockUp, &S::isClockUp), 2, "ClockUp", "Clock Up",
                inOut, false);
    addControl (new control::LogicMethodValueControl<S> (*this, &S::setClockDown, &S::isClockDown), 3, "ClockDown",
                "Clock Down", inOut, false);
    addControl (new control::LogicMethodValueControl<S> (*this, &S::setBendUp, &S::isBendUp), 4, "ClockBendUp",
                "Clock Bend Up", inOut, false);
    addControl (new control::LogicMethodValueControl<S> (*this, &S::setBendDown, &S::isBendDown), 5, "ClockBendDown",
                "Clock Bend Down", inOut, false);
    addControl (6, "SetAsMaster", "Set as Master", new control::TriggerMethodInputControl<S> (*this, &S::setAsMaster));
    addControl (new control::LogicMethodValueControl<S> (*this, &S::setSyncWithMaster, &S::isSyncedWithMaster), 7,
                "SyncWithMaster", "Sync with Master", inOut, false);
    addControl (8, "MatchBPMWithMaster", "Match BPM with Master",
                new control::TriggerMethodInputControl<S> (*this, &S::matchBpmWithMaster));
    addControl (9, "SaveSampleBank", "Save Sample Bank", new control::TriggerMethodInputControl<S> (*this, &S::saveSampleBank));
    addControl (new control::IntegerMethodValueControl<S> (*this, &S::setSelectedPad, &S::getSelectedPad), 10,
                "SelectActivePad", "Select Active Pad", inOut, false);
    addControl (new control::IntegerMethodInputControl<S> (*this, &S::browseBankList), 11, "BrowseSampleBankList",
                "Browse Sample Bank List", Description::input, false);
    addControl (12, "LoadSelectedSampleBank", "Load Selected Sample Bank",
                new control::TriggerMethodInputControl<S> (*this, &S::loadSelectedBank));
    addControl (13, "TriggerNewSampleBankControl", "Trigger New Sample Bank",
                new control::TriggerMethodInputControl<S> (*this, &S::triggerNewSampleBank));
    addControl (new control::IntegerMethodInputControl<S> (*this, &S::triggerNewHotBank), 14, "TriggerNewHotBankControl",
                "Trigger New Hot Bank", Description::input, false);

    registerPad<-1>();
    registerPad<0>();
    registerPad<1>();
    registerPad<2>();
    registerPad<3>();
    registerPad<4>();
    registerPad<5>();
    registerPad<6>();
    registerPad<7>();

    addControl (new control::LogicMethodOutputControl<S> (*this, &S::getMatchFeedback), matchFeedbackControl,
                "MatchSamplerBPMFeedback", "Match Sampler BPM Feedback", Description::output, false);
    addControl (new control::LogicMethodOutputControl<S> (*this, &S::isMaster), isMasterControl, "IsMaster", "Is Master",
                Description::output, false);

    setActivePad (0);
    focus = std::make_unique<FocusComponent>();

    if (auto* layout = maquillage::LayoutManager::getInstance())
        layout->registerNativeComponent (focus.get(), index == 0 ? "focusLetterSamplerC" : "focusLetterSamplerD");

    sampler.addListener (this);

    if (store != nullptr)
        store->addListener (this);
}

SamplerComponent::~SamplerComponent()
{
    padMemory.reset();

    for (auto* view : padViews)
        if (view != nullptr)
            view->attachTo (nullptr);

    if (store != nullptr)
        store->removeListener (this);

    sampler.removeListener (this);
}

void SamplerComponent::attachPadViews()
{
    strip->setOwner (this, [this] (int mode) { setHotStartMode (mode); });
}

void SamplerComponent::attachPadViews (std::vector<SamplePlayerComponent*> views)
{
    padMemory.reset();

    for (auto* view : padViews)
        if (view != nullptr)
            view->attachTo (nullptr);

    padViews = std::move (views);

    if (store != nullptr && ! padViews.empty())
        padMemory = std::make_unique<PadMemory> (*store, index, padViews);

    for (size_t i = 0; i < padViews.size(); ++i)
        if (padViews[i] != nullptr)
        {
            padViews[i]->attachTo (this);
            padViews[i]->setActive (static_cast<int> (i) == activePosition);
        }

    attachPadViews();
}

SamplePlayerComponent* SamplerComponent::padViewAt (int position) const
{
    if (position < 0)
        position = activePosition;

    return position >= 0 && position < static_cast<int> (padViews.size()) ? padViews[static_cast<size_t> (position)] : nullptr;
}

//==============================================================================
template<int P> void SamplerComponent::registerPad()
{
    using S = SamplerComponent;
    const int base = P < 0 ? activePadBase : firstPadBase + padControlCount * P;
    const juce::String name = P < 0 ? juce::String ("PadActive") : "Pad" + juce::String (P + 1);
    const juce::String words = P < 0 ? juce::String ("Pad Active ") : "Pad " + juce::String (P + 1) + " ";
    const auto id = [base] (int offset) { return static_cast<std::uint8_t> (base + offset); };

    addControl (new control::LogicMethodValueControl<S> (*this, &S::padSetPress<P>, &S::padGetPress<P>), id (offsetPress),
                name + "Control", words + "Control", inOut, false);
    addControl (new control::IntegerMethodValueControl<S> (*this, &S::padSetMode<P>, &S::padGetMode<P>), id (offsetMode),
                name + "Mode", words + "Mode", inOut, false);
    addControl (new control::LogicMethodValueControl<S> (*this, &S::padSetMute<P>, &S::padGetMute<P>), id (offsetMute),
                name + "Mute", words + "Mute", inOut, false);
    addControl (new control::NormalMethodValueControl<S> (*this, &S::padSetVolume<P>, &S::padGetVolume<P>), id (offsetVolume),
                name + "Volume", words + "Volume", inOut, false);
    addControl (new control::IntegerMethodValueControl<S> (*this, &S::padSetRoll<P>, &S::padGetRoll<P>), id (offsetRoll),
                name + "RollingFrequency", words + "Rolling Frequency", inOut, false);
    addControl (new control::LogicMethodValueControl<S> (*this, &S::padSetBendUp<P>, &S::padGetBendUp<P>), id (offsetBendUp),
                name + "BendUp", words + "Bend Up", inOut, false);
    addControl (new control::LogicMethodValueControl<S> (*this, &S::padSetBendDown<P>, &S::padGetBendDown<P>),
                id (offsetBendDown), name + "BendDown", words + "Bend Down", inOut, false);
    addControl (new control::LogicMethodOutputControl<S> (*this, &S::padGetLoaded<P>), id (offsetLoaded), name + "Loaded",
                words + "Loaded", Description::output, false);
    addControl (new control::LogicMethodOutputControl<S> (*this, &S::padGetLoading<P>), id (offsetLoading), name + "Loading",
                words + "Loading", Description::output, false);
    addControl (new control::LogicMethodOutputControl<S> (*this, &S::padGetMediaAllowed<P>), id (offsetMediaAllowed),
                name + "MediaAllowed", words + "Media Allowed", Description::output, true);
    addControl (new control::PolarMethodValueControl<S> (*this, &S::padSetPitchBend<P>, &S::padGetPitchBend<P>),
                id (offsetPitchBend), name + "PitchBend", words + "Pitch Bend", inOut, false);
    addControl (id (offsetEmpty), name + "Empty", words + "Empty", new control::TriggerMethodInputControl<S> (*this, &S::padEmpty<P>));
    addControl (new control::NormalMethodOutputControl<S> (*this, &S::padGetNeedle<P>), id (offsetNeedleSearch),
                name + "NeedleSearch", words + "Needle Search", Description::output, false);
    addControl (new control::StringMethodInputControl<S> (*this, &S::padDropItem<P>), id (offsetDropItem), name + "DropItem",
                words + "Drop Item", Description::input, true);
    addControl (new control::StringMethodInputControl<S> (*this, &S::padDropFile<P>), id (offsetDropFile), name + "DropFile",
                words + "Drop File", Description::input, true);
}

SamplePlayer* SamplerComponent::padAt (int position) const
{
    if (position < 0)
        position = activePosition;

    return position >= 0 && position < static_cast<int> (pads.size()) ? pads[static_cast<std::size_t> (position)] : nullptr;
}

SamplePlayer* SamplerComponent::getPad (int position) const { return position < 0 ? nullptr : padAt (position); }

template<int P> void SamplerComponent::padSetPress (bool on)
{
    auto* pad = padAt (P);

    if (pad == nullptr)
        return;

    pressed[static_cast<std::size_t> (getPadNumber (pad) - 1)] = on;

    // A press goes through the pad's view, as a click on the pad does: an empty pad takes a
    // hot sample and the sampler's first start syncs.
    if (auto* view = padViewAt (getPadNumber (pad) - 1); view != nullptr && &view->getSamplePlayer() == pad)
    {
        if (on)
            view->pressPad();
        else
            view->releasePad();
    }
    else if (on)
        pad->padPressed();
    else
        pad->padReleased();
}

template<int P> bool SamplerComponent::padGetPress() const
{
    auto* pad = padAt (P);
    return pad != nullptr && (pad->isPlaying() || pressed[static_cast<std::size_t> (getPadNumber (pad) - 1)]);
}

template<int P> void SamplerComponent::padSetMode (int mode)
{
    if (auto* pad = padAt (P))
        pad->setPlaybackMode (wrap (mode - 1, 3));
}

template<int P> int SamplerComponent::padGetMode() const
{
    auto* pad = padAt (P);
    return pad != nullptr ? pad->getPlaybackMode() + 1 : 0;
}

template<int P> void SamplerComponent::padSetMute (bool on)
{
    if (auto* pad = padAt (P))
        pad->setMute (on);
}

template<int P> bool SamplerComponent::padGetMute() const
{
    auto* pad = padAt (P);
    return pad != nullptr && pad->isMuted();
}

template<int P> void SamplerComponent::padSetVolume (double volume)
{
    if (auto* pad = padAt (P))
        pad->setVolume (static_cast<float> (volume));
}

template<int P> double SamplerComponent::padGetVolume() const
{
    auto* pad = padAt (P);
    return pad != nullptr ? static_cast<double> (pad->getVolume()) : 0.0;
}

template<int P> void SamplerComponent::padSetRoll (int roll)
{
    if (auto* pad = padAt (P))
        pad->setRollingFrequency (wrap (roll, 12));
}

template<int P> int SamplerComponent::padGetRoll() const
{
    auto* pad = padAt (P);
    return pad != nullptr ? pad->getRollingFrequency() : 0;
}

template<int P> void SamplerComponent::padSetBendUp (bool on)
{
    if (auto* pad = padAt (P))
        pad->setBend (on, true);
}

template<int P> bool SamplerComponent::padGetBendUp() const
{
    auto* pad = padAt (P);
    return pad != nullptr && pad->getAudioProcessor() != nullptr && pad->isBending (true);
}

template<int P> void SamplerComponent::padSetBendDown (bool on)
{
    if (auto* pad = padAt (P))
        pad->setBend (on, false);
}

template<int P> bool SamplerComponent::padGetBendDown() const
{
    auto* pad = padAt (P);
    return pad != nullptr && pad->getAudioProcessor() != nullptr && pad->isBending (false);
}

template<int P> bool SamplerComponent::padGetLoaded() const
{
    auto* pad = padAt (P);
    return pad != nullptr && pad->getTrackPort().getValue() != nullptr;
}

template<int P> bool SamplerComponent::padGetMediaAllowed() const
{
    auto* pad = padAt (P);
    return pad != nullptr && pad->isFree();
}

template<int P> void SamplerComponent::padSetPitchBend (double bend)
{
    if (auto* pad = padAt (P))
        pad->setPitchBend (static_cast<float> (bend));
}

template<int P> double SamplerComponent::padGetPitchBend() const
{
    auto* pad = padAt (P);

    if (pad == nullptr || pad->getAudioProcessor() == nullptr)
        return 0.0;

    return (static_cast<double> (pad->getAudioProcessor()->getParameter (SamplePlayerAudioProcessor::pitchBendParam)) - 0.5) * 2.0;
}

template<int P> void SamplerComponent::padEmpty()
{
    if (auto* pad = padAt (P))
        pad->unloadTrack (nullptr);
}

template<int P> double SamplerComponent::padGetNeedle() const
{
    auto* pad = padAt (P);
    return pad != nullptr ? pad->getPositionRatio() : 0.0;
}

// The pad's drop handling is the pad view's; a pad without one takes no drop.
template<int P> void SamplerComponent::padDropItem (const juce::String& text)
{
    if (auto* view = padViewAt (P))
        view->getPadComponent().handleDrop (text);
}

template<int P> void SamplerComponent::padDropFile (const juce::String& text)
{
    if (auto* view = padViewAt (P))
        view->getPadComponent().loadDroppedFiles (text);
}

//==============================================================================
void SamplerComponent::setActivePad (int position)
{
    if (position < 0 || position >= static_cast<int> (pads.size()))
        return;

    activePosition = position;
    publishControlState (10, control::ControlValue::makeInteger (activePosition + 1));

    for (size_t i = 0; i < padViews.size(); ++i)
        if (padViews[i] != nullptr)
            padViews[i]->setActive (static_cast<int> (i) == activePosition);
}

void SamplerComponent::selectActivePad (int number)
{
    if (! pads.empty())
        setActivePad (wrap (number - 1, static_cast<int> (pads.size())));
}

int SamplerComponent::getPadNumber (const SamplePlayer* pad) const
{
    for (std::size_t i = 0; i < pads.size(); ++i)
        if (pads[i] == pad)
            return static_cast<int> (i) + 1;

    return 0;
}

int SamplerComponent::getPadControlId (int activePadControlId, const SamplePlayer* pad) const
{
    const int number = getPadNumber (pad);
    return number == 0 ? activePadControlId : activePadControlId + padControlCount * number;
}

//==============================================================================
void SamplerComponent::setClockRunning (bool run)
{
    auto& editor = strip->getBeatClockEditor();

    if (run)
    {
        editor.flashStartButton();
        editor.startClock();
    }
    else
    {
        editor.flashStopButton();
        editor.stopClock();
    }
}

bool SamplerComponent::isClockRunning() const { return sampler.getClock().isRunning(); }

void SamplerComponent::setClockUp (bool on)
{
    if (on)
        strip->getBeatClockEditor().tempoUp();
    else
        strip->getBeatClockEditor().endTempoStep();
}

bool SamplerComponent::isClockUp() const { return strip->getBeatClockEditor().getStepDirection() > 0; }

void SamplerComponent::setClockDown (bool on)
{
    if (on)
        strip->getBeatClockEditor().tempoDown();
    else
        strip->getBeatClockEditor().endTempoStep();
}

bool SamplerComponent::isClockDown() const { return strip->getBeatClockEditor().getStepDirection() < 0; }

void SamplerComponent::setBendUp (bool on)
{
    if (on)
        strip->getBeatClockEditor().bendUp();
    else
        strip->getBeatClockEditor().endBend();
}

bool SamplerComponent::isBendUp() const { return strip->getBeatClockEditor().getBendDirection() > 0; }

void SamplerComponent::setBendDown (bool on)
{
    if (on)
        strip->getBeatClockEditor().bendDown();
    else
        strip->getBeatClockEditor().endBend();
}

bool SamplerComponent::isBendDown() const { return strip->getBeatClockEditor().getBendDirection() < 0; }

void SamplerComponent::setAsMaster() { sampler.becomeMaster(); }

bool SamplerComponent::isMaster() const { return sampler.isMaster(); }

void SamplerComponent::setSyncWithMaster (bool on)
{
    sampler.setSyncEnabled (on);

    if (settingBool (syncLinkKey))
        publishControlState (7, control::ControlValue::makeLogic (on));
}

bool SamplerComponent::isSyncedWithMaster() const { return settingBool (syncLinkKey) && sampler.isSyncEnabled(); }

void SamplerComponent::matchBpmWithMaster()
{
    sampler.matchTempoWithMaster();
    publishControlState (matchFeedbackControl, control::ControlValue::makeTrigger());
}

void SamplerComponent::saveSampleBank()
{
    auto* layout = maquillage::LayoutManager::getInstance();

    if (layout == nullptr)
        return;

    auto* element = layout->getComponentById ("saveButton" + juce::String (index + 1));

    if (element == nullptr)
        return;

    if (auto* button = dynamic_cast<juce::Button*> (element->getChild (0)))
        button->triggerClick();
}

void SamplerComponent::browseBankList (int steps) { strip->browseBanks (steps); }
void SamplerComponent::loadSelectedBank() { strip->loadHighlightedBank(); }
void SamplerComponent::triggerNewSampleBank() { strip->toggleNewSampleBank(); }
void SamplerComponent::triggerNewHotBank (int kind) { strip->toggleNewHotBank (kind); }

void SamplerComponent::setHotStartMode (int mode)
{
    hotStartMode = mode;

    for (auto* pad : pads)
        if (pad != nullptr)
            pad->setCaptureMode (mode);
}

bool SamplerComponent::prepareHotStart (SamplePlayer* pressed, bool& over)
{
    if (sampler.isSecondary())
        return false;

    over = false;
    const int start = getPadNumber (pressed) - 1;

    if (start < 0)
        return false;

    const auto ask = [this] (SamplePlayer& pad, int offset)
    { return hotStartAsker ? hotStartAsker (pad, offset, hotStartMode) : pad.captureFromDeck (offset, hotStartMode); };

    if (ask (*pressed, 0) == 0)
        return false;

    bool ok = true, noneAnsweredOne = true;
    const int count = static_cast<int> (pads.size());

    for (int i = start + 1; i < count && ok; ++i)
    {
        const int answer = ask (*pads[static_cast<std::size_t> (i)], i - start);
        ok = answer != 0;
        noneAnsweredOne = noneAnsweredOne && answer != 1;
    }

    for (int i = start - 1; i >= 0 && ok; --i)
    {
        const int answer = ask (*pads[static_cast<std::size_t> (i)], i - start);
        ok = answer != 0;
        noneAnsweredOne = noneAnsweredOne && answer != 1;
    }

    if (noneAnsweredOne)
    {
        for (auto* pad : pads)
            if (pad != nullptr)
                pad->setCaptureMode (hotStartMode);
    }
    else
    {
        over = true;
    }

    return ok;
}

void SamplerComponent::setFocusState (bool current, bool keyboard)
{
    const int state = ! current ? 0 : keyboard ? 2 : 1;

    if (state == focus->getState())
        return;

    const bool gained = focus->getState() == 0;
    focus->setState (state);

    if (gained)
        republishOutputs (true);
}

//==============================================================================
bool SamplerComponent::settingBool (int key) const
{
    if (store == nullptr || ! store->hasProperty (key))
        return false;

    return store->getProperty (key).getBool();
}

bool SamplerComponent::isPlaceTakenByDeck() const
{
    if (! velqa::readSettingFlag (store))
        return false;

    return settingBool (index == 0 ? playerCEnabledKey : playerDEnabledKey);
}

bool SamplerComponent::perform (const control::ControlCommand& command, const control::Modifiers& modifierState)
{
    if (isPlaceTakenByDeck())
        return true;

    return control::Controlled::perform (command, modifierState);
}

void SamplerComponent::publishAs (int control, const control::ControlValue& value, std::uint8_t instance, bool alsoAsCurrent) const
{
    dispatchControlValue (control::ControlAddress (control::ControlAddress::sampler, instance, static_cast<std::uint8_t> (control)),
                          value, alsoAsCurrent);
}

void SamplerComponent::publishControlState (int control, const control::ControlValue& value) const
{
    publishAs (control, value, static_cast<std::uint8_t> (index + 1), focus != nullptr && focus->getState() != 0);
}

void SamplerComponent::republishOutputs (bool asCurrentInstance) const
{
    const auto instance = asCurrentInstance ? control::ControlAddress::currentByte : static_cast<std::uint8_t> (index + 1);
    const bool alsoAsCurrent = ! asCurrentInstance && focus != nullptr && focus->getState() != 0;

    for (int id = 1; id <= numControls; ++id)
    {
        const control::ControlAddress own (control::ControlAddress::sampler, static_cast<std::uint8_t> (index + 1),
                                           static_cast<std::uint8_t> (id));
        Description description;

        if (! describe (own, description) || ! description.isOutput())
            continue;

        control::ControlValue value;

        if (getValue (own, value))
            publishAs (id, value, instance, alsoAsCurrent);
    }
}

void SamplerComponent::resetOutputs() const
{
    const auto logic = control::ControlValue::makeLogic (false);
    const auto integer = control::ControlValue::makeInteger (0);
    const auto normal = control::ControlValue::makeNormal (0.0);
    const auto polar = control::ControlValue::makePolar (0.0);

    for (int id : { 1, 2, 3, 4, 5, 7 })
        publishControlState (id, logic);

    publishControlState (10, integer);
    publishControlState (isMasterControl, logic);

    const auto pad = [&] (int base)
    {
        publishControlState (base + offsetPress, logic);
        publishControlState (base + offsetMode, integer);
        publishControlState (base + offsetMute, logic);
        publishControlState (base + offsetVolume, normal);
        publishControlState (base + offsetRoll, integer);

        publishControlState (base + offsetBendUp, logic);
        publishControlState (base + offsetBendDown, logic);

        publishControlState (base + offsetPitchBend, polar);
    };

    pad (activePadBase);

    for (int n = 0; n < static_cast<int> (pads.size()); ++n)
        pad (firstPadBase + padControlCount * n);
}

//==============================================================================
void SamplerComponent::settingChanged (settings::SettingsManager* manager, int key)
{
    if (manager == nullptr)
        return;

    if (key == syncLinkKey)
    {
        if (! settingBool (syncLinkKey))
        {
            setSyncWithMaster (false);
            publishControlState (7, control::ControlValue::makeLogic (false));
        }
    }
    else if (key == deckModeKey)
    {
        if (velqa::readSettingFlag (manager))
        {
            if (! isPlaceTakenByDeck())
            {
                setEnabled (true);
                republishOutputs (false);
            }
        }
        else
        {
            sampler.releaseMaster();

            if (auto* model = strip->getBankBoxModel())
                model->resetToNewBank();
            // The control centre drops the states of a disabled owner, so the lights go dark
            // before the flag is cleared.
            resetOutputs();
            setEnabled (false);
        }
    }
}

void SamplerComponent::masterChanged (BeatDevice*, bool nowMaster)
{
    publishControlState (isMasterControl, control::ControlValue::makeLogic (nowMaster));

    if (nowMaster)
        if (auto* key = tracks::ReferenceKey::getInstance())
            key->setKey ({});
}

void SamplerComponent::activeChanged (tracks_db::AutoPlaylistController*, bool running)
{
    if (running)
        setSyncWithMaster (false);
}

void SamplerComponent::syncOnFirstStart()
{
    if (sampler.anyPadPlaying())
        return;

    for (auto* pad : pads)
        if (pad != nullptr && pad->isPlaying())
            return;

    if (settingBool (syncLinkKey))
    {
        setSyncWithMaster (true);
        return;
    }

    BeatClock* reference = nullptr;

    if (pairedDeckClock)
        reference = pairedDeckClock();
    else if (auto* deck = getPlayer (index); deck != nullptr && deck->getAudioProcessor() != nullptr)
        reference = deck->getAudioProcessor()->getBeatClock();

    BeatClock* target = &sampler.getClock();

    if (reference == nullptr || reference == target)
        return;

    if (auto* syncer = Syncer::getInstance())
        syncer->synchronise (target, reference);
}

} // namespace velqa
