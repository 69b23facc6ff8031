#include "velqa/ui/player/VelqarController.h"

#include "settings/SettingsManager.h"
#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/ControlDispatch.h"
#include "velqa/ui/player/LoopLengthSelectors.h"

#include <cmath>

namespace velqa
{

namespace
{
constexpr std::uint8_t playerFamily = 1;
constexpr std::uint8_t autoLoopSelectControl = 16;
constexpr std::uint8_t autoLoopSelectAndTriggerControl = 18;

constexpr const char* fractionLabels[VelqarController::numFractions] { "1/32", "1/16", "1/8", "1/4", "1/2", "1",  "2",
                                                                       "4",    "8",    "16",  "32",  "1/3", "3/4" };

bool isLocatorSlot (int slot) noexcept
{
    return slot >= VelqarController::firstLocatorSlot && slot < VelqarController::firstLocatorSlot + VelqarController::numLocators;
}

bool isSeekSlot (int slot) noexcept
{
    return slot == VelqarController::seekBackwardSlot || slot == VelqarController::seekForwardSlot;
}

/** The size of a loop of that many beats, read from its length rounded to the thousandths of
    a beat (the two shortest to the hundred-thousandths, which the thousandths cannot tell
    apart); -1 for a length of no size. */
int fractionOfBeats (double lengthInBeats)
{
    const auto fine = std::llround (lengthInBeats * 100000.0);

    if (fine == 3125)
        return 0;

    if (fine == 6250)
        return 1;

    switch (std::llround (lengthInBeats * 1000.0))
    {
        case 125: return 2;
        case 250: return 3;
        case 333: return 11;
        case 500: return 4;
        case 750: return 12;
        case 1000: return 5;
        case 2000: return 6;
        case 4000: return 7;
        case 8000: return 8;
        case 16000: return 9;
        case 32000: return 10;
        default: return -1;
    }
}
} // namespace

VelqarController::VelqarController (Player& player, std::uint8_t deckInstance)
    : deck (player), instance (deckInstance), store (player.getFollowedSettings())
{
    triggers.addListener (this);
    deck.addListener (this);

    if (store != nullptr)
        store->addListener (this);
}

VelqarController::~VelqarController()
{
    if (store != nullptr)
        store->removeListener (this);

    releaseButtons();
    deck.removeListener (this);
    triggers.removeListener (this);
}

//==============================================================================
void VelqarController::setButton (int slot, juce::Button* button)
{
    if (slot < 0 || slot >= numSlots || isLocatorSlot (slot) || isSeekSlot (slot))
        return;

    if (auto* previous = slots[(size_t) slot])
        previous->removeListener (this);

    slots[(size_t) slot] = button;

    if (button == nullptr)
        return;

    button->setTriggeredOnMouseDown (true);
    button->addListener (this);

    if (slot == displaySlot)
    {
        button->setToggleState (false, juce::dontSendNotification);

        if (auto* display = getDisplay())
            display->setText (getFractionLabel (fourBeats));

        deck.autoLoopBeats = getFractionBeats (fourBeats);
    }
}

void VelqarController::setTriggerButton (int slot, juce::Button* button)
{
    if (! isSeekSlot (slot) && ! isLocatorSlot (slot))
        return;

    triggers.removeButton (slots[(size_t) slot]);
    slots[(size_t) slot] = button;
    triggers.addButton (button);
}

void VelqarController::setLocatorButton (int slot, LocatorButton* button)
{
    if (! isLocatorSlot (slot))
        return;

    if (auto* previous = dynamic_cast<LocatorButton*> (slots[(size_t) slot]); previous != nullptr && previous->getCallback() == this)
        previous->setCallback (nullptr);

    setTriggerButton (slot, button);

    if (button != nullptr)
        button->setCallback (this);
}

void VelqarController::releaseButtons()
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        auto*& button = slots[(size_t) slot];

        if (button == nullptr)
            continue;

        if (isLocatorSlot (slot) || isSeekSlot (slot))
        {
            triggers.removeButton (button);

            if (auto* locator = dynamic_cast<LocatorButton*> (button); locator != nullptr && locator->getCallback() == this)
                locator->setCallback (nullptr);
        }
        else
        {
            button->removeListener (this);
        }

        button = nullptr;
    }
}

juce::Button* VelqarController::getButton (int slot) const noexcept
{
    return slot >= 0 && slot < numSlots ? slots[(size_t) slot] : nullptr;
}

LocatorButton* VelqarController::getLocatorButton (int locator) const noexcept
{
    return locator >= 0 && locator < numLocators ? dynamic_cast<LocatorButton*> (slots[(size_t) (firstLocatorSlot + locator)]) : nullptr;
}

AutoLoopDisplay* VelqarController::getDisplay() const noexcept
{
    return dynamic_cast<AutoLoopDisplay*> (slots[displaySlot]);
}

//==============================================================================
juce::String VelqarController::getFractionLabel (int index)
{
    return index >= 0 && index < numFractions ? juce::String (fractionLabels[index]) : juce::String();
}

double VelqarController::getFractionBeats (int index) noexcept
{
    if (index >= 0 && index <= lastDoublingFraction)
        return std::ldexp (1.0, index - 5);

    if (index == 11)
        return 1.0 / 3.0;

    if (index == 12)
        return 0.75;

    return 0.0;
}

int VelqarController::getFractionIndex() const
{
    const auto* display = getDisplay();

    if (display == nullptr)
        return -1;

    for (int i = 0; i < numFractions; ++i)
        if (display->getText() == fractionLabels[i])
            return i;

    return -1;
}

void VelqarController::publishSize (int index, bool active)
{
    dispatchControlValue (control::ControlAddress (playerFamily, instance, autoLoopSelectControl),
                          control::ControlValue::makeInteger (index + 1), true);
    dispatchControlValue (control::ControlAddress (playerFamily, instance, autoLoopSelectAndTriggerControl),
                          control::ControlValue::makeInteger (active ? index + 1 : 0), true);
}

void VelqarController::showFraction (int index, bool active)
{
    auto* display = getDisplay();

    if (display != nullptr)
        display->setToggleState (active, juce::dontSendNotification);

    if (index >= 0 && index < numFractions)
    {
        deck.autoLoopBeats = getFractionBeats (index);

        if (display != nullptr)
            display->setText (fractionLabels[index]);
    }

    publishSize (index, active);

    // While an auto loop of the doubling series runs, Extend stops at 32 beats.
    const int lastStep = autoLoopActive && index <= lastDoublingFraction ? lastDoublingFraction : numFractions - 1;

    if (auto* shrink = slots[shrinkSlot])
        shrink->setEnabled (index > 0);

    if (auto* extend = slots[extendSlot])
        extend->setEnabled (index < lastStep);
}

void VelqarController::applyFraction (int index, bool enable, bool fromPlayPosition)
{
    if (! deck.hasMedia() || ! enable)
    {
        showFraction (index, false);

        if (auto* display = slots[displaySlot])
            display->setToggleState (false, juce::dontSendNotification);

        return;
    }

    if (autoLoopActive && index == getFractionIndex())
    {
        deck.setDeckLoopActive (false, true);
        autoLoopActive = false;
    }
    else
    {
        // A running loop that the deck plays inside keeps its in point: only its length changes.
        if (fromPlayPosition && (! autoLoopActive || ! isPositionInLoop()))
            deck.loopIn (deck.getSnapMode() != 8);

        deck.loopOut (false, getFractionBeats (index));
        autoLoopActive = true;
    }

    showFraction (index, autoLoopActive);

    const auto loop = deck.getCurrentLoop();

    if (auto* button = slots[loopSlot])
        button->setToggleState (loop.isActive(), juce::dontSendNotification);

    if (auto* button = slots[loopInSlot])
        button->setToggleState (loop.isInSet(), juce::dontSendNotification);

    if (auto* button = slots[loopOutSlot])
        button->setToggleState (loop.isOutSet(), juce::dontSendNotification);
}

bool VelqarController::selectFraction (int index)
{
    if (index == getFractionIndex())
        return false;

    startHere = true;
    applyFraction (index, autoLoopActive, true);
    return true;
}

void VelqarController::stepFractionDown (bool limited)
{
    stepFraction (-1, limited);
}

void VelqarController::stepFractionUp (bool limited)
{
    stepFraction (1, limited);
}

void VelqarController::stepFraction (int step, bool limited)
{
    const int current = getFractionIndex();
    int next = current + step;

    if (next < 0)
        next = lastDoublingFraction;
    else if (next > (limited ? lastDoublingFraction : numFractions - 1))
        next = 0;

    if (next == current)
        return;

    if (autoLoopActive)
    {
        startHere = true;
        applyFraction (next, true, isPositionInLoop());
    }
    else
    {
        showFraction (next, false);
    }
}

void VelqarController::triggerAutoLoop (bool fromPlayPosition)
{
    startHere = fromPlayPosition;

    if (auto* display = slots[displaySlot])
        buttonClicked (display);
}

void VelqarController::resetFractionToFourBeats()
{
    showFraction (fourBeats, autoLoopActive && getFractionIndex() == fourBeats);
}

bool VelqarController::syncWithDeckLoop()
{
    const auto loop = deck.getCurrentLoop();

    if (! loop.isDefined())
        return false;

    const double bpm = deck.getGridTempoAt (loop.getIn());

    if (! (bpm > 0.0))
        return false;

    const int size = fractionOfBeats (loop.getLength() / (60000.0 / bpm));

    if (size < 0)
    {
        autoLoopActive = false;
        showFraction (getFractionIndex(), false);
        return false;
    }

    autoLoopActive = loop.isActive();
    showFraction (size, autoLoopActive);
    return autoLoopActive;
}

void VelqarController::clearAutoLoop()
{
    autoLoopActive = false;

    for (const int slot : { (int) shrinkSlot, (int) extendSlot, (int) displaySlot })
        if (auto* button = slots[(size_t) slot])
            button->setToggleState (false, juce::dontSendNotification);

    const int index = getFractionIndex();
    dispatchControlValue (control::ControlAddress (playerFamily, instance, autoLoopSelectAndTriggerControl),
                          control::ControlValue::makeInteger (0), true);
    dispatchControlValue (control::ControlAddress (playerFamily, instance, autoLoopSelectControl),
                          control::ControlValue::makeInteger (index + 1), true);
}

//==============================================================================
bool VelqarController::isPositionInLoop()
{
    const auto loop = deck.getCurrentLoop();
    return loop.isDefined() && loop.contains (deck.getPosition(), 0.05);
}

void VelqarController::afterLoopOperation()
{
    if (! syncWithDeckLoop())
        clearAutoLoop();
}

// A loop point asked for while the deck plays waits in the deck's loop adjust mode: the jog
// (or the next press) places it, and the deck drops the mode after ten seconds. An engine that
// does not take the mode places the point at once.
void VelqarController::loopIn()
{
    placeLoopPoint (1);
}

void VelqarController::loopOut()
{
    placeLoopPoint (2);
}

void VelqarController::placeLoopPoint (int end)
{
    if (! deck.hasMedia())
        return;

    const int other = end == 1 ? 2 : 1;
    const auto now = [this, end]
    {
        if (end == 1)
            deck.loopIn (deck.getSnapMode() != 8);
        else
            deck.loopOut (deck.getSnapMode() != 8, 0.0);
    };
    const int mode = deck.getLoopAdjustMode();

    if (mode == end)
    {
        deck.setLoopAdjustMode (0);
    }
    else if (deck.isPlaying())
    {
        if (mode == other)
            deck.setLoopAdjustMode (0);

        if (! deck.setLoopAdjustMode (end))
            now();
    }
    else
    {
        now();
    }

    afterLoopOperation();
}

void VelqarController::halveLoop()
{
    if (! deck.hasMedia())
        return;

    if (isPositionInLoop())
        deck.loopHalve (false);

    afterLoopOperation();
}

void VelqarController::doubleLoop()
{
    if (! deck.hasMedia())
        return;

    if (isPositionInLoop())
        deck.loopDouble (false);

    afterLoopOperation();
}

void VelqarController::setLoopOn (bool on)
{
    if (! deck.hasMedia())
        return;

    if (! deck.getCurrentLoop().isDefined())
    {
        if (auto* button = slots[loopSlot])
            button->setToggleState (false, juce::dontSendNotification);
    }
    else
    {
        deck.setDeckLoopActive (on, true);
    }

    afterLoopOperation();
}

void VelqarController::setReloopOn (bool on)
{
    if (! deck.hasMedia())
        return;

    if (! deck.getCurrentLoop().isDefined())
    {
        if (auto* button = slots[loopSlot])
            button->setToggleState (false, juce::dontSendNotification);
    }
    else
    {
        deck.reloop (on);
    }

    afterLoopOperation();
}

//==============================================================================
bool VelqarController::isLocatorHeld (int index) const noexcept
{
    if (index == -1)
    {
        for (bool h : held)
            if (h)
                return true;

        return false;
    }

    return index >= 0 && index < numLocators && held[(size_t) index];
}

bool VelqarController::anotherLocatorHeld (int index) const noexcept
{
    for (int i = 0; i < numLocators; ++i)
        if (i != index && held[(size_t) i])
            return true;

    return false;
}

int VelqarController::locatorOf (const juce::Button* button) const noexcept
{
    for (int i = 0; i < numLocators; ++i)
        if (button != nullptr && slots[(size_t) (firstLocatorSlot + i)] == button)
            return i;

    return -1;
}

void VelqarController::pressLocator (LocatorButton& button, bool pressed)
{
    const int n = button.getIndex();

    if (n < 0 || n >= numLocators || ! deck.hasMedia())
        return;

    if (! button.isLocatorSet())
    {
        // An empty locator takes the play position, or the loop that runs.
        deck.setLocator (n, deck.getSnapMode() != 8, tracks::CueLoop (-1.0, -1.0), deck.getCurrentLoop().isActive(), true);
        pressing[(size_t) n] = false;
        return;
    }

    if (pressed)
    {
        // A stopped deck plays the locator only while it is held; a playing one jumps on.
        held[(size_t) n] = deck.isExternallyControlled() || deck.isPlaying() ? isLocatorHeld (-1) : true;
        deck.triggerLocator (n);
        pressing[(size_t) n] = true;
    }
    else
    {
        deck.seekLocator (n);
        held[(size_t) n] = false;
        pressing[(size_t) n] = false;
    }
}

void VelqarController::locatorDown (LocatorButton& button, bool pressed, bool pending)
{
    pressLocator (button, pressed);

    if (const int n = button.getIndex(); n >= 0 && n < numLocators)
        clickPending[(size_t) n] = pending;
}

void VelqarController::locatorUp (LocatorButton& button, bool fromClick)
{
    const int n = button.getIndex();

    if (n < 0 || n >= numLocators)
        return;

    if (fromClick && clickPending[(size_t) n])
    {
        if (deck.hasMedia())
            deck.clearLocator (n);

        return;
    }

    const bool set = button.isLocatorSet();

    if (set && deck.isExternallyControlled() && deck.getExternalControlMode() == 3)
    {
        pressLocator (button, false);
    }
    else if (set && held[(size_t) n])
    {
        if (anotherLocatorHeld (n))
        {
            held[(size_t) n] = false;
        }
        else
        {
            deck.pause (false);
            pressLocator (button, false);
        }
    }
    else if (set)
    {
        bool otherDown = false;

        for (int i = 0; i < numLocators; ++i)
            otherDown = otherDown || (i != n && pressing[(size_t) i]);

        if (! otherDown)
            deck.releaseHold();
    }

    pressing[(size_t) n] = false;
}

//==============================================================================
void VelqarController::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    for (int i = 0; i < numLocators; ++i)
    {
        if (button == slots[(size_t) (firstDelocatorSlot + i)])
        {
            if (deck.hasMedia())
                deck.clearLocator (static_cast<int> (button->getProperties()["id"]));

            return;
        }
    }

    if (button == slots[loopInSlot])
        loopIn();
    else if (button == slots[loopOutSlot])
        loopOut();
    else if (button == slots[loopSlot])
        setLoopOn (button->getToggleState());
    else if (button == slots[shrinkSlot])
        stepFractionDown (autoLoopActive && getFractionIndex() <= lastDoublingFraction);
    else if (button == slots[extendSlot])
        stepFractionUp (autoLoopActive && getFractionIndex() <= lastDoublingFraction);
    else if (button == slots[displaySlot])
    {
        applyFraction (getFractionIndex(), true, startHere);
        startHere = true;
    }
}

void VelqarController::triggerPressed (juce::Button* button)
{
    if (const int n = locatorOf (button); n >= 0)
    {
        pressLocator (*static_cast<LocatorButton*> (button), true);
        clickPending[(size_t) n] = false;
    }
    else if (button == slots[seekBackwardSlot] || button == slots[seekForwardSlot])
    {
        deck.smartSeek (button == slots[seekBackwardSlot], true, 1.0);
    }
}

void VelqarController::triggerReleased (juce::Button* button)
{
    if (locatorOf (button) >= 0)
        locatorUp (*static_cast<LocatorButton*> (button), false);
    else if (button == slots[seekBackwardSlot] || button == slots[seekForwardSlot])
        deck.smartSeekReleased();
}

void VelqarController::locatorDropped (int targetIndex, int draggedIndex)
{
    deck.swapLocators (draggedIndex, targetIndex);
}

void VelqarController::locatorRenamed (int index, const juce::String& newName)
{
    deck.setLocatorName (index, newName);
}

void VelqarController::settingChanged (settings::SettingsManager*, int key)
{
    if (key != locatorColorsKey)
        return;

    for (int i = 0; i < numLocators; ++i)
        if (auto* button = slots[(size_t) (firstLocatorSlot + i)])
            button->repaint();
}

} // namespace velqa
