#pragma once

#include "core/Ref.h"
#include "lube/Interfaces.h"
#include "lube/Type.h"
#include "lube/Value.h"

namespace lube
{

/** Data that is a lube::Object (or nothing): the payload points to the object. Every capability
    is asked of the held object, and a value holding one listens to it. Without an object every
    operation gives the neutral answer. */
class ObjectType : public EmptyType
{
public:
    /** The held object, or null. */
    static Object* objectOf (const ValueData& data) noexcept
    {
        return data.hasTag (ValueData::pointerTag) ? static_cast<Object*> (data.getPointer()) : nullptr;
    }

    bool hasObjectNotifications() const override { return true; }
    void addObjectListener (const ValueData& data, ObjectListener* listener) const override;
    void removeObjectListener (const ValueData& data, ObjectListener* listener) const override;

    bool isComposite (const ValueData& data) const override;
    Composite* getComposite (const ValueData& data) const override;

    bool isClonable (const ValueData& data) const override;
    ClonableObject* clone (const ValueData& data) const override;

    bool isComparable (const ValueData& data) const override;
    bool canCompare (const ValueData& a, const ValueData& b) const override;
    int compare (const ValueData& a, const ValueData& b) const override;

    bool isConfigurable (const ValueData& data) const override;
    Configurable* getConfigurable (const ValueData& data) const override;

    bool isEditable (const ValueData& data) const override;
    ValueEditor* createEditor (const ValueData& data) const override;
    bool isEditorFor (const ValueData& data, ValueEditor* editor) const override;

    bool isEnumerable (const ValueData& data) const override;
    Index getItemCount (const ValueData& data) const override;
    Index getItemIndex (const ValueData& data) const override;
    void setItemIndex (ValueData& data, Index index) const override;

    bool isLogic (const ValueData& data) const override;
    bool getLogic (const ValueData& data) const override;
    void setLogic (ValueData& data, bool state) const override;

    bool isNumeric (const ValueData& data) const override;
    void getNumericInfo (const ValueData& data, NumericInfo& info) const override;
    double toDouble (const ValueData& data) const override;
    bool fromDouble (ValueData& data, double number) const override;
    NumberFormatter* createFormatter (const ValueData& data) const override;

    bool isPresentable (const ValueData& data) const override;
    void getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const override;
    void paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                const Style& style) const override;
    juce::Component* createViewer (const ValueData& data) const override;

    bool isPrettyPrintable (const ValueData& data) const override;
    juce::String toString (const ValueData& data) const override;

    bool isClassifiable (const ValueData& data) const override;
    Classifier* getClassifier (const ValueData& data) const override;

    bool isSearchable (const ValueData& data) const override;
    bool matches (const ValueData& data, const TextSearch& search) const override;

    bool isSerializable (const ValueData& data) const override;
    juce::String serialize (const ValueData& data) const override;
    bool deserialize (ValueData& data, TokenStream& tokens) const override;

    bool isStorable (const ValueData& data) const override;
    bool storeTo (const ValueData& data, juce::OutputStream& stream) const override;
    bool restoreFrom (ValueData& data, juce::InputStream& stream) const override;

    bool isVariable (const ValueData& data) const override;
    juce::String getVariableName (const ValueData& data) const override;
    bool getVariableValue (const ValueData& data, Value& value) const override;
    bool setVariableValue (ValueData& data, const Value& value) const override;

protected:
    ObjectType() = default;

    /** Stores the object taking one reference on it (null allowed). */
    static void hold (ValueData& data, Object* object) noexcept
    {
        if (object != nullptr)
            object->addReference();

        data.setPointer (object);
    }

    /** Drops the storage's reference (deleting the object when it was the last) and empties it. */
    static void letGo (ValueData& data) noexcept
    {
        if (auto* object = objectOf (data); object != nullptr && object->release())
            delete object;

        data.clear();
    }

    /** The held object as T when the storage belongs to an object type, otherwise null. */
    template <class T>
    static T* heldAs (const Type& valueType, const ValueData& data) noexcept
    {
        if (dynamic_cast<const ObjectType*> (&valueType) == nullptr)
            return nullptr;

        return dynamic_cast<T*> (objectOf (data));
    }
};

/** Values share the object: copying a value adds a reference, destroying one releases it. */
template <class T>
class ObjectRefType : public ObjectType
{
public:
    using ValueType = core::Ref<T>;

    static const ObjectRefType& getInstance()
    {
        static const ObjectRefType instance;
        return instance;
    }

    void copy (const ValueData& source, ValueData& destination) const override
    {
        hold (destination, objectOf (source));
    }

    void destroy (ValueData& data) const override { letGo (data); }

    // Typed access used by lube::Value.
    void create (ValueData& data, const core::Ref<T>& object) const noexcept { hold (data, object.get()); }

    void assign (ValueData& data, const core::Ref<T>& object) const noexcept
    {
        // The new reference first: the new object may be kept alive only by the old one.
        ValueData fresh;
        hold (fresh, object.get());
        letGo (data);
        data = fresh;
    }

    /** The held object shared, when it is a T. */
    core::Ref<T> read (const Type& valueType, const ValueData& data) const
    {
        return core::Ref<T> (heldAs<T> (valueType, data));
    }

protected:
    ObjectRefType() = default;
};

/** Every value owns its own object: copying a value clones the object (when it is a T), and a
    value made from an object keeps a clone of it. */
template <class T>
class ObjectValType : public ObjectType
{
public:
    using ValueType = T;

    static const ObjectValType& getInstance()
    {
        static const ObjectValType instance;
        return instance;
    }

    void copy (const ValueData& source, ValueData& destination) const override
    {
        const auto* object = dynamic_cast<const T*> (objectOf (source));
        hold (destination, object != nullptr ? cloneOf (*object) : nullptr);
    }

    // The value keeps a reference on its own object rather than deleting it outright, so that an
    // editor working on the value's object (not a copy) may outlive the value safely.
    void destroy (ValueData& data) const override { letGo (data); }

    // Typed access used by lube::Value.
    void create (ValueData& data, const T& object) const { hold (data, cloneOf (object)); }

    void assign (ValueData& data, const T& object) const
    {
        ValueData fresh;
        create (fresh, object);
        letGo (data);
        data = fresh;
    }

    /** A new copy of the held object, when it is a T; the value keeps its own. */
    core::Ref<T> read (const Type& valueType, const ValueData& data) const
    {
        const auto* object = heldAs<T> (valueType, data);

        if (object == nullptr)
            return {};

        auto* copy = cloneOf (*object);
        auto* typedCopy = dynamic_cast<T*> (copy);

        if (typedCopy == nullptr)
            delete copy;

        return core::Ref<T> (typedCopy);
    }

protected:
    ObjectValType() = default;

    static Object* cloneOf (const T& object)
    {
        const ClonableObject& clonable = object;
        return clonable.clone();
    }
};

//==============================================================================
template <class T>
core::Ref<T> Value::getObjectRef() const
{
    return ObjectRefType<T>::getInstance().read (*type, data);
}

template <class T>
core::Ref<T> Value::getObject() const
{
    return ObjectValType<T>::getInstance().read (*type, data);
}

} // namespace lube
