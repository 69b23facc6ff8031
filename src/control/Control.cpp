#include "control/Control.h"

namespace control
{

void ApplicationTriggerInputControl::trigger()
{
    // A target that answers the invocation by performing the command as a control again (what
    // Controllable does unless its owner handles the command) would bring us back here: the
    // second round is refused instead of recursing for ever.
    if (invoking)
        return;

    const juce::ScopedValueSetter<bool> guard (invoking, true);
    target->invoke (juce::ApplicationCommandTarget::InvocationInfo (commandId), false);
}

} // namespace control
