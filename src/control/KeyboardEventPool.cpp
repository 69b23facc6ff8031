#include "control/KeyboardEventPool.h"

#include "control/KeyState.h"

namespace control
{

KeyboardEventPool::KeyboardEventPool()
{
    output = addOutput ("output", new KeyboardEventPin (this));
}

bool KeyboardEventPool::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto normalised = normaliseKeyPress (key);

    if (heldKeys.insert (normalised).second)
        output->setEvent (KeyboardEvent (normalised));

    return true;
}

bool KeyboardEventPool::keyStateChanged (bool, juce::Component*)
{
    const auto& keys = getKeyStateProvider();

    for (auto it = heldKeys.begin(); it != heldKeys.end(); ++it)
    {
        if (keys.isKeyCurrentlyDown (it->getKeyCode()))
            continue;

        const KeyboardEvent released (*it);
        heldKeys.erase (it);
        output->setEvent (released);
        return true;
    }

    return false;
}

} // namespace control
