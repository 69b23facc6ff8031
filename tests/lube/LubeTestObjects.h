#pragma once

#include "lube/Interfaces.h"
#include "lube/Value.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace lube::test
{

/** Records what a value tells its listeners, as "type" and "value" entries. */
struct RecordingValueListener : ValueListener
{
    void valueTypeChanged (Value* source) override { events.push_back ("type"); sources.push_back (source); }
    void valueChanged (Value* source) override { events.push_back ("value"); sources.push_back (source); }

    std::vector<std::string> events;
    std::vector<Value*> sources;
};

/** Counts an object's change notifications. */
struct CountingObjectListener : ObjectListener
{
    void objectChanged (Object*) override { ++count; }
    int count = 0;
};

/** A small clonable, comparable, printable object with a number, and a count of live instances
    so that tests can see objects being made and deleted. */
class Counter : public ClonableObject, public Comparable, public PrettyPrintable
{
public:
    explicit Counter (int initial = 0) : number (initial) { ++live(); }
    Counter (const Counter& other)
        : core::RefCounted(), Object (other), ObjectInterface(), ClonableObject(), Comparable(),
          PrettyPrintable(), number (other.number)
    {
        ++live();
    }
    ~Counter() override { --live(); }

    Counter* clone() const override { return new Counter (*this); }

    bool canCompareWith (const Comparable& other) const override { return dynamic_cast<const Counter*> (&other) != nullptr; }
    int compareTo (const Comparable& other) const override
    {
        return number - dynamic_cast<const Counter&> (other).number;
    }

    juce::String toString() const override { return "Counter " + juce::String (number); }

    void set (int newNumber)
    {
        number = newNumber;
        notifyObjectChanged();
    }

    int number;

    static int& live()
    {
        static int count = 0;
        return count;
    }
};

} // namespace lube::test
