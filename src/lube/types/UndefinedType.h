#pragma once

#include "lube/Type.h"

namespace lube
{

/** The type of a value that holds nothing ("void"): every new value starts with it. Prints and
    serialises as "?" and cannot be parsed into. */
class UndefinedType : public EmptyType
{
public:
    static const UndefinedType& getInstance();

    void copy (const ValueData& source, ValueData& destination) const override;
    void destroy (ValueData& data) const override;

    bool isPrettyPrintable (const ValueData&) const override { return true; }
    juce::String toString (const ValueData&) const override { return "?"; }

    bool isSerializable (const ValueData&) const override { return true; }
    juce::String serialize (const ValueData&) const override { return "?"; }

protected:
    UndefinedType() = default;
};

} // namespace lube
