#pragma once

#include "lube/Interfaces.h"

namespace lube
{

/** A list of texts as a reflective object (class name "StringArray"). Its texts are not yet
    offered as composite elements or properties (none answered). */
class StringListObject : public Composite, public Configurable, public ClonableObject, public Serializable
{
public:
    StringListObject() = default;
    explicit StringListObject (const juce::StringArray& initialStrings) : strings (initialStrings) {}
    StringListObject (const StringListObject& other);

    const juce::StringArray& getStrings() const noexcept { return strings; }
    void setStrings (const juce::StringArray& newStrings) { strings = newStrings; }

    StringListObject* clone() const override { return new StringListObject (*this); }

    /** The list has no text form of its own yet: empty, and nothing is read back. */
    juce::String serialize() const override { return {}; }
    bool deserialize (TokenStream&) override { return false; }

    /** "StringArray". */
    const juce::String& getClassName() const override;

private:
    juce::StringArray strings;
};

} // namespace lube
