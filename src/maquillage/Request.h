#pragma once

#include <juce_core/juce_core.h>

namespace maquillage
{

/** A question program code lets skin scripts ask by name: the script hands over an argument
    text and gets true or false. Registered with a layout manager, which does not own it.
    Message thread only. */
class Request
{
public:
    explicit Request (const juce::String& requestName) : name (requestName) {}
    virtual ~Request() = default;

    const juce::String& getName() const noexcept { return name; }

    virtual bool answer (const juce::String& argument) = 0;

private:
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (Request)
};

} // namespace maquillage
