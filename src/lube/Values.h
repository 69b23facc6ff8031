#pragma once

#include "lube/Interfaces.h"
#include "lube/Value.h"

#include <memory>
#include <vector>

namespace lube
{

/** An ordered list of values that is itself a reflective object: command-line arguments, the
    classes of a classifier, the items of list boxes and the payload of list ports.

    Items are owned by the list and copied in and out; each lives at a fixed address, so sorting
    moves no value (values of an uncomparable type keep their identity order stable). Not
    notifying: whoever shows the list is refilled by its owner when the list changes. Message
    thread only, or one thread at a time. */
class Values : public ClonableObject, public Serializable
{
public:
    Values() = default;
    /** Copies the items one by one; the copy starts without listeners. */
    Values (const Values& other);
    Values& operator= (const Values& other);
    ~Values() override;

    int size() const noexcept { return static_cast<int> (items.size()); }
    bool isEmpty() const noexcept { return items.empty(); }

    /** The item at the index; for an index outside the list a shared empty value, never an
        error. */
    const Value& get (int index) const noexcept;

    /** Appends a copy; true. */
    bool add (const Value& value);
    /** Inserts a copy before the first item; true. */
    bool insertFirst (const Value& value);
    /** Removes every item; true. */
    bool clear();
    /** Cuts the list to n items, or appends empty values up to n. A negative n empties it. */
    void resize (int n);

    /** Some item equals the value (lube::Value equality). */
    bool contains (const Value& value) const;

    /** Ascending by lube::Value's order: values of different types order by type. Not stable. */
    void sort();
    /** Removes every item equal to the one before it, so that a sorted list keeps each distinct
        value once. */
    void removeDuplicates();

    Values* clone() const override { return new Values (*this); }

    /** "{}" when empty, otherwise "{ " + each item's exact text form joined by ", " + " }". */
    juce::String serialize() const override;
    /** A list cannot be read back from text: false, the list unchanged. */
    bool deserialize (TokenStream& tokens) override;

private:
    std::vector<std::unique_ptr<Value>> items;
};

} // namespace lube
