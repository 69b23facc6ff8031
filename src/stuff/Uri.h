#pragma once

#include "lube/Interfaces.h"

#include <juce_core/juce_core.h>

namespace stuff
{

/** The address of something that can be browsed: a node of a repository tree and, through an
    optional query, a selection of its rows. Views, commands and loaders pass addresses instead
    of object pointers.

    For now it keeps the address as the text it was made from; splitting it into scheme,
    authority, path and query comes with the repositories that resolve addresses. Values hold
    it through lube::ObjectValType, so every value owns its own copy. */
class Uri : public lube::Serializable, public lube::ClonableObject
{
public:
    Uri() = default;
    explicit Uri (const juce::String& text);
    Uri (const Uri& other);
    Uri& operator= (const Uri& other);
    ~Uri() override;

    bool isEmpty() const noexcept { return address.isEmpty(); }
    bool isNotEmpty() const noexcept { return address.isNotEmpty(); }

    /** The text form. */
    juce::String toString() const { return address; }

    bool operator== (const Uri& other) const { return address == other.address; }

    Uri* clone() const override { return new Uri (*this); }

    /** Writes the text form. Addresses are read with the text constructor; reading one back
        through the serialisable interface is refused. */
    juce::String serialize() const override { return address; }
    bool deserialize (lube::TokenStream&) override { return false; }

    /** "Uri". */
    const juce::String& getClassName() const override;

private:
    juce::String address;
};

} // namespace stuff
