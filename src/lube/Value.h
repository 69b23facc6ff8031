#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "core/RefCounted.h"
#include "lube/Index.h"
#include "lube/Object.h"
#include "lube/Type.h"
#include "lube/ValueData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace lube
{

class Value;

/** Hears changes of a value. Not owned by the value. */
class ValueListener
{
public:
    virtual ~ValueListener() = default;

    /** The value now has another type (sent before valueChanged), or the object it holds
        changed inside, so that editors rebuild themselves. */
    virtual void valueTypeChanged (Value*) {}

    /** The value was set, also when the new content equals the old one. */
    virtual void valueChanged (Value*) {}
};

/** The variant value of the program: a pointer to a shared static type object plus sixteen
    bytes of tagged storage. Everything that depends on the kind of data is asked of the type
    object; the value itself manages identity, type switching and change notification.

    Built-in payloads (bools, numbers, ids) live inside the storage, and the notifier is made
    only when the first listener is added, so such values never touch the heap. Strings, files
    and objects live on the heap, owned or shared as their type says.

    A value that holds a lube::Object listens to it from the moment it receives it (typed
    construction, set, swap or assignment), so that its listeners hear when the object changes.
    A copy-constructed value holds its object without listening until it receives one again.

    Values belong to one thread at a time (normally the message thread); values handed between
    threads are copied, not shared while being changed. */
class Value : public core::RefCounted, public ObjectListener
{
public:
    /** Undefined: the "void" type, nothing held. */
    Value() noexcept;

    explicit Value (bool b);
    explicit Value (const juce::String& text);
    /** A string value (a literal must not become a bool). */
    explicit Value (const char* text);
    explicit Value (double number);
    explicit Value (std::int16_t number);
    explicit Value (std::int32_t number);
    explicit Value (std::int64_t number);

    /** A value of type T made from c through T's creation rule, for example
        Value (std::in_place_type<PrettyBoolSelectorType>, true). */
    template <class T, class C>
    Value (std::in_place_type_t<T>, C&& c) : type (&instanceOf<T>())
    {
        instanceOf<T>().create (data, std::forward<C> (c));
        registerWithObject();
    }

    /** Same type and an equal copy of the content; no listeners, and no registration with a held
        object until the value receives one again. */
    Value (const Value& other);

    /** Copies other into a temporary and swaps with it: the listeners of this value hear
        valueTypeChanged (when the type changes) and valueChanged, also on self-assignment. */
    Value& operator= (const Value& other);

    /** Stops listening to a held object, releases the content; listeners are not told. */
    ~Value() override;

    //==============================================================================
    const Type& getType() const noexcept { return *type; }
    /** The storage, for code that works through the type object. */
    const ValueData& getData() const noexcept { return data; }

    bool isUndefined() const noexcept;
    bool isDefined() const noexcept { return ! isUndefined(); }

    /** Identity of the type object, not inheritance: a value of a type derived from StringType
        is not a StringType value. */
    template <class T>
    bool isType() const noexcept
    {
        return type == &instanceOf<T>();
    }

    bool isString() const noexcept;
    bool isDouble() const noexcept;

    //==============================================================================
    // Typed reading. Callers test the type first; reading a value of another kind answers the
    // reader's neutral value (false, 0, the empty text, a null object) instead of misreading
    // the storage.
    bool getBool() const noexcept;
    std::int32_t getInt32() const noexcept;
    double getDouble() const noexcept;
    /** The held text of any string type. */
    const juce::String& getString() const noexcept;

    /** The content read as T's representation. */
    template <class T>
    decltype (auto) get() const
    {
        return instanceOf<T>().read (*type, data);
    }

    /** The held text of the string type T. */
    template <class T>
    const juce::String& getText() const
    {
        return instanceOf<T>().read (*type, data);
    }

    /** The held object cast to T, sharing it (a reference is added); null when nothing is held
        or the object is not a T. Needs "lube/types/ObjectType.h". */
    template <class T>
    core::Ref<T> getObjectRef() const;

    /** A new copy of the held object cast to T; changes to the copy do not reach the value.
        Null when nothing is held or the object is not a T. Needs "lube/types/ObjectType.h". */
    template <class T>
    core::Ref<T> getObject() const;

    //==============================================================================
    /** Stores c as a value of type T and tells the listeners: valueTypeChanged first when the
        type changes (T's creation rule then applies), otherwise only valueChanged (T's assignment
        rule updates the content in place). valueChanged is sent even when nothing changed. */
    template <class T, class C>
    void set (C&& c)
    {
        const auto& newType = instanceOf<T>();

        if (type == &newType)
        {
            const bool listens = newType.hasObjectNotifications();

            if (listens)
                unregisterFromObject();

            newType.assign (data, std::forward<C> (c));

            if (listens)
                registerWithObject();
        }
        else
        {
            // Made before the old content goes, so that c may refer to it.
            ValueData fresh;
            newType.create (fresh, std::forward<C> (c));
            replaceContent (newType, fresh);
            notifyTypeChanged();
        }

        notifyValueChanged();
    }

    void setInt32 (std::int32_t number);
    void setDouble (double number);
    void setString (const juce::String& text);

    /** Exchanges type and content with the other value; listeners stay with their values and
        object registrations move with the content. Both values notify: with different types
        valueTypeChanged on this then the other, then valueChanged on this then the other. */
    void swap (Value& other);

    //==============================================================================
    /** Values of different types never compare equal and sort by a fixed but arbitrary order of
        their types. Values of one type compare through the type when it can compare them,
        otherwise by identity: two empty values are equal, two values holding the same heap
        object are equal, anything else is unequal. Negative, zero or positive. */
    int compare (const Value& other) const;

    bool operator== (const Value& other) const { return compare (other) == 0; }
    bool operator!= (const Value& other) const { return compare (other) != 0; }
    bool operator< (const Value& other) const { return compare (other) < 0; }
    bool operator> (const Value& other) const { return compare (other) > 0; }

    //==============================================================================
    /** The display text. */
    juce::String toString() const;
    /** The exact text form, which the type's parser reads back. */
    juce::String toDisplayString() const;

    /** Reads the content back from the next tokens through the value's own type, keeping the
        type. When the type accepts them the listeners hear valueChanged and the answer is true;
        otherwise the value stays as it was and nobody is told. */
    bool deserialize (TokenStream& tokens);

    //==============================================================================
    // Operations forwarded to the type; the setters then tell the listeners.
    virtual ValueEditor* createEditor() const;
    virtual bool isEditorFor (ValueEditor* editor) const;
    virtual Index getItemCount() const;
    virtual Index getItemIndex() const;
    virtual void setItemIndex (Index index);
    virtual bool getLogic() const;
    virtual void setLogic (bool state);
    virtual void getNumericInfo (NumericInfo& info) const;
    virtual double toDouble() const;
    /** Tells the listeners only when the type accepted the number. */
    virtual bool fromDouble (double number);
    virtual NumberFormatter* createFormatter() const;

    //==============================================================================
    /** Listener changes follow core::Notifier: during a notification they wait for its end.
        The first addition creates the notifier. */
    void addListener (ValueListener* listener);
    /** Nothing happens for a value that never had a listener. */
    void removeListener (ValueListener* listener);
    bool hasNotifier() const noexcept { return notifier != nullptr; }

    void notifyTypeChanged();
    void notifyValueChanged();

    /** The held object changed inside: valueTypeChanged, then valueChanged. */
    void objectChanged (Object* source) override;

private:
    /** T's single static object. Every type class declares its own getInstance, so that a
        derived type is never confused with its base. */
    template <class T>
    static const T& instanceOf() noexcept
    {
        static_assert (std::is_same_v<decltype (T::getInstance()), const T&>,
                       "a value type declares its own static getInstance()");
        return T::getInstance();
    }

    void registerWithObject();
    void unregisterFromObject();
    /** Switches to another type: leaves the old object, releases the old content, takes the new
        content, listens to its object. Sends nothing. */
    void replaceContent (const Type& newType, ValueData& newData);

    const Type* type;
    ValueData data;
    std::unique_ptr<core::Notifier<Value, ValueListener>> notifier;
};

} // namespace lube
