#pragma once

#include "pipes/Ports.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** Children of the same size, stacked: a bit mask on the input hides child i when bit
    (i mod 32) is set and shows it when clear; a negative mask changes nothing. Visible
    children fill the stack. Message thread only. */
class ComponentStack : public juce::Component,
                       public juce::AsyncUpdater,
                       public juce::ComponentListener,
                       public pipes::Filter
{
public:
    ComponentStack();
    ~ComponentStack() override;

    juce::String getName() const override { return "ComponentStack"; }

    pipes::Input<pipes::IntPort> input;

    /** Adds a child at a z-order (as juce::Component::addChildComponent does). */
    void addChildAt (juce::Component* child, int zOrder);

    void resized() override;
    void childrenChanged() override;
    void componentVisibilityChanged (juce::Component& component) override;
    void handleAsyncUpdate() override;
    void portChanged (pipes::ConnectionPortBase* port) override;

protected:
    void process() override {}

private:
    void stopListening();

    juce::Array<juce::Component::SafePointer<juce::Component>> watched;
};

} // namespace vice
