#include "velqa/ui/player/DeckBlinkers.h"

#include "velqa/engine/player/Player.h"
#include "velqa/ui/player/PlayerComponent.h"

namespace velqa
{

DeckBlinkers::DeckBlinkers (PlayerComponent& deckView) : deck (deckView), cueControl (deckView)
{
    triggers.addListener (this);
    deck.getPlayer().addListener (this);
}

DeckBlinkers::~DeckBlinkers()
{
    deck.getPlayer().removeListener (this);
    setButtons ({});
    triggers.removeListener (this);
}

void DeckBlinkers::setButtons (const Buttons& newButtons)
{
    for (auto* old : { buttons.playPause, buttons.cue, buttons.cuePlay, buttons.bendUp, buttons.bendDown })
        if (old != nullptr)
            triggers.removeButton (old);

    buttons = newButtons;

    for (auto* button : { buttons.playPause, buttons.cue, buttons.cuePlay, buttons.bendUp, buttons.bendDown })
        if (button != nullptr)
            triggers.addButton (button);

    cueButton.setButton (buttons.cue);
    loopInButton.setButton (buttons.loopIn);
    loopOutButton.setButton (buttons.loopOut);
    syncFlasher.setButton (buttons.sync);
}

void DeckBlinkers::blinkOn (vice::BlinkingElement& element, vice::Blinker* blinker, bool on)
{
    if (on && blinker != nullptr)
        blinker->addElement (&element);
    else
        element.stopBlinking();
}

void DeckBlinkers::cueStateChanged (Player*, int state)
{
    const bool blinking = state == 2;
    blinkOn (cueButton, vice::SlowBlinker::getInstance(), blinking);
    blinkOn (cueControl, vice::SlowBlinker::getInstance(), blinking);

    if (! blinking)
        cueButton.blink (state == 1);
}

void DeckBlinkers::loopAdjustModeChanged (Player*, int mode)
{
    blinkOn (loopInButton, vice::VeryFastBlinker::getInstance(), mode == 1);
    blinkOn (loopOutButton, vice::VeryFastBlinker::getInstance(), mode == 2);
}

void DeckBlinkers::triggerPressed (juce::Button* button)
{
    auto& player = deck.getPlayer();

    if (button == buttons.playPause)
        player.playPause();
    else if (button == buttons.cue)
        deck.cuePressed (true);
    else if (button == buttons.cuePlay)
        deck.cuePlayTriggered();
    else if (button == buttons.bendUp)
        player.bend (true, true);
    else if (button == buttons.bendDown)
        player.bend (true, false);
}

void DeckBlinkers::triggerReleased (juce::Button* button)
{
    auto& player = deck.getPlayer();

    if (button == buttons.cue)
        deck.cuePressed (false);
    else if (button == buttons.bendUp || button == buttons.bendDown)
        player.bend (false, false);
}

void DeckBlinkers::BlinkingCueControl::blink (bool lit)
{
    deck.publishControl (PlayerComponent::cueDisplayOutput, control::ControlValue::makeLogic (lit));
}

} // namespace velqa
