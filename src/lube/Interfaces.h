#pragma once

#include "core/Clonable.h"
#include "lube/Index.h"
#include "lube/Object.h"
#include "lube/PreferredWidths.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>

namespace juce
{
class Component;
}

namespace lube
{

class Classifier;
class NumberFormatter;
class NumericInfo;
class Style;
class TextSearch;
class TokenStream;
class Value;
class ValueEditor;

/** Common base of the capability interfaces; declares nothing. A concrete class states its
    capabilities by deriving from the interfaces. */
class ObjectInterface : public virtual Object
{
protected:
    ObjectInterface() = default;
    ObjectInterface (const ObjectInterface&) = default;
    // Copy only: a virtual base reached along several paths must not be moved from twice.
    ObjectInterface& operator= (const ObjectInterface&) = default;
};

/** Can make an independent copy of itself (count 0: the caller takes the first reference).
    Implementing classes also offer clone with their own class as result type. */
class ClonableObject : public virtual ObjectInterface, public core::Clonable<ClonableObject>
{
};

class Comparable : public virtual ObjectInterface
{
public:
    virtual bool canCompareWith (const Comparable& other) const = 0;
    /** Negative, zero or positive. Only called when canCompareWith answered true. */
    virtual int compareTo (const Comparable& other) const = 0;
};

class Composer : public virtual ObjectInterface
{
public:
    virtual bool compose (Composite& target) const = 0;
};

/** A list-like object whose elements are read and written as values. */
class Composite : public Composer
{
public:
    /** Appends every element of this object to the target, stopping at the first element that
        cannot be read or appended (false). The target is neither emptied first nor notified. */
    bool compose (Composite& target) const override;

    virtual int getElementCount() const { return 0; }
    virtual bool getElement (int index, Value& element) const;
    virtual bool setElement (int index, const Value& element);
    /** Puts one element back to its empty state. */
    virtual bool resetElement (int index);
    virtual bool appendElement (const Value& element);
    /** Empties or resets all elements. */
    virtual bool resetElements() { return false; }

    bool isValidIndex (int index) const { return index >= 0 && index < getElementCount(); }
};

class Configurator : public virtual ObjectInterface
{
public:
    virtual bool configure (Configurable& target) const = 0;
};

/** An object with named properties read and written as values. */
class Configurable : public Configurator
{
public:
    Configurable() = default;
    Configurable (const Configurable& other);
    Configurable& operator= (const Configurable& other);
    ~Configurable() override;

    /** Copies every property of this object into the target, in name order; the target is told
        of each accepted property. Stops with false at the first property that cannot be read
        here or is refused by the target; what was copied stays. */
    bool configure (Configurable& target) const override;

    /** Fills the list with the property names; none by default. */
    virtual void getPropertyNames (juce::StringArray& names) const;

    /** The name at an index of the names list, which is built on the first query and kept:
        a class whose names change must not rely on it. False for an index out of range (the
        name is left unchanged). */
    virtual bool getPropertyName (int index, juce::String& name) const;

    virtual bool getPropertyValue (int index, Value& value) const;
    virtual bool getProperty (const juce::String& name, Value& value) const;
    virtual bool setProperty (const juce::String& name, const Value& value);

    /** setProperty, then, when it was accepted, tells the listeners. */
    bool setPropertyAndNotify (const juce::String& name, const Value& value);

private:
    mutable std::unique_ptr<juce::StringArray> propertyNames;
};

class Editable : public virtual ObjectInterface
{
public:
    /** A new editor owned by the caller. */
    virtual ValueEditor* createEditor() = 0;
    /** True when the editor is of the kind createEditor makes, so that it can be reused. */
    virtual bool isEditorFor (ValueEditor* editor) const = 0;
};

class Enumerable : public virtual ObjectInterface
{
public:
    virtual Index getItemCount() const = 0;
    /** The current state among the items. */
    virtual Index getItemIndex() const = 0;
    virtual void setItemIndex (Index index) = 0;
};

class Logic : public virtual ObjectInterface
{
public:
    virtual bool getLogic() const = 0;
    virtual void setLogic (bool state) = 0;
};

class Numeric : public virtual ObjectInterface
{
public:
    /** A new formatter owned by the caller. */
    virtual NumberFormatter* createFormatter() const = 0;
    virtual void getNumericInfo (NumericInfo& info) const = 0;
    virtual double toDouble() const = 0;
    /** True when the number was accepted. */
    virtual bool fromDouble (double number) = 0;
};

class Presentable : public virtual ObjectInterface
{
public:
    /** Leaves the widths unchanged by default. */
    virtual void getPreferredWidths (PreferredWidths& widths, const Style& style) const;
    virtual void paint (juce::Graphics& g, const juce::Rectangle<int>& area, const Style& style) const = 0;
    /** A new viewer component owned by the caller; none by default. */
    virtual juce::Component* createViewer();
};

class PrettyPrintable : public virtual ObjectInterface
{
public:
    /** The display text. */
    virtual juce::String toString() const = 0;
};

class Classifiable : public virtual ObjectInterface
{
public:
    /** A new classifier owned by the caller. */
    virtual Classifier* getClassifier() const = 0;
};

class Searchable : public virtual ObjectInterface
{
public:
    virtual bool matches (const TextSearch& search) const = 0;
};

class Serializable : public virtual ObjectInterface
{
public:
    /** The exact text form, which deserialize reads back. */
    virtual juce::String serialize() const = 0;
    /** Reads the object back from the next tokens of its text form; false leaves it unchanged. */
    virtual bool deserialize (TokenStream& tokens) = 0;
};

/** Keeps itself in a byte stream. No class of the program implements it yet. */
class Storable : public virtual ObjectInterface
{
public:
    virtual bool storeTo (juce::OutputStream& stream) const = 0;
    virtual bool restoreFrom (juce::InputStream& stream) = 0;
};

/** A named variable holding a value. No class of the program implements it yet. */
class Variable : public virtual ObjectInterface
{
public:
    virtual juce::String getVariableName() const = 0;
    virtual bool getVariableValue (Value& value) const = 0;
    virtual bool setVariableValue (const Value& value) = 0;
};

/** A capability as an object: answers whether an object implements it. */
class AnyInterface
{
public:
    explicit constexpr AnyInterface (const char* interfaceName) noexcept : name (interfaceName) {}
    virtual ~AnyInterface() = default;

    /** False for no object. */
    virtual bool isImplementedBy (const Object* object) const = 0;

    /** The capability's class name. */
    const char* const name;
};

template <class C>
class Interface final : public AnyInterface
{
public:
    using AnyInterface::AnyInterface;

    bool isImplementedBy (const Object* object) const override
    {
        return dynamic_cast<const C*> (object) != nullptr;
    }
};

inline const Interface<ClonableObject> clonableObjectInterface { "ClonableObject" };
inline const Interface<Comparable> comparableInterface { "Comparable" };
inline const Interface<Composite> compositeInterface { "Composite" };
inline const Interface<Configurable> configurableInterface { "Configurable" };
inline const Interface<Editable> editableInterface { "Editable" };
inline const Interface<Enumerable> enumerableInterface { "Enumerable" };
inline const Interface<Logic> logicInterface { "Logic" };
inline const Interface<Numeric> numericInterface { "Numeric" };
inline const Interface<Presentable> presentableInterface { "Presentable" };
inline const Interface<PrettyPrintable> prettyPrintableInterface { "PrettyPrintable" };
inline const Interface<Classifiable> classifiableInterface { "Classifiable" };
inline const Interface<Searchable> searchableInterface { "Searchable" };
inline const Interface<Serializable> serializableInterface { "Serializable" };
inline const Interface<Storable> storableInterface { "Storable" };
inline const Interface<Variable> variableInterface { "Variable" };

/** The fifteen capabilities in their fixed order. */
inline const std::array<const AnyInterface*, 15> capabilityInterfaces {
    &clonableObjectInterface, &comparableInterface,    &compositeInterface,
    &configurableInterface,   &editableInterface,      &enumerableInterface,
    &logicInterface,          &numericInterface,       &presentableInterface,
    &prettyPrintableInterface, &classifiableInterface, &searchableInterface,
    &serializableInterface,   &storableInterface,      &variableInterface
};

} // namespace lube
