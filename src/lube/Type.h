#pragma once

#include "lube/Index.h"
#include "lube/PreferredWidths.h"
#include "lube/ValueData.h"

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class Component;
}

namespace lube
{

class Classifier;
class ClonableObject;
class Composite;
class Configurable;
class NumberFormatter;
class NumericInfo;
class ObjectListener;
class Style;
class TextSearch;
class TokenStream;
class Value;
class ValueEditor;

/** Knows how one kind of data lives in a value's storage and what can be done with it. Each
    type is one stateless static object shared by all values of that type, so a value's type
    pointer is also its type identity (a pointer compare).

    The operations mirror the fifteen capabilities of lube::Object, in the same order; each gets
    the value's storage. Built-in data answers from the type itself; data holding an object
    answers by asking the object.

    Type objects hold no state and may be used from any thread. */
class Type
{
public:
    virtual ~Type() = default;

    Type (const Type&) = delete;
    Type& operator= (const Type&) = delete;

    // Lifetime
    /** Fills an empty destination with an equal value of this type. */
    virtual void copy (const ValueData& source, ValueData& destination) const = 0;
    /** Releases what the storage owns. */
    virtual void destroy (ValueData& data) const = 0;

    // Object notifications: true only for types whose storage holds a lube::Object; a value
    // registers itself with the held object through these.
    virtual bool hasObjectNotifications() const = 0;
    virtual void addObjectListener (const ValueData& data, ObjectListener* listener) const = 0;
    virtual void removeObjectListener (const ValueData& data, ObjectListener* listener) const = 0;

    // Composite
    virtual bool isComposite (const ValueData& data) const = 0;
    virtual Composite* getComposite (const ValueData& data) const = 0;

    // ClonableObject
    virtual bool isClonable (const ValueData& data) const = 0;
    /** A new object owned by the caller, or null. */
    virtual ClonableObject* clone (const ValueData& data) const = 0;

    // Comparable: compare is only asked when canCompare answered true.
    virtual bool isComparable (const ValueData& data) const = 0;
    virtual bool canCompare (const ValueData& a, const ValueData& b) const = 0;
    virtual int compare (const ValueData& a, const ValueData& b) const = 0;

    // Configurable
    virtual bool isConfigurable (const ValueData& data) const = 0;
    virtual Configurable* getConfigurable (const ValueData& data) const = 0;

    // Editable
    virtual bool isEditable (const ValueData& data) const = 0;
    /** A new editor owned by the caller, or null. */
    virtual ValueEditor* createEditor (const ValueData& data) const = 0;
    /** True when the editor is of the class createEditor makes. */
    virtual bool isEditorFor (const ValueData& data, ValueEditor* editor) const = 0;

    // Enumerable
    virtual bool isEnumerable (const ValueData& data) const = 0;
    virtual Index getItemCount (const ValueData& data) const = 0;
    virtual Index getItemIndex (const ValueData& data) const = 0;
    virtual void setItemIndex (ValueData& data, Index index) const = 0;

    // Logic
    virtual bool isLogic (const ValueData& data) const = 0;
    virtual bool getLogic (const ValueData& data) const = 0;
    virtual void setLogic (ValueData& data, bool state) const = 0;

    // Numeric
    virtual bool isNumeric (const ValueData& data) const = 0;
    virtual void getNumericInfo (const ValueData& data, NumericInfo& info) const = 0;
    virtual double toDouble (const ValueData& data) const = 0;
    /** True when the number was accepted. */
    virtual bool fromDouble (ValueData& data, double number) const = 0;
    /** A new formatter owned by the caller, or null. */
    virtual NumberFormatter* createFormatter (const ValueData& data) const = 0;

    // Presentable
    virtual bool isPresentable (const ValueData& data) const = 0;
    virtual void getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const;
    virtual void paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                        const Style& style) const = 0;
    /** A new viewer component owned by the caller, or null. */
    virtual juce::Component* createViewer (const ValueData& data) const;
    /** Whether cells and list rows show the presentation although the value has a display text:
        a status drawn as its icon keeps a short code for sorting, searching and export. */
    virtual bool presentsAsPicture (const ValueData&) const { return false; }

    // PrettyPrintable
    virtual bool isPrettyPrintable (const ValueData& data) const = 0;
    /** The display text. */
    virtual juce::String toString (const ValueData& data) const = 0;

    // Classifiable
    virtual bool isClassifiable (const ValueData& data) const = 0;
    /** A new classifier owned by the caller, or null. */
    virtual Classifier* getClassifier (const ValueData& data) const = 0;

    // Searchable
    virtual bool isSearchable (const ValueData& data) const;
    virtual bool matches (const ValueData& data, const TextSearch& search) const = 0;
    /** Whether the data takes part in text searches (the searchable test). */
    bool isSearchableData (const ValueData& data) const { return isSearchable (data); }
    /** The searchable test, then the match: what text-search criteria and smart-playlist rules
        ask. */
    bool matchesSearch (const ValueData& data, const TextSearch& search) const
    {
        return isSearchable (data) && matches (data, search);
    }

    // Serializable
    virtual bool isSerializable (const ValueData& data) const = 0;
    /** The exact text form that deserialize reads back. */
    virtual juce::String serialize (const ValueData& data) const = 0;
    /** Reads the next tokens and stores the result; false leaves the storage unchanged. */
    virtual bool deserialize (ValueData& data, TokenStream& tokens) const = 0;

    // Storable
    virtual bool isStorable (const ValueData& data) const = 0;
    virtual bool storeTo (const ValueData& data, juce::OutputStream& stream) const = 0;
    virtual bool restoreFrom (ValueData& data, juce::InputStream& stream) const = 0;

    // Variable
    virtual bool isVariable (const ValueData& data) const = 0;
    virtual juce::String getVariableName (const ValueData& data) const = 0;
    virtual bool getVariableValue (const ValueData& data, Value& value) const = 0;
    virtual bool setVariableValue (ValueData& data, const Value& value) const = 0;

protected:
    Type() = default;
};

/** The neutral answer to everything: no capability, null objects, index 0, empty texts, no
    comparison, no object notifications. Every type family derives from it and turns on what it
    has. */
class EmptyType : public Type
{
public:
    void copy (const ValueData& source, ValueData& destination) const override;
    void destroy (ValueData& data) const override;

    bool hasObjectNotifications() const override { return false; }
    void addObjectListener (const ValueData&, ObjectListener*) const override {}
    void removeObjectListener (const ValueData&, ObjectListener*) const override {}

    bool isComposite (const ValueData&) const override { return false; }
    Composite* getComposite (const ValueData&) const override { return nullptr; }

    bool isClonable (const ValueData&) const override { return false; }
    ClonableObject* clone (const ValueData&) const override { return nullptr; }

    bool isComparable (const ValueData&) const override { return false; }
    bool canCompare (const ValueData&, const ValueData&) const override { return false; }
    int compare (const ValueData&, const ValueData&) const override { return 0; }

    bool isConfigurable (const ValueData&) const override { return false; }
    Configurable* getConfigurable (const ValueData&) const override { return nullptr; }

    bool isEditable (const ValueData&) const override { return false; }
    ValueEditor* createEditor (const ValueData&) const override { return nullptr; }
    bool isEditorFor (const ValueData&, ValueEditor*) const override { return false; }

    bool isEnumerable (const ValueData&) const override { return false; }
    Index getItemCount (const ValueData&) const override { return Index (0); }
    Index getItemIndex (const ValueData&) const override { return Index (0); }
    void setItemIndex (ValueData&, Index) const override {}

    bool isLogic (const ValueData&) const override { return false; }
    bool getLogic (const ValueData&) const override { return false; }
    void setLogic (ValueData&, bool) const override {}

    bool isNumeric (const ValueData&) const override { return false; }
    void getNumericInfo (const ValueData&, NumericInfo&) const override {}
    double toDouble (const ValueData&) const override { return 0.0; }
    bool fromDouble (ValueData&, double) const override { return false; }
    NumberFormatter* createFormatter (const ValueData&) const override { return nullptr; }

    bool isPresentable (const ValueData&) const override { return false; }
    void paint (const ValueData&, juce::Graphics&, const juce::Rectangle<int>&, const Style&) const override {}

    bool isPrettyPrintable (const ValueData&) const override { return false; }
    juce::String toString (const ValueData&) const override { return {}; }

    bool isClassifiable (const ValueData&) const override { return false; }
    Classifier* getClassifier (const ValueData&) const override { return nullptr; }

    bool isSearchable (const ValueData&) const override { return false; }
    bool matches (const ValueData&, const TextSearch&) const override { return false; }

    bool isSerializable (const ValueData&) const override { return false; }
    juce::String serialize (const ValueData&) const override { return {}; }
    bool deserialize (ValueData&, TokenStream&) const override { return false; }

    bool isStorable (const ValueData&) const override { return false; }
    bool storeTo (const ValueData&, juce::OutputStream&) const override { return false; }
    bool restoreFrom (ValueData&, juce::InputStream&) const override { return false; }

    bool isVariable (const ValueData&) const override { return false; }
    juce::String getVariableName (const ValueData&) const override { return {}; }
    bool getVariableValue (const ValueData&, Value&) const override { return false; }
    bool setVariableValue (ValueData&, const Value&) const override { return false; }

protected:
    EmptyType() = default;
};

} // namespace lube
