#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vmod
{

/** The look of the collection's browser, which the program makes its default look and feel.
    So far JUCE's own look. Message thread only. */
class CollectionRepositoryLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CollectionRepositoryLookAndFeel();
    ~CollectionRepositoryLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE (CollectionRepositoryLookAndFeel)
};

} // namespace vmod
