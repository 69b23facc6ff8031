#pragma once

#include "core/Clonable.h"

#include <juce_core/juce_core.h>

#include <typeinfo>

namespace settings
{

/** A structured setting value (a window position, a colour, a list of texts, a controller
    mapping). Its text form is what the settings file stores, and what decides whether two
    values differ.

    Concrete classes derive from MonomorphicPropertyValue or PolymorphicPropertyValue of
    themselves, which supply the type tests. Not thread-safe: a value is used on one thread at
    a time. */
class CustomPropertyValue : public core::Clonable<CustomPropertyValue>
{
public:
    ~CustomPropertyValue() override = default;

    /** Replaces the content by what the text describes; never fails, reading what it can. */
    virtual void fromString (const juce::String& text) = 0;

    virtual juce::String toString() const = 0;

    /** A program-wide instance of the same class holding that class's default content:
        created on first use and kept until the process ends. */
    virtual const CustomPropertyValue& getDefault() const = 0;

    /** A fixed text naming the class ("IntPair", "Colour", ...). */
    virtual juce::String getTypeName() const = 0;

    virtual bool hasTypeName (const juce::String& name) const = 0;
    virtual bool isSameType (const CustomPropertyValue& other) const = 0;

protected:
    CustomPropertyValue() = default;
    CustomPropertyValue (const CustomPropertyValue&) = default;
    CustomPropertyValue& operator= (const CustomPropertyValue&) = default;
};

/** Base of a custom value class T that has no subclasses: only another T is of the same
    type. */
template <class T>
class MonomorphicPropertyValue : public CustomPropertyValue
{
public:
    CustomPropertyValue* clone() const override { return new T (static_cast<const T&> (*this)); }

    const CustomPropertyValue& getDefault() const override
    {
        static const T instance;
        return instance;
    }

    bool hasTypeName (const juce::String& name) const override { return getTypeName() == name; }

    bool isSameType (const CustomPropertyValue& other) const override
    {
        return typeid (other) == typeid (T);
    }
};

/** Base of a custom value class T whose subclasses count as the same type: any object that is
    a T is. */
template <class T>
class PolymorphicPropertyValue : public CustomPropertyValue
{
public:
    const CustomPropertyValue& getDefault() const override
    {
        static const T instance;
        return instance;
    }

    bool hasTypeName (const juce::String& name) const override { return getTypeName() == name; }

    bool isSameType (const CustomPropertyValue& other) const override
    {
        return dynamic_cast<const T*> (&other) != nullptr;
    }
};

} // namespace settings
