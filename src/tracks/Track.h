#pragma once

#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** A track of the program's model, shared by reference with the decks, samplers, lists and
    tasks that use it.

    For now only what the decks and task owners need of it: a shared object with a title.
    Not copyable. */
class Track : public virtual core::RefCounted
{
public:
    explicit Track (const juce::String& trackTitle = {}) : title (trackTitle) {}
    ~Track() override = default;

    const juce::String& getTitle() const noexcept { return title; }

private:
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE (Track)
};

} // namespace tracks
