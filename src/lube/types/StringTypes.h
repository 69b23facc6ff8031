#pragma once

#include "lube/types/CustomCopyableType.h"

namespace lube
{

/** Text on the heap, one private juce::String per value. The string types differ in how a text
    is normalised when it is stored and whether comparison ignores case.

    Each type has two rules: the creation rule applies when a value takes the type with a text
    (typed construction, set on a value of another type), the assignment rule when a value of
    the type is set again. "Line breaks" become spaces (same length) under every rule except
    TextType's.

    Reading a text back (deserialize), text search, editors and the classifier are not offered
    yet: they answer false or null. */
class StringType : public CustomCopyableType<juce::String>
{
public:
    static const StringType& getInstance();

    bool isComparable (const ValueData&) const override { return true; }
    bool canCompare (const ValueData&, const ValueData&) const override { return true; }
    /** Case-sensitive. */
    int compare (const ValueData& a, const ValueData& b) const override;

    bool isEditable (const ValueData&) const override { return true; }

    bool isPresentable (const ValueData&) const override { return true; }
    /** Measured and drawn as a value text by the style's look-and-feel. */
    void getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const override;
    void paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const Style& style) const override;

    bool isPrettyPrintable (const ValueData&) const override { return true; }
    juce::String toString (const ValueData& data) const override { return textOf (data); }

    bool isSearchable (const ValueData&) const override { return true; }

    bool isSerializable (const ValueData&) const override { return true; }
    juce::String serialize (const ValueData& data) const override { return textOf (data); }

    // Typed access used by lube::Value: line breaks become spaces; assigning also trims.
    void create (ValueData& data, const juce::String& text) const;
    void assign (ValueData& data, const juce::String& text) const;

    /** Every line feed and carriage return replaced by one space. */
    static juce::String lineBreaksToSpaces (const juce::String& text);
    /** Every run of white space (spaces, tabs, line breaks) replaced by one space, also at the
        ends. */
    static juce::String collapseWhiteSpace (const juce::String& text);
    /** The first 256 characters (not bytes). */
    static juce::String limitLength (const juce::String& text);

    static constexpr int lengthLimit = 256;

protected:
    StringType() = default;

    static const juce::String& textOf (const ValueData& data);
};

/** Compared ignoring case; stored as StringType stores. */
class CaseInsensitiveStringType : public StringType
{
public:
    static const CaseInsensitiveStringType& getInstance();

    int compare (const ValueData& a, const ValueData& b) const override;

protected:
    CaseInsensitiveStringType() = default;
};

/** A name that is one token (a key, a grouping): compared ignoring case. */
class AtomicStringType : public CaseInsensitiveStringType
{
public:
    static const AtomicStringType& getInstance();

protected:
    AtomicStringType() = default;
};

/** At most 256 characters, compared ignoring case; its values can be classified (the distinct
    values of a column). */
class LimitedInsensitiveStringType : public StringType
{
public:
    static const LimitedInsensitiveStringType& getInstance();

    int compare (const ValueData& a, const ValueData& b) const override;
    bool isClassifiable (const ValueData&) const override { return true; }

    // Creation: the first 256 characters. Assignment: trimmed, cut to 256, trimmed again.
    void create (ValueData& data, const juce::String& text) const;
    void assign (ValueData& data, const juce::String& text) const;

protected:
    LimitedInsensitiveStringType() = default;
};

/** White-space runs collapse to one space; compared case-sensitively. */
class WhitespaceInsensitiveStringType : public StringType
{
public:
    static const WhitespaceInsensitiveStringType& getInstance();

    // Creation: runs collapsed. Assignment: runs collapsed, then trimmed.
    void create (ValueData& data, const juce::String& text) const;
    void assign (ValueData& data, const juce::String& text) const;

protected:
    WhitespaceInsensitiveStringType() = default;
};

/** Free, multi-line text: stored unchanged. */
class TextType : public StringType
{
public:
    static const TextType& getInstance();

    void create (ValueData& data, const juce::String& text) const;
    void assign (ValueData& data, const juce::String& text) const;

protected:
    TextType() = default;
};

/** Multi-line text of at most 256 characters (line breaks kept). */
class LimitedTextType : public StringType
{
public:
    static const LimitedTextType& getInstance();

    // Creation: the first 256 characters. Assignment: trimmed, then cut to 256.
    void create (ValueData& data, const juce::String& text) const;
    void assign (ValueData& data, const juce::String& text) const;

protected:
    LimitedTextType() = default;
};

} // namespace lube
