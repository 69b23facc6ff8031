#pragma once

#include "core/RefCounted.h"
#include "core/Source.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace lube
{

/** The input of every text parser of the object model: code points with push-back. */
class TextSource : public core::RefCounted, public core::Source<unsigned int>
{
};

/** Reads the code points of a string between two character indices. Usually lives on the
    stack of the parse that reads it; a token stream over it keeps only a plain pointer, so
    the source must outlive the streams built over it. */
class StringTextSource : public TextSource
{
public:
    /** Reads from character index start up to (not including) end; a negative end means the
        whole rest of the string. Indices beyond the string are clamped to its length. */
    explicit StringTextSource (const juce::String& text, int start = 0, int end = -1);

    /** Index of the next character the underlying string will give (push-back aside). */
    int getPosition() const noexcept { return position; }

    JUCE_DECLARE_NON_COPYABLE (StringTextSource)

protected:
    unsigned int next() override;
    bool hasMore() const override { return position < end; }

private:
    juce::String text;
    // juce::String indexes UTF-8 text in linear time, so the source walks a character pointer
    // alongside the index instead of indexing.
    juce::String::CharPointerType cursor;
    std::int32_t position = 0;
    std::int32_t end = 0;
};

} // namespace lube
