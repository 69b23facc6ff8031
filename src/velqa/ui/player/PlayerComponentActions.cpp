// What the deck view does with an action for one of its controls.

#include "velqa/ui/player/PlayerComponent.h"

#include "maquillage/LayoutComponent.h"

#include "control/ControlCommand.h"
#include "settings/SettingsManager.h"
#include "velqa/core/audio/Syncer.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/engine/player/ui/BeatGridController.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"
#include "velqa/ui/player/LoopLengthSelectors.h"
#include "velqa/ui/player/TimeDisplay.h"
#include "velqa/ui/player/WaveformView.h"

namespace velqa
{

namespace
{
using V = control::ControlValue;
using A = control::ControlAction;
using P = PlayerAudioProcessor;

constexpr std::uint8_t fxFamily = 6;
constexpr std::uint8_t fxInputChannel = 1;

void applyLogic (const control::Controllable& device, const control::ControlCommand& command, const std::function<bool()>& get,
                 const std::function<void (bool)>& set)
{
    if (auto* centre = control::ControlCenter::getInstance())
    {
        centre->performLogicAction (device, command, get, set);
        return;
    }

    auto value = V::makeLogic (get());
    command.getAction().apply (value);
    set (value.getLogic());
}

void applyInteger (const control::Controllable& device, const control::ControlCommand& command, const std::function<int()>& get,
                   const std::function<void (int)>& set)
{
    if (auto* centre = control::ControlCenter::getInstance())
    {
        centre->performIntegerAction (device, command, get, set);
        return;
    }

    auto value = V::makeInteger (get());
    command.getAction().apply (value);
    set (value.getInteger());
}

void applyNormal (const control::Controllable& device, const control::ControlCommand& command, const std::function<double()>& get,
                  const std::function<void (double)>& set)
{
    if (auto* centre = control::ControlCenter::getInstance())
    {
        centre->applyNormalAction (device, command, get, set);
        return;
    }

    auto value = V::makeNormal (get());
    command.getAction().apply (value);
    set (value.getDouble());
}

int modulo (int value, int count) noexcept
{
    return ((value % count) + count) % count;
}

/** The other deck of the pair A and B. */
Player* partnerOf (const Player& deck)
{
    return deck.getDeckIndex() < 2 ? Player::findDeck (deck.getDeckIndex() ^ 1) : nullptr;
}

BeatClock* clockOf (Player* deck)
{
    auto* engine = deck != nullptr ? deck->getAudioProcessor() : nullptr;
    return engine != nullptr ? engine->getBeatClock() : nullptr;
}

/** The deck whose engine is the master clock now; null without one. */
Player* findMasterDeck()
{
    for (int i = 0; i < 4; ++i)
        if (auto* deck = Player::findDeck (i); deck != nullptr && deck->getAudioProcessor() != nullptr && deck->getAudioProcessor()->isMaster())
            return deck;

    return nullptr;
}
} // namespace

//==============================================================================
bool PlayerComponent::isLocked() const
{
    // The media is locked while it loads; the engine while it holds the master for this block.
    auto* engine = player.getAudioProcessor();
    return player.isLoading() || (engine != nullptr && engine->getHoldFlag());
}

bool PlayerComponent::isPlayingUnlocked() const
{
    return player.isPlaying() && ! player.isLoading();
}

void PlayerComponent::setCueIndication (bool on)
{
    // Clearing the indication turns a lit cue off.
    if (cueIndication && ! on && player.getCueState() == 2)
        player.setCueState (0);

    cueIndication = on;
}

void PlayerComponent::cuePressed (bool down)
{
    const bool external = player.isExternallyControlled();

    if (! down)
    {
        if (! isLocked() && ! external)
        {
            if (! player.isPlaying())
                player.returnToCue();

            player.cueButton();
        }

        return;
    }

    auto* engine = player.getAudioProcessor();

    if (player.isLoading() || external)
        player.setCuePoint (player.getPosition(), true);
    else if ((engine != nullptr && engine->getHoldFlag()) || player.isPlaying())
        player.cueButton();
    else
        player.cue();
}

void PlayerComponent::cuePlayTriggered()
{
    if (! isLocked() && ! player.isExternallyControlled())
        player.cuePlay();
    else
        player.returnToCue();
}

//==============================================================================
bool PlayerComponent::performAction (const control::ControlCommand& command, const control::Modifiers& modifiers)
{
    const auto& address = command.getAddress();

    if (! isOwnAddress (address))
        return false;

    // A deck that four-deck mode switched off swallows what it is sent.
    if (isGatedOff())
        return true;

    const int id = address.getControl();

    if (id < 1 || id > numControls || (id >= trackFriendlyName && id <= safelyBreakable))
        return false;

    switch (id)
    {
        case playPause:
        case playPauseNoTorque: return performPlayPause (command, id == playPauseNoTorque);

        case cue:
            setCueIndication (true);
            applyLogic (*this, command, [this] { return player.getCueState() == 1; }, [this] (bool down) { cuePressed (down); });
            return true;

        case cuePlay: cuePlayTriggered(); return true;

        case setCue:
            setCueIndication (true);
            player.setCuePoint (player.getPosition(), true);
            return true;

        case hybridCue:
        {
            auto value = V::makeLogic (false);
            command.getAction().apply (value);
            const bool pressed = value.getLogic();

            if (player.isExternallyControlled())
            {
                if (! pressed)
                {
                    setCueIndication (false);

                    if (lastHybridCue && ! hybridPlayPauseState)
                        player.returnToCue();
                }
                else
                {
                    if (player.getCueState() == 2)
                    {
                        player.setCuePoint (player.getPosition(), true);
                        setCueIndication (false);
                    }
                    else if (! lastHybridCue)
                    {
                        if (! hybridPlayPauseState)
                            player.returnToCue();
                    }

                    hybridPlayPauseState = false;
                }
            }

            lastHybridCue = pressed;
            return true;
        }

        case hybridPlayPause:
            applyLogic (*this, command, [this] { return hybridPlayPauseState; },
                        [this] (bool on)
                        {
                            if (player.isExternallyControlled())
                                setCueIndication (! on);

                            hybridPlayPauseState = on;
                        });
            return true;

        case loopIn: velqar.loopIn(); return true;
        case loopOut: velqar.loopOut(); return true;
        case loopOnOff:
            applyLogic (*this, command, [this] { return player.getCurrentLoop().isActive(); }, [this] (bool on) { velqar.setLoopOn (on); });
            return true;
        case reloopOnOff:
            applyLogic (*this, command, [this] { return player.getCurrentLoop().isActive(); }, [this] (bool on) { velqar.setReloopOn (on); });
            return true;
        case loopInAdjustOnOffInput:
        case loopOutAdjustOnOffInput:
        {
            const int mode = id == loopInAdjustOnOffInput ? 1 : 2;
            applyLogic (*this, command, [this, mode] { return player.getLoopAdjustMode() == mode; },
                        [this, mode] (bool on) { player.setLoopAdjustMode (on ? mode : 0); });
            return true;
        }
        case loopHalve: velqar.halveLoop(); return true;
        case loopDouble: velqar.doubleLoop(); return true;

        case setMaster:
            if (auto* engine = player.getAudioProcessor())
                engine->becomeMaster();
            return true;

        case syncWithMaster:
            applyLogic (*this, command, [this] { auto* e = player.getAudioProcessor(); return e != nullptr && e->isSyncEnabled(); },
                        [this] (bool on) { performSyncWithMaster (on); });
            return true;

        case matchBpmWithMaster:
        {
            pulse (matchBpmWithMasterFeedback, matchBpmPulseTimer);
            auto* engine = player.getAudioProcessor();

            if (isSyncLinkOn() || isFourDeckMode() || code >= 4)
            {
                if (engine != nullptr)
                    engine->matchTempoWithMaster();
            }
            else if (auto* syncer = Syncer::getInstance())
            {
                syncer->matchTempo (clockOf (&player), clockOf (partnerOf (player)));
            }

            return true;
        }

        case matchKeyWithMaster:
            pulse (matchKeyWithMasterFeedback, matchKeyPulseTimer);
            matchKeyWithMasterDeck();
            return true;

        case scratchJog:
        case cdJog:
        case comboJog:
        case pitchBendJog:
        {
            const auto& action = command.getAction();

            if (action.getKind() != A::setScratch)
                return false;

            jogMailboxes.post (id - scratchJog, action.getOperand().getScratch());
            return true;
        }

        case targetFxOnOff:
        case targetFxAmount:
        case targetFxDepth:
            targetFxAction (3 + (id - targetFxOnOff), command.getAction(), modifiers);
            return true;

        default: break;
    }

    if (id >= autoLoopSelect && id <= lastAutoLoopBeatControl)
        return performAutoLoopSizes (id, command);

    if ((id >= pitchValue && id <= keySemitones) || id == pitchBend)
        return performPitch (id, command);

    if (id >= smartSeek && id < firstLocatorClear + numLocators)
        return performLocators (id, command);

    return performOther (id, command);
}

bool PlayerComponent::performPlayPause (const control::ControlCommand& command, bool noTorque)
{
    applyLogic (*this, command, [this] { return isPlayingUnlocked() || velqar.isLocatorHeld (-1); },
                [this, noTorque] (bool on)
                {
                    setCueIndication (true);
                    auto* engine = player.getAudioProcessor();

                    if (on)
                    {
                        if (! velqar.isLocatorHeld (-1) && ! player.isPlaying())
                        {
                            // The no-torque form starts without the start ramp.
                            if (engine != nullptr && noTorque)
                                engine->setStartImmediately();

                            player.play();
                        }
                    }
                    else if (velqar.isLocatorHeld (-1))
                    {
                        // The held locators are let go: the deck plays on from them.
                        velqar.clearHeldLocators();
                    }
                    else if (player.isPlaying())
                    {
                        if (engine != nullptr && noTorque)
                            engine->setStopImmediately();

                        player.pause (false);
                    }
                });
    return true;
}

bool PlayerComponent::performAutoLoopSizes (int id, const control::ControlCommand& command)
{
    const auto selected = [this] { return velqar.getFractionIndex() + 1; };

    switch (id)
    {
        case autoLoopSelect:
            applyInteger (*this, command, selected,
                          [this] (int result)
                          {
                              const int n = result - 1;
                              const int current = velqar.getFractionIndex();
                              // A running loop of the doubling series takes only sizes of that series.
                              const int last = velqar.isAutoLoopActive() && current >= 0 && current <= VelqarController::lastDoublingFraction
                                                   ? VelqarController::lastDoublingFraction
                                                   : VelqarController::numFractions - 1;

                              if (n >= 0 && n <= last)
                                  velqar.selectFraction (n);
                          });
            return true;

        case autoLoopTrigger: velqar.triggerAutoLoop (true); return true;

        case autoLoopSelectAndTrigger:
        case autoLoopSelectAndTriggerFromInPoint:
        {
            const bool fromPlayPosition = id == autoLoopSelectAndTrigger;
            applyInteger (*this, command, selected,
                          [this, fromPlayPosition] (int result)
                          {
                              const int n = result - 1;

                              if (n < 0 || n >= VelqarController::numFractions)
                                  return;

                              if (velqar.selectFraction (n) && velqar.isAutoLoopActive())
                                  return;

                              velqar.triggerAutoLoop (fromPlayPosition);
                          });
            return true;
        }

        default:
        {
            const int size = id - firstAutoLoopBeatControl;
            applyLogic (*this, command, [this, size] { return velqar.isAutoLoopActive() && velqar.getFractionIndex() == size; },
                        [this, size] (bool on)
                        {
                            if (on)
                            {
                                velqar.selectFraction (size);

                                if (! velqar.isAutoLoopActive())
                                    velqar.triggerAutoLoop (true);
                            }
                            else if (velqar.isAutoLoopActive() && velqar.getFractionIndex() == size)
                            {
                                velqar.triggerAutoLoop (true);
                            }
                        });
            return true;
        }
    }
}

bool PlayerComponent::performPitch (int id, const control::ControlCommand& command)
{
    auto* engine = player.getAudioProcessor();

    switch (id)
    {
        case pitchValue:
            applyNormal (*this, command, [this] { auto* e = player.getAudioProcessor(); return e != nullptr ? e->getPitchValue() : 0.5; },
                         [this] (double v) { player.setPitchRatio (juce::jlimit (0.0, 1.0, v), false); });
            return true;

        case pitchRange:
        {
            constexpr int count = PlayerAudioProcessor::pitchRangeCount;
            auto value = V::makeInteger (engine != nullptr ? player.getPitchRange() : 6);
            command.getAction().apply (value);
            int result = value.getInteger();

            if (command.getAction().getKind() == A::addInteger && engine != nullptr)
            {
                // A step goes on, wrapping round, to the first range that holds the pitch.
                const int step = command.getAction().getOperand().getInteger() < 0 ? -1 : 1;
                const int needed = std::max (0, engine->findRangeForRatio (engine->getUnbentRatio()));

                for (int tries = 0; tries < count && modulo (result, count) < needed; ++tries)
                    result += step;
            }

            player.setPitchRange (modulo (result, count));
            return true;
        }

        case pitchMode:
            applyInteger (*this, command, [this] { return getPitchModeSelection(); },
                          [this] (int result)
                          {
                              const int r = modulo (result, PlayerAudioProcessor::pitchModeCount);
                              setPitchMode (r == 1 || r == 2 ? r : 0, false);
                          });
            return true;

        case bendUp:
        case bendDown:
        {
            const bool up = id == bendUp;
            applyLogic (*this, command, [this] { return player.choice (P::bendStateParam, 3) != 0; },
                        [this, up] (bool on) { player.bend (on, up); });
            return true;
        }

        case finePitchStepUp:
        case finePitchStepDown:
        case pitchStepUp:
        case pitchStepDown:
        case coarsePitchStepUp:
        case coarsePitchStepDown:
        {
            const bool up = (id - finePitchStepUp) % 2 == 0;
            // Fine 3 and 4, normal 1 and 2, coarse 5 and 6.
            const int size = id <= finePitchStepDown ? 3 : id <= pitchStepDown ? 1 : 5;
            applyLogic (*this, command, [this, up] { return up ? stepUpHeld : stepDownHeld; },
                        [this, up, size] (bool on) { pitchStep (up, size, on); });
            return true;
        }

        case keySemitones:
            applyInteger (*this, command, [this] { bool exact = true; return player.getKey (exact); },
                          [this] (int semitones)
                          {
                              if (auto* e = player.getAudioProcessor())
                                  e->setKeyShift (juce::jlimit (-12, 12, semitones));
                          });
            return true;

        case pitchBend:
            applyNormal (*this, command,
                         [this] { return player.getAudioProcessor() != nullptr ? (player.get (P::pitchBendParam) - 0.5) * 2.0 : 0.0; },
                         [this] (double v) { player.set (P::pitchBendParam, static_cast<float> (v * 0.5 + 0.5)); });
            return true;

        default: return false;
    }
}

void PlayerComponent::pitchStep (bool up, int size, bool on)
{
    (up ? stepUpHeld : stepDownHeld) = on;

    if (stepUpHeld && stepDownHeld)
    {
        // Both held: the step stops altogether.
        player.pitchStepReleased();
        player.set (P::pitchStateParam, 0.0f);
        stepUpHeld = stepDownHeld = false;
        return;
    }

    if (on)
        player.pitchStep (up, (size + 1) / 2 - 1);
    else
        player.pitchStepReleased();
}

bool PlayerComponent::performLocators (int id, const control::ControlCommand& command)
{
    switch (id)
    {
        case smartSeek:
            applyInteger (*this, command, [] { return 0; },
                          [this] (int steps)
                          {
                              if (steps != 0)
                                  player.smartSeek (steps < 0, false, std::abs (steps));
                          });
            return true;

        case smartSeekLength:
        case smartSeekLengthSelectAndTriggerForward:
        case smartSeekLengthSelectAndTriggerBackward:
            applyInteger (*this, command, [this] { return player.getSmartSeekLength(); },
                          [this, id] (int length)
                          {
                              player.setSmartSeekLength (modulo (length, 10));

                              if (id != smartSeekLength)
                                  player.smartSeek (id == smartSeekLengthSelectAndTriggerBackward, false, 1.0);
                          });
            return true;

        case activeLocatorSelect:
            applyInteger (*this, command, [this] { return std::max (0, activeLocator); },
                          [this] (int k) { selectLocator (modulo (k, numLocators) - std::max (0, activeLocator)); });
            return true;

        case activeLocatorControl:
            if (activeLocator < 0)
                selectLocator (0);

            applyLogic (*this, command, [this] { return velqar.isLocatorHeld (activeLocator); },
                        [this] (bool down) { pressActiveLocator (activeLocator, down); });
            return true;

        case activeLocatorClear:
            selectLocator (0);

            if (auto* button = widgets.delocators[(size_t) activeLocator].get())
                button->triggerClick();

            return true;

        case activeLocatorSelectAndSeekControl:
            applyInteger (*this, command, [this] { return std::max (0, activeLocator); }, [this] (int k) { selectAndSeekLocator (k); });
            return true;

        default: break;
    }

    if (id >= firstLocatorControl && id < firstLocatorControl + numLocators)
    {
        const int n = id - firstLocatorControl;
        applyLogic (*this, command, [this, n] { return velqar.isLocatorHeld (n); }, [this, n] (bool down) { pressActiveLocator (n, down); });
        return true;
    }

    const int n = id - firstLocatorClear;

    if (auto* button = widgets.delocators[(size_t) n].get())
        velqar.buttonClicked (button);

    return true;
}

void PlayerComponent::pressActiveLocator (int locator, bool down)
{
    auto* button = locator >= 0 && locator < numLocators ? widgets.locators[(size_t) locator].get() : nullptr;

    if (button == nullptr)
        return;

    if (down)
    {
        // A new locator is stored only while the deck is not locked.
        if (! button->isLocatorSet() && isLocked())
            return;

        velqar.locatorDown (*button, true, false);
    }
    else
    {
        velqar.locatorUp (*button, false);
    }
}

void PlayerComponent::selectLocator (int step)
{
    const int before = activeLocator;

    if (activeLocator < 0)
    {
        activeLocator = 0;

        if (step < 0)
            ++step;
    }

    activeLocator = modulo (activeLocator + step, numLocators);

    for (auto& button : widgets.locators)
        if (button != nullptr)
            button->setHighlighted (false);

    if (auto& button = widgets.locators[(size_t) activeLocator]; button != nullptr)
        button->setHighlighted (true);

    if (activeLocator != before)
    {
        publishControl (activeLocatorSelect, V::makeInteger (activeLocator));
        publishControl (activeLocatorControl, V::makeLogic (isLocatorHeldOrSet (activeLocator)));
        publishControl (activeLocatorKindControl, V::makeInteger (locatorKind (activeLocator)));
    }
}

void PlayerComponent::selectAndSeekLocator (int index)
{
    if (activeLocator < 0)
        selectLocator (0);

    const int before = activeLocator;
    selectLocator (modulo (index, numLocators) - activeLocator);
    const auto isSet = [this] (int n) { return player.getLocator (n).getIn() >= 0.0; };

    if (! isSet (activeLocator))
    {
        // The short way round the ring, in the direction of the move.
        int step = activeLocator - before;

        if (step >= 5)
            step -= numLocators;
        else if (step <= -5)
            step += numLocators;

        if (step == 0)
            step = 1;

        const int target = activeLocator;
        bool found = false;

        for (int moves = 0; moves < numLocators && ! found; ++moves)
        {
            selectLocator (step);
            found = isSet (activeLocator);

            if (activeLocator == target)
                break;
        }

        if (! found)
        {
            selectLocator (before - activeLocator);
            return;
        }
    }

    player.seekLocator (activeLocator);
}

bool PlayerComponent::performOther (int id, const control::ControlCommand& command)
{
    auto& w = widgets;

    switch (id)
    {
        case reverse:
            applyLogic (*this, command, [this] { return player.isReversed(); }, [this] (bool on) { player.set (P::reverseModeParam, on ? 1.0f : 0.0f); });
            return true;

        case vinylMode:
            applyLogic (*this, command, [this] { return player.get (P::vinylModeParam) < 0.5f; },
                        [this] (bool on) { player.setVinylMode (on ? 0 : 1, false); });
            return true;

        case tapTempo: player.getTempoTapper().tap(); return true;

        case confirmTappedTempo:
            if (player.getTempoTapper().getStateId() == TempoTapper::validating)
                player.getTempoTapper().accept();
            return true;

        case discardTappedTempo: player.getTempoTapper().reject(); return true;

        case absoluteModeTrigger:
        case relativeModeTrigger:
        case flexibleModeTrigger:
        {
            auto* button = id == absoluteModeTrigger ? w.absolute.get() : id == relativeModeTrigger ? w.relative.get() : w.flexible.get();

            if (hasExternalControl() && code <= 2 && player.isExternallyControlled() && button != nullptr)
                button->triggerClick();

            return true;
        }

        case displayZoom:
            applyNormal (*this, command, [this] { return widgets.waveform != nullptr ? widgets.waveform->getZoomPosition() * 0.5 + 0.5 : 0.5; },
                         [this] (double v)
                         {
                             if (widgets.waveform != nullptr)
                                 widgets.waveform->setZoomFromPosition ((v - 0.5) * 2.0);
                         });
            return true;

        case displayMode:
            applyLogic (*this, command, [this] { return widgets.scrollMode != nullptr && widgets.scrollMode->getToggleState(); },
                        [this] (bool on)
                        {
                            if (widgets.scrollMode != nullptr)
                                widgets.scrollMode->setToggleState (on, juce::sendNotificationSync);
                        });
            return true;

        case timeDisplayMode:
            applyLogic (*this, command, [this] { return widgets.time != nullptr && widgets.time->isRemainingMode(); },
                        [this] (bool on)
                        {
                            if (widgets.time != nullptr)
                                widgets.time->setRemainingMode (on);
                        });
            return true;

        case slipMode:
            applyLogic (*this, command, [this] { return player.get (P::slipModeParam) >= 0.5f; },
                        [this] (bool on) { player.set (P::slipModeParam, on ? 1.0f : 0.0f); });
            return true;

        case needleSearch:
            applyNormal (*this, command, [this] { const double l = player.getLength(); return l > 0.0 ? player.getPosition() / l : 0.0; },
                         [this] (double ratio) { player.seekToRatio (false, ratio, false, false); });
            return true;

        case emptyPlayer: player.unloadTrack(); return true;

        case beatGridEditOnOff:
            applyLogic (*this, command, [this] { return widgets.beatGrid != nullptr && widgets.beatGrid->isEditorShown(); },
                        [this] (bool on)
                        {
                            if (widgets.beatGrid != nullptr)
                                widgets.beatGrid->handleCommand (BeatGridController::showEditor, on ? 1 : 0);
                        });
            return true;

        case beatGridShrinkExpand:
        case beatGridMove:
        {
            const bool shrinkExpand = id == beatGridShrinkExpand;
            applyInteger (*this, command, [] { return 0; },
                          [this, shrinkExpand] (int n)
                          {
                              const int command = n < 0 ? (shrinkExpand ? 1 : 5) : (shrinkExpand ? 2 : 6);
                              stepBeatGrid (command, std::abs (n));
                          });
            return true;
        }

        case reloadAsCloneOfMaster: reloadAsCloneOfMasterDeck(); return true;

        case showABLocators:
        case showCDLocators:
        {
            const int flag = id == showABLocators ? MaquillageLayoutSettings::extendedLocatorLineAB : MaquillageLayoutSettings::extendedLocatorLineCD;
            const juce::String toggler = id == showABLocators ? "memoryTogglerA" : "memoryTogglerC";
            const auto layoutFlag = [flag]
            {
                auto* layout = MaquillageLayoutSettings::getInstanceWithoutCreating();
                return layout != nullptr && layout->hasFlag (flag);
            };
            applyLogic (*this, command, layoutFlag,
                        [this, layoutFlag, toggler] (bool on)
                        {
                            if (on != layoutFlag())
                                postClickToFirstChild (toggler);
                        });
            return true;
        }

        case sideDisplayMode:
            applyInteger (*this, command, [this] { return getSideDisplayMode(); },
                          [this] (int mode)
                          {
                              if (mode != getSideDisplayMode())
                                  runScript ("toggleCovers();");
                          });
            return true;

        case startTime:
        case brakeTime:
        case startBrakeTime:
        {
            const auto& name = id == brakeTime ? settingNames.brakeTime : settingNames.startTime;
            applyNormal (*this, command, [this, name] { return timeToControlValue (readSetting (name).getDouble()); },
                         [this, id] (double v)
                         {
                             const settings::PropertyValue ms (controlValueToTime (juce::jlimit (0.0, 1.0, v)));

                             if (id != brakeTime)
                                 writeSetting (settingNames.startTime, ms);

                             if (id != startTime)
                                 writeSetting (settingNames.brakeTime, ms);
                         });
            return true;
        }

        case pioneerRestrictions:
            applyLogic (*this, command, [this] { return player.isPioneerRestricted(); }, [this] (bool on) { player.setPioneerRestrictions (on); });
            return true;

        default: break;
    }

    // The single beat-grid commands: 93 define downbeat ... 104 clear/analyse, but 96 and 101.
    if (id >= beatGridDefineDownBeat && id <= beatGridClearAnalyze)
    {
        static constexpr int commands[] = { 0, 1, 2, -1, 3, 4, 5, 6, -1, 7, 8, 9 };
        stepBeatGrid (commands[id - beatGridDefineDownBeat], 1);
        return true;
    }

    return false;
}

void PlayerComponent::stepBeatGrid (int command, int count)
{
    if (widgets.beatGrid == nullptr || command < 0)
        return;

    for (int i = 0; i < count; ++i)
        widgets.beatGrid->handleButton (command);
}

void PlayerComponent::postClickToFirstChild (const juce::String& elementId)
{
    auto* layout = maquillage::LayoutManager::getInstance();
    auto* element = layout != nullptr ? layout->getComponentById (elementId) : nullptr;
    auto* child = element != nullptr ? element->getChild (0) : nullptr;

    // The skin's togglers are buttons: the click is posted, as a user's would be.
    if (auto* button = dynamic_cast<juce::Button*> (child))
        button->triggerClick();
}

int PlayerComponent::getSideDisplayMode() const
{
    auto* layout = MaquillageLayoutSettings::getInstanceWithoutCreating();
    return layout != nullptr && layout->hasFlag (MaquillageLayoutSettings::mainCoversShown) ? 1 : 0;
}

int PlayerComponent::getPitchModeSelection() const
{
    if (widgets.pitchMode != nullptr)
        return widgets.pitchMode->getState();

    return player.getPitchMode();
}

void PlayerComponent::setPitchMode (int mode, bool store)
{
    player.setPitchMode (mode);

    if (widgets.pitchMode != nullptr && widgets.pitchMode->getState() != mode)
        widgets.pitchMode->setState (mode, false);

    if (store)
        writeSetting (settingNames.pitchMode, settings::PropertyValue (mode));
}

void PlayerComponent::performSyncWithMaster (bool on)
{
    if (auto* engine = player.getAudioProcessor())
        engine->setSync (on);

    const bool linked = isSyncLinkOn();

    if (! linked && ! isFourDeckMode() && code <= 2)
    {
        if (! on)
            return;

        publishControl (syncWithMaster, V::makeLogic (true));

        if (auto* syncer = Syncer::getInstance())
            syncer->synchronise (clockOf (&player), clockOf (partnerOf (player)));

        blinkers.flashSync();
    }

    if (linked)
    {
        auto* engine = player.getAudioProcessor();
        publishControl (syncWithMaster, V::makeLogic (engine != nullptr && engine->isSyncEnabled()));
    }
    else
    {
        pulse (syncWithMaster, syncPulseTimer);
    }
}

void PlayerComponent::matchKeyWithMasterDeck()
{
    Player* other = nullptr;

    if (! isSyncLinkOn() && ! isFourDeckMode() && code <= 2)
        other = partnerOf (player);
    else
        other = findMasterDeck();

    if (other != nullptr && other != &player)
        player.matchKeyWith (*other);
}

Player* PlayerComponent::findCloneSource() const
{
    auto* engine = player.getAudioProcessor();

    if (engine != nullptr && engine->getHoldFlag())
        return nullptr;

    const int index = player.getDeckIndex();
    Player* source = nullptr;

    if (! isFourDeckMode())
        source = Player::findDeck (index == 0 ? 1 : 0);
    else if ((source = findMasterDeck()) == nullptr && index < 2)
        source = Player::findDeck (index ^ 1);

    return source != &player ? source : nullptr;
}

void PlayerComponent::reloadAsCloneOfMasterDeck()
{
    if (auto* source = findCloneSource())
        cloneFrom (source);
}

void PlayerComponent::cloneFrom (Player* source)
{
    auto* engine = player.getAudioProcessor();

    if (engine != nullptr && engine->getHoldFlag())
    {
        player.takeCloneSourceItem();
        return;
    }

    auto track = player.takeCloneSourceItem();

    if (track == nullptr && source != nullptr)
        track = source->getLoadedTrack();

    if (track != nullptr)
        player.loadTrackAsClone (track);
}

//==============================================================================
// A unit of the DJ mixer's two FX targets this deck when its input is the deck's channel:
// its InputChannel item id is the channel index + 2 (item 1 is the master).
control::ControlValue PlayerComponent::readTargetFx (int fxControl) const
{
    auto* centre = control::ControlCenter::getInstance();

    if (centre == nullptr)
        return fxControl == 3 ? V::makeLogic (false) : V::makeNormal (0.0);

    for (std::uint8_t unit : { 1, 2 })
    {
        V input;

        if (centre->getValue (control::ControlAddress (fxFamily, unit, fxInputChannel), input) && input.getInteger() - 1 == getDeviceInstance())
        {
            V value;

            if (centre->getValue (control::ControlAddress (fxFamily, unit, static_cast<std::uint8_t> (fxControl)), value))
                return value;
        }
    }

    return fxControl == 3 ? V::makeLogic (false) : V::makeNormal (0.0);
}

void PlayerComponent::targetFxAction (int fxControl, const control::ControlAction& action, const control::Modifiers& modifiers)
{
    auto* centre = control::ControlCenter::getInstance();

    if (centre == nullptr)
        return;

    // The action applied to this deck's reading, then handed to each unit as a set of its own.
    auto value = readTargetFx (fxControl);
    action.apply (value);
    const A set = fxControl == 3 ? A (A::setLogic, V::makeLogic (value.getLogic())) : A (A::setNormal, V::makeNormal (value.getDouble()));

    for (std::uint8_t unit : { 1, 2 })
    {
        V input;

        if (centre->getValue (control::ControlAddress (fxFamily, unit, fxInputChannel), input) && input.getInteger() - 1 == getDeviceInstance())
            centre->perform (control::ControlCommand (control::ControlAddress (fxFamily, unit, static_cast<std::uint8_t> (fxControl)), set), modifiers);
    }
}

} // namespace velqa
