#pragma once

#include "lube/Interfaces.h"

namespace lube
{

/** A list of texts as a reflective object (class name "StringArray"). As a composite its
    elements are string values; as a configurable it has one read-only property, "size". */
class StringListObject : public Composite, public Configurable, public ClonableObject, public Serializable
{
public:
    StringListObject() = default;
    explicit StringListObject (const juce::StringArray& initialStrings) : strings (initialStrings) {}
    StringListObject (const StringListObject& other);

    const juce::StringArray& getStrings() const noexcept { return strings; }
    void setStrings (const juce::StringArray& newStrings) { strings = newStrings; }

    StringListObject* clone() const override { return new StringListObject (*this); }

    int getElementCount() const override { return strings.size(); }
    /** The text as a string value. */
    bool getElement (int index, Value& element) const override;
    /** Takes the text of a string value; any other value is refused. */
    bool setElement (int index, const Value& element) override;
    /** The text becomes empty; the list keeps its length. */
    bool resetElement (int index) override;
    /** Appends the text of a string value; any other value is refused. */
    bool appendElement (const Value& element) override;
    /** Removes every text. */
    bool resetElements() override;

    /** "size". */
    void getPropertyNames (juce::StringArray& names) const override;
    /** "size": the number of texts as a 32-bit integer. */
    bool getProperty (const juce::String& name, Value& value) const override;

    /** The list has no text form of its own yet: empty, and nothing is read back. */
    juce::String serialize() const override { return {}; }
    bool deserialize (TokenStream&) override { return false; }

    /** "StringArray". */
    const juce::String& getClassName() const override;

private:
    juce::StringArray strings;
};

} // namespace lube
