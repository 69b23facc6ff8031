#pragma once

#include "Source.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace video
{

/** A source carried in a `ChannelSource` message's first argument. A pointer cut into an int
    would lose half of itself on a 64-bit system; the message carries this reference-counted
    holder in its `juce::var` instead, and every copy of the message shares it.

    The holder owns a source that nobody else does (a new one, or one taken out of a channel's
    parked slot) until the render tree takes it, and deletes it when the last message copy goes
    unhandled (queues emptied at the core's stop). A source the channel still owns (its current
    source, its placeholder) is only lent. The holder is read and taken on the render thread; the
    last reference may go on any thread. Not copyable. */
class SourceHandle : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SourceHandle>;

    /** An argument that owns the source. */
    static juce::var owning (std::unique_ptr<Source> source) { return new SourceHandle (std::move (source), nullptr); }
    /** An argument that only names a source someone else owns. */
    static juce::var lent (Source* source) { return new SourceHandle (nullptr, source); }

    /** The holder in a message argument, or null for any other value. */
    static SourceHandle* of (const juce::var& value) { return dynamic_cast<SourceHandle*> (value.getObject()); }

    ~SourceHandle() override = default;

    Source* get() const noexcept { return source; }
    bool ownsSource() const noexcept { return owned != nullptr; }
    /** The owned source, which the caller now owns; null when the source was only lent or was
        taken already. `get` keeps answering the source. */
    std::unique_ptr<Source> take() noexcept { return std::move (owned); }

private:
    SourceHandle (std::unique_ptr<Source> toOwn, Source* toLend)
        : owned (std::move (toOwn)), source (owned != nullptr ? owned.get() : toLend) {}

    std::unique_ptr<Source> owned;
    Source* source;

    JUCE_DECLARE_NON_COPYABLE (SourceHandle)
};

} // namespace video
