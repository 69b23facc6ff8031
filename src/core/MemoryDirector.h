#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>

namespace sys
{

/** Where the storage of framework texts goes back to. A library that hands texts across its
    boundary gives the receiver a way to free them with the allocator that made them. The
    program and its plug-ins share one heap here, so the default lets the text go in place; a
    subclass may count or trace what passes. */
class Allocator
{
public:
    virtual ~Allocator() = default;

    /** Frees the text's storage (the string is empty afterwards). */
    virtual void release (juce::String& text) noexcept { text = juce::String(); }
};

/** Attached to a value whose text another side made: the value releases that text through
    the director, and so through the maker's allocator. Shared by the copies of the value,
    since they share the text's storage. */
class MemoryDirector
{
public:
    explicit MemoryDirector (std::shared_ptr<Allocator> textAllocator) noexcept : allocator (std::move (textAllocator)) {}

    void release (juce::String& text) const noexcept
    {
        if (allocator != nullptr)
            allocator->release (text);
        else
            text = juce::String();
    }

private:
    std::shared_ptr<Allocator> allocator;
};

} // namespace sys
