#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vice
{

/** A look and feel that can make a copy of itself: JUCE's own cannot. Components that tint their
    private copy (the skin's text fields) find this on the look they inherit by a dynamic cast. */
class CopyableLookAndFeel
{
public:
    virtual ~CopyableLookAndFeel() = default;

    /** A new look and feel of the same class with this one's colour table and own settings. */
    virtual std::unique_ptr<juce::LookAndFeel> clone() const = 0;
};

/** A copy of any look and feel: a copyable one clones itself; for a plain JUCE one a fresh
    LookAndFeel_V4 receives the colours that text fields, buttons and colour pickers use. */
std::unique_ptr<juce::LookAndFeel> copyLookAndFeel (juce::LookAndFeel& original);

} // namespace vice
