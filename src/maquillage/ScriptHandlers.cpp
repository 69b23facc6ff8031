// The script host's timeouts, key-press handlers and control handlers, and the control states
// and take-over values it shows on the skin's components.
#include "maquillage/GuiActionManager.h"

#include "control/AliasTranslator.h"
#include "control/ControlState.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageSliderComponent.h"

#include <cstdio>
#include <vector>

namespace maquillage
{

juce::String GuiActionManager::formatNumber (double value)
{
    char text[40];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

//==================================================================================================
void GuiActionManager::timerCallback (int timerId)
{
    // The timeout runs once, whatever its text does: it is gone before the text runs, so the
    // text may schedule, clear or reset freely.
    stopTimer (timerId);
    const auto found = pendingTimeouts.find ((std::int64_t) timerId);

    if (found == pendingTimeouts.end())
        return;

    const auto text = found->second;
    pendingTimeouts.erase (found);

    if (text.isEmpty())
        return;

    juce::String ignored;
    lastRunStopped = false;
    executeSnippet (text, ignored, 0);

    // A timeout that schedules itself again and again and is stopped each time would keep
    // the message thread busy for good.
    if (! lastRunStopped)
    {
        stoppedTimeoutsInARow = 0;
        return;
    }

    if (++stoppedTimeoutsInARow < limits.stoppedTimeoutsBeforeTimersStop)
        return;

    for (const auto& [id, pending] : pendingTimeouts)
        stopTimer ((int) id);

    pendingTimeouts.clear();
    timeoutsStopped = true;
    reportSkinTrouble ("timeouts", juce::translate ("The skin's timed scripts were stopped: they ran out of time "
                                                    "again and again (last: \"%s\").")
                                       .replace ("%s", lastError));
}

void GuiActionManager::clearTimeout (std::int64_t id)
{
    // The text goes at once: a long performance without reloads would otherwise keep every
    // cleared text.
    stopTimer ((int) id);
    pendingTimeouts.erase (id);
}

//==================================================================================================
void GuiActionManager::registerKeyPressHandler (const juce::String& description, const juce::String& functionName)
{
    registerKeyPressHandler (juce::KeyPress::createFromDescription (description), functionName);
}

void GuiActionManager::unregisterKeyPressHandler (const juce::String& description, const juce::String& functionName)
{
    unregisterKeyPressHandler (juce::KeyPress::createFromDescription (description), functionName);
}

void GuiActionManager::registerKeyPressHandler (const juce::KeyPress& key, const juce::String& functionName)
{
    if (key.isValid())
        keyPressHandlers.emplace (key, functionName);
}

void GuiActionManager::unregisterKeyPressHandler (const juce::KeyPress& key, const juce::String& functionName)
{
    if (! key.isValid())
        return;

    for (auto entry = keyPressHandlers.lower_bound (key); entry != keyPressHandlers.end()
                                                          && entry->first.getKeyCode() == key.getKeyCode();)
    {
        if (entry->first == key && entry->second == functionName)
            entry = keyPressHandlers.erase (entry);
        else
            ++entry;
    }
}

bool GuiActionManager::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Taken out first: a handler may register, unregister or reload while the others wait.
    std::vector<juce::String> calls;
    const auto suffix = quotedCallSuffix (key.getTextDescription());

    for (auto [entry, last] = keyPressHandlers.equal_range (key); entry != last; ++entry)
        calls.push_back (entry->second + suffix);

    juce::String ignored;

    for (const auto& call : calls)
        executeSnippet (call, ignored, 0);

    return false;
}

bool GuiActionManager::keyStateChanged (bool isKeyDown, juce::Component*)
{
    return isKeyDown;
}

//==================================================================================================
void GuiActionManager::registerCommandHandler (const juce::String& alias, const juce::String& functionName)
{
    if (aliasTranslator == nullptr)
        pendingControlHandlers.emplace (alias, functionName);
    else
        controlHandlers.emplace (translate (alias), functionName);
}

void GuiActionManager::unregisterCommandHandler (const juce::String& alias, const juce::String& functionName)
{
    if (aliasTranslator == nullptr)
        return;

    const auto address = translate (alias);

    for (auto [entry, last] = controlHandlers.equal_range (address); entry != last;)
    {
        if (entry->second == functionName)
            entry = controlHandlers.erase (entry);
        else
            ++entry;
    }
}

void GuiActionManager::bindPendingControlHandlers()
{
    if (aliasTranslator == nullptr)
        return;

    for (const auto& [alias, function] : std::exchange (pendingControlHandlers, {}))
        controlHandlers.emplace (translate (alias), function);
}

juce::String GuiActionManager::makeControlHandlerCall (const juce::String& functionName, const juce::String& alias,
                                                       const control::ControlValue& value)
{
    juce::String argument;

    switch (value.getType())
    {
        case control::ControlValue::normalType: argument = ", " + formatNumber (value.getDouble()) + ");"; break;
        case control::ControlValue::logicType: argument = value.getLogic() ? ", true);" : ", false);"; break;
        case control::ControlValue::integerType: argument = ", " + juce::String (value.getInteger()) + ");"; break;
        case control::ControlValue::stringType: argument = ", '" + escapeQuotes (value.getText()) + "');"; break;
        case control::ControlValue::realType: argument = ", '" + formatNumber (value.getDouble()) + "');"; break;
        default: return {};
    }

    return functionName + "('" + escapeQuotes (alias) + "'" + argument;
}

void GuiActionManager::controlStateChanged (const control::ControlState& state)
{
    if (aliasTranslator == nullptr)
        return;

    const auto& address = state.getAddress();
    const auto& value = state.getValue();

    if (auto* manager = getLayoutManager())
    {
        // A slider's script may remove components of the list, or reload the whole skin.
        const auto& bound = manager->getComponentsByAddress (address);
        // A copy: what a component does with its value may change the registrations.
        std::vector<juce::Component::SafePointer<LayoutComponent>> components;

        if (! bound.isEmpty())
            components.assign (bound.begin(), bound.end());

        for (auto& component : components)
        {
            if (component == nullptr)
                continue;

            component->setValue (value);

            if (component == nullptr)
                continue;

            if (auto* slider = dynamic_cast<juce::Slider*> (component->getContentComponent()))
                sliderChanged (slider, true, false);
        }
    }

    const auto [first, last] = controlHandlers.equal_range (address);

    if (first == last)
        return;

    const auto alias = aliasTranslator->getAliasForAddress (address);
    std::vector<juce::String> calls;

    for (auto entry = first; entry != last; ++entry)
        if (auto call = makeControlHandlerCall (entry->second, alias, value); call.isNotEmpty())
            calls.push_back (std::move (call));

    juce::String ignored;

    for (const auto& call : calls)
        executeSnippet (call, ignored, 0);
}

void GuiActionManager::takeOverStateChanged (const control::ControlAddress& address, const control::ControlValue& requested,
                                             const control::ControlValue&)
{
    auto* manager = getLayoutManager();

    if (manager == nullptr)
        return;

    for (auto* component : juce::Array<LayoutComponent*> (manager->getComponentsByAddress (address)))
        if (auto* slider = dynamic_cast<StylableImageSliderComponent*> (component->getContentComponent()))
            slider->setTakeOverValue (requested.getDouble());
}

} // namespace maquillage
