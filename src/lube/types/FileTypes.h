#pragma once

#include "lube/types/CustomCopyableType.h"
#include "lube/types/SharedPointerType.h"

namespace lube
{

/** A file on the heap, one private juce::File per value. Serialisable as its full path; it
    cannot compare, so two file values are equal only when they are the same value. */
class FileType : public CustomCopyableType<juce::File>
{
public:
    static const FileType& getInstance();

    bool isSerializable (const ValueData&) const override { return true; }
    /** The full path. */
    juce::String serialize (const ValueData& data) const override;
    /** Takes the next token's text as the path: a full path, which the value scanner does not
        recognise, arrives whole as the unreadable rest. A quoted string or the end of the text
        answers false and consumes nothing. A relative path is taken from the working folder. */
    bool deserialize (ValueData& data, TokenStream& tokens) const override;

protected:
    FileType() = default;
};

/** An input stream shared between copies of a value; no capability. */
class InputStreamType : public SharedPointerType<juce::InputStream>
{
public:
    static const InputStreamType& getInstance();

protected:
    InputStreamType() = default;
};

} // namespace lube
