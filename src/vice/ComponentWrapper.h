#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vice
{

/** A slot that shows one child component of type T at a time over its whole area. The child
    is not owned: replacing it or destroying the slot only takes it out. Message thread only. */
template<class T> class ComponentWrapper : public juce::Component
{
public:
    ComponentWrapper() = default;

    ~ComponentWrapper() override { setComponent (nullptr); }

    /** Takes the former child out (without deleting it), then adds and shows the new one laid
        over the slot; null leaves the slot empty. */
    void setComponent (T* newChild)
    {
        if (child == newChild)
        {
            resized();
            return;
        }

        if (child != nullptr)
            removeChildComponent (child);

        child = newChild;

        if (child != nullptr)
        {
            addAndMakeVisible (child);
            resized();
        }
    }

    T* getComponent() const noexcept { return child; }

    void resized() override
    {
        if (child != nullptr)
            child->setBounds (getLocalBounds());
    }

private:
    T* child = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ComponentWrapper)
};

} // namespace vice
