#pragma once

#include "lube/Interfaces.h"
#include "lube/Value.h"

#include <map>

namespace lube
{

/** A free-form set of named values that is itself a configurable object: the command line's
    recognised options, or any named bag of values. Names are kept in plain string order.

    Message thread only, or one thread at a time. */
class Properties : public ClonableObject, public Configurable
{
public:
    Properties() = default;
    /** Copies every entry; the copy starts without listeners. */
    Properties (const Properties& other);
    Properties& operator= (const Properties& other);
    ~Properties() override;

    Properties* clone() const override { return new Properties (*this); }

    /** Removes every entry. */
    virtual void clear();

    /** Appends every name in name order; the list is not emptied first. */
    void getPropertyNames (juce::StringArray& names) const override;

    /** The name at a position of the current name order. Answered from the entries, not from
        a list made once: names come and go here, and copying by index must see them all. */
    bool getPropertyName (int index, juce::String& name) const override;

    /** False, leaving the value as it was, when the name is absent; otherwise copies the
        stored value into it. */
    bool getProperty (const juce::String& name, Value& value) const override;

    /** Stores a copy under the name, creating the entry when absent; true. */
    bool setProperty (const juce::String& name, const Value& value) override;

    int size() const noexcept { return static_cast<int> (entries.size()); }

private:
    std::map<juce::String, Value> entries;
};

} // namespace lube
