#pragma once

#include "lube/Classifier.h"
#include "lube/types/CustomCopyableType.h"

#include <memory>
#include <set>
#include <unordered_set>

namespace lube
{

class Values;

/** Text on the heap, one private juce::String per value. The string types differ in how a text
    is normalised when it is stored and whether comparison ignores case.

    Each type has two rules: the creation rule applies when a value takes the type with a text
    (typed construction, set on a value of another type), the assignment rule when a value of
    the type is set again. "Line breaks" become spaces (same length) under every rule except
    TextType's.

    Writing (serialize) gives one token: a plain word as it is, any other text quoted. Reading a
    text back (deserialize) is the same for all of them and applies neither rule: an identifier
    or a quoted string, trimmed, line breaks turned into spaces (the multi-line types keep a
    quoted text exactly). A port given a text that is not
    one token takes the whole text, as texts written before quoting read. Each type has its
    editor class ("lube/types/StringEditors.h"); an editor stores what the user typed through the
    assignment rule of the edited value's type. */
class StringType : public CustomCopyableType<juce::String>
{
public:
    /** A single-line text field. */
    class Editor;

    static const StringType& getInstance();

    bool isComparable (const ValueData&) const override { return true; }
    bool canCompare (const ValueData&, const ValueData&) const override { return true; }
    /** Case-sensitive. */
    int compare (const ValueData& a, const ValueData& b) const override;

    bool isEditable (const ValueData&) const override { return true; }
    /** A new editor of this type's editor class. */
    ValueEditor* createEditor (const ValueData& data) const override;
    /** The editor is of exactly this type's editor class (not a class derived from it). */
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    bool isPresentable (const ValueData&) const override { return true; }
    /** Measured and drawn as a value text by the style's look-and-feel. */
    void getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const override;
    void paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const Style& style) const override;

    bool isPrettyPrintable (const ValueData&) const override { return true; }
    juce::String toString (const ValueData& data) const override { return textOf (data); }

    bool isSearchable (const ValueData&) const override { return true; }
    bool matches (const ValueData& data, const TextSearch& search) const override;

    bool isSerializable (const ValueData&) const override { return true; }
    /** The held text as one token the value scanner reads back whole: a plain word as it is,
        anything else (blanks, punctuation, non-ASCII, keywords, the empty text) quoted. */
    juce::String serialize (const ValueData& data) const override { return toToken (textOf (data)); }
    /** readText into the held text; false (nothing consumed) for any other token, or when the
        storage holds no text. */
    bool deserialize (ValueData& data, TokenStream& tokens) const override;

    /** Stores the text into a value of this type through the type's assignment rule, telling
        the value's listeners (Value::set of this type). */
    virtual void storeText (Value& value, const juce::String& text) const;

protected:
    /** Multi-line texts read a quoted text back exactly (line breaks and outer blanks kept), so
        that what they write reads back. */
    virtual bool readsExactly() const { return false; }

public:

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

    /** The text between double quotes, with each double quote and backslash escaped by a
        backslash: what the value scanner reads as one quoted string. */
    static juce::String quote (const juce::String& text);
    /** The text itself when the value scanner reads it as one identifier, else quote (text). */
    static juce::String toToken (const juce::String& text);
    /** Takes an identifier token or a quoted string (its quotes removed and its escapes
        resolved), trims it and turns line breaks into spaces. Any other token answers false
        and is left in the stream. */
    static bool readText (TokenStream& tokens, juce::String& text);
    /** readText without the trimming and line-break rule: a quoted text comes back exactly as
        quote wrote it. */
    static bool readExactText (TokenStream& tokens, juce::String& text);

protected:
    StringType() = default;

    static const juce::String& textOf (const ValueData& data);
};

/** Compared ignoring case; stored as StringType stores. */
class CaseInsensitiveStringType : public StringType
{
public:
    /** A single-line text field. */
    class Editor;

    static const CaseInsensitiveStringType& getInstance();

    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    int compare (const ValueData& a, const ValueData& b) const override;
    void storeText (Value& value, const juce::String& text) const override;

protected:
    CaseInsensitiveStringType() = default;
};

/** A name that is one token (a key, a grouping): compared ignoring case. */
class AtomicStringType : public CaseInsensitiveStringType
{
public:
    static const AtomicStringType& getInstance();

    void storeText (Value& value, const juce::String& text) const override;

protected:
    AtomicStringType() = default;
};

/** At most 256 characters, compared ignoring case; its values can be classified (the distinct
    values of a column). */
class LimitedInsensitiveStringType : public StringType
{
public:
    /** A single-line text field taking at most 256 characters. */
    class Editor;

    static const LimitedInsensitiveStringType& getInstance();

    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    int compare (const ValueData& a, const ValueData& b) const override;
    bool isClassifiable (const ValueData&) const override { return true; }
    /** A new, empty CaseSensitiveStringClassifier. */
    Classifier* getClassifier (const ValueData& data) const override;
    void storeText (Value& value, const juce::String& text) const override;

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

    void storeText (Value& value, const juce::String& text) const override;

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
    /** A multi-line text field. */
    class Editor;

    static const TextType& getInstance();

    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    void storeText (Value& value, const juce::String& text) const override;

    void create (ValueData& data, const juce::String& text) const;
    void assign (ValueData& data, const juce::String& text) const;

protected:
    bool readsExactly() const override { return true; }
    TextType() = default;
};

/** Multi-line text of at most 256 characters (line breaks kept). */
class LimitedTextType : public StringType
{
public:
    /** A multi-line text field taking at most 256 characters. */
    class Editor;

    static const LimitedTextType& getInstance();

    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    void storeText (Value& value, const juce::String& text) const override;

    // Creation: the first 256 characters. Assignment: trimmed, then cut to 256.
    void create (ValueData& data, const juce::String& text) const;
    void assign (ValueData& data, const juce::String& text) const;

protected:
    bool readsExactly() const override { return true; }
    LimitedTextType() = default;
};

/** The classes of a set of string values: their distinct texts, case mattering, sorted
    case-sensitively (so "Rock" comes before "rock"). The classifier of
    LimitedInsensitiveStringType. One thread at a time. */
class CaseSensitiveStringClassifier : public Classifier
{
public:
    CaseSensitiveStringClassifier();
    ~CaseSensitiveStringClassifier() override;

    /** Adds the value's text form; a text already present stays once. */
    void addValue (const Value& value) override;
    /** One StringType value per text, in sorted order. */
    const Values& getClasses() override;
    /** The held texts of the list's string values; values of other types are skipped. */
    void setClasses (const Values& classes) override;
    /** The value's text form is one of the classes. */
    bool containsValue (const Value& value) const override;

private:
    // Hashed: a navigation list adds every row's text, and most are already there.
    std::unordered_set<juce::String> keys;
    std::unique_ptr<Values> classes;
};

} // namespace lube
