#pragma once

#include "core/Notifier.h"
#include "settings/CustomPropertyValue.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace settings
{

class PropertyValue;

/** Hears every change of a PropertyValue: of its content through propertyValueChanged, of its
    enabled flag through propertyEnablementChanged (nothing by default). */
class PropertyValueListener
{
public:
    virtual ~PropertyValueListener() = default;
    virtual void propertyValueChanged (PropertyValue* value) = 0;
    virtual void propertyEnablementChanged (PropertyValue*) {}
};

/** The value of one setting: nothing, a boolean, an integer, a double, a text or a custom value
    object. It tells its listeners of changes, so that the settings manager, editors and views
    follow it.

    The notification rules differ by operation, on purpose: the typed writers, assign, swap and
    loadFrom always notify; setFromString notifies only when the content changed (custom values
    always). Use differs to decide whether an assignment is needed.

    A copy is deep (texts and custom objects are duplicated) and takes no listeners. Not
    thread-safe: a value is used on one thread at a time, and the values held by the settings
    manager belong to the message thread. Listeners must remove themselves before they go. */
class PropertyValue : public core::Notifier<PropertyValue, PropertyValueListener>
{
public:
    enum Kind
    {
        noKind = 0,
        boolKind = 1,
        intKind = 2,
        doubleKind = 3,
        stringKind = 4,
        customKind = 5
    };

    PropertyValue() noexcept;
    explicit PropertyValue (bool value) noexcept;
    explicit PropertyValue (int value) noexcept;
    explicit PropertyValue (double value) noexcept;
    explicit PropertyValue (const juce::String& value);
    explicit PropertyValue (const char* value);

    /** Holds a clone of the object. */
    explicit PropertyValue (const CustomPropertyValue& value);

    /** A deep copy without listeners. */
    PropertyValue (const PropertyValue& other);

    /** Use assign, which says that it notifies. */
    PropertyValue& operator= (const PropertyValue&) = delete;

    ~PropertyValue() override;

    int getKind() const noexcept { return kind; }
    bool hasValue() const noexcept { return kind != noKind; }
    bool isBool() const noexcept { return kind == boolKind; }
    bool isInt() const noexcept { return kind == intKind; }
    bool isDouble() const noexcept { return kind == doubleKind; }
    bool isString() const noexcept { return kind == stringKind; }
    bool isCustom() const noexcept { return kind == customKind; }

    // Readers do not convert: the kind must match (test it, or know it from the declaration).
    bool getBool() const noexcept;
    int getInt() const noexcept;
    double getDouble() const noexcept;
    juce::String getString() const;

    /** The held object, for a down-cast to its class; null unless the kind is custom. */
    CustomPropertyValue* getCustom() noexcept { return custom.get(); }
    const CustomPropertyValue* getCustom() const noexcept { return custom.get(); }

    /** The held object as class T, or null when it is none or of another class. */
    template <class T>
    const T* getCustomAs() const noexcept { return dynamic_cast<const T*> (custom.get()); }

    // Each writer sets the kind, drops the previous text or object, and then notifies.
    void setBool (bool value);
    void setInt (int value);
    void setDouble (double value);
    void setString (const juce::String& value);
    void setCustom (const CustomPropertyValue& value);   // holds a clone

    /** Takes a deep copy of the other's kind and content, then notifies, also when the two
        were equal. */
    void assign (const PropertyValue& other);

    /** Exchanges kind and content, then notifies this value's listeners and then the
        other's. */
    void swap (PropertyValue& other);

    /** Kinds differ, or the content does: booleans, integers and texts (case-sensitive) plainly,
        doubles exactly, custom values by their text forms. Two empty values do not differ. */
    bool differs (const PropertyValue& other) const;

    /** "1"/"0", decimal integer, juce::String's form of the double, the text, the custom text;
        empty for no value. */
    juce::String toString() const;

    /** Reads the text as the current kind (integers and booleans like C atoi, doubles with a
        tolerance of one double epsilon) and notifies only when the content changed. A custom
        value parses the text and always notifies; an empty value ignores the text. */
    void setFromString (const juce::String& text);

    /** Writes one entry (name, text form); an empty value writes nothing. */
    void storeTo (const juce::String& name, juce::PropertySet& set) const;

    /** Reads the named entry as the current kind, falling back on defaultValue's content when
        the name is missing; then notifies, whether or not anything changed. A custom value
        whose entry is missing or empty takes a clone of the default's object (or of its class's
        program-wide default). */
    void loadFrom (const juce::String& name, const juce::PropertySet& set, const PropertyValue& defaultValue);

    /** The value's text form parsed as XML, null when it is none. */
    std::unique_ptr<juce::XmlElement> createXml (const juce::String& name) const;

    /** Whether the setting may be changed (the settings editors show it greyed out when not);
        true for a new value, and kept by a copy. */
    bool isEnabled() const noexcept { return enabled; }
    /** Stores the flag and, when it changed, tells the listeners propertyEnablementChanged (not
        propertyValueChanged: the content is the same). */
    void setEnabled (bool shouldBeEnabled);

    /** Tells one listener that this value changed. */
    virtual void sendTo (PropertyValueListener& listener);

private:
    void clear() noexcept;
    void copyContentFrom (const PropertyValue& other);
    void notifyChanged();

    int kind = noKind;
    union
    {
        bool boolValue;
        int intValue;
        double doubleValue;
    } scalar {};
    juce::String text;
    std::unique_ptr<CustomPropertyValue> custom;
    bool enabled = true;
};

} // namespace settings
