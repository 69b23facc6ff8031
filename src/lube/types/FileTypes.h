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
    juce::String serialize (const ValueData& data) const override;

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
