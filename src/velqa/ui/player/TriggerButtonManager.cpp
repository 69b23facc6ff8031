#include "velqa/ui/player/TriggerButtonManager.h"

#include <algorithm>

namespace velqa
{

TriggerButtonManager::~TriggerButtonManager()
{
    for (auto& entry : buttons)
        entry.button->removeListener (this);
}

void TriggerButtonManager::addButton (juce::Button* button)
{
    if (button == nullptr)
        return;

    buttons.push_back ({ button, false });
    button->addListener (this);
    button->setTriggeredOnMouseDown (true);
}

void TriggerButtonManager::removeButton (juce::Button* button)
{
    const auto found = std::find_if (buttons.begin(), buttons.end(), [button] (const Entry& e) { return e.button == button; });

    if (found == buttons.end())
        return;

    button->removeListener (this);
    buttons.erase (found);
}

void TriggerButtonManager::addListener (TriggerButtonListener* listener)
{
    listeners.push_back (listener);
}

void TriggerButtonManager::removeListener (TriggerButtonListener* listener)
{
    const auto found = std::find (listeners.begin(), listeners.end(), listener);

    if (found != listeners.end())
        listeners.erase (found);
}

void TriggerButtonManager::buttonStateChanged (juce::Button* button)
{
    const auto found = std::find_if (buttons.begin(), buttons.end(), [button] (const Entry& e) { return e.button == button; });

    if (found == buttons.end())
        return;

    if (button->isDown())
    {
        found->pressed = true;
        notifyPressed (button);
    }
    else if (found->pressed)
    {
        found->pressed = false;
        notifyReleased (button);
    }
}

void TriggerButtonManager::notifyPressed (juce::Button* button)
{
    for (auto* listener : std::vector<TriggerButtonListener*> (listeners))
        listener->triggerPressed (button);
}

void TriggerButtonManager::notifyReleased (juce::Button* button)
{
    for (auto* listener : std::vector<TriggerButtonListener*> (listeners))
        listener->triggerReleased (button);
}

} // namespace velqa
