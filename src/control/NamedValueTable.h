#pragma once

#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/Controllable.h"

#include <array>
#include <cstdint>
#include <vector>

namespace control
{

/** The fifteen named values of the modifier or the register space, entry k (1 to 15) at the
    address of that space with index k. An entry is defined once its value has a type; undefined
    entries are neither counted nor described. Index 0 names no entry, and so does any index
    outside the table ("[@]" and "[*]" read as 14 and 15, which are ordinary entries here).

    The shared inside of Modifiers and Registers. Message thread only. */
class NamedValueTable
{
public:
    static constexpr int numEntries = 15;

    /** The space's addresses, the category of its descriptions, and the value type whose
        numbers wrap into 0 to 7. */
    NamedValueTable (std::int32_t addressSpace, const char* categoryName, std::int32_t wrappedType) noexcept;

    /** Gives entry k a name, a display name and a fresh value of the type; false for an index
        outside 1 to 15. */
    bool define (int index, const juce::String& name, const juce::String& displayName, std::int32_t valueType);

    int getNumDefined() const noexcept;
    /** Describes the n-th defined entry (from 0); false when there is none. */
    bool getDescription (int n, ControlDescription& description) const;
    /** Describes the entry of an address of the space, when it is defined. */
    bool describe (const ControlAddress& address, ControlDescription& description) const;
    /** The value of the entry of an address of the space (empty while undefined). */
    bool getValue (const ControlAddress& address, ControlValue& value) const;

    /** Applies the command's action to its entry and wraps a number of the wrapped type into
        0 to 7. Returns the entry's index when the value changed, else 0. */
    int apply (const ControlCommand& command);

    const ControlValue& getEntryValue (int index) const noexcept
    {
        return entries[static_cast<size_t> (index - 1)].value;
    }

    /** The addresses of the defined entries, in index order. */
    std::vector<ControlAddress> getDefinedAddresses() const;

    ControlAddress makeAddress (int index) const noexcept;

private:
    struct Entry
    {
        juce::String name;
        ControlValue value;
        juce::String displayName;

        bool isDefined() const noexcept { return value.isNotEmpty(); }
    };

    /** The entry index of an address of this space; 0 for any other address. */
    int indexOf (const ControlAddress& address) const noexcept;
    void fill (int index, ControlDescription& description) const;

    std::array<Entry, numEntries> entries;
    std::int32_t space;
    const char* category;
    std::int32_t wrapped;
};

/** A table of named values seen as a controllable of its own, the end of any chain: the
    common body of Modifiers and Registers, which only say how a change is announced. */
class NamedValueSpace : public Controllable
{
public:
    /** Gives entry `index` (1 to 15) its name, display name and a fresh value of the type,
        holding the type's initial value. Sends nothing. False for an index outside 1 to 15. */
    bool define (int index, const juce::String& name, const juce::String& displayName, std::int32_t valueType)
    {
        return table.define (index, name, displayName, valueType);
    }

    /** The defined entries. */
    int getNumControls() const override { return table.getNumDefined(); }
    bool getControlDescription (int index, ControlDescription& description) const override
    {
        return table.getDescription (index, description);
    }

    using Controllable::perform;
    /** Both apply the action to the entry of the command's address (the modifier state is not
        used); false for another space, an index outside 1 to 15 or a value that did not
        change. */
    bool perform (const ControlCommand& command, const Modifiers& modifierState) override
    {
        return performAction (command, modifierState);
    }
    bool performAction (const ControlCommand& command, const Modifiers& modifierState) override;

    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress& address, ControlDescription& description) const override
    {
        return table.describe (address, description);
    }
    bool getValue (const ControlAddress& address, ControlValue& value) const override
    {
        return table.getValue (address, value);
    }

    /** The addresses of the defined entries, in index order. */
    std::vector<ControlAddress> getDefinedAddresses() const { return table.getDefinedAddresses(); }

protected:
    NamedValueSpace (std::int32_t addressSpace, const char* categoryName, std::int32_t wrappedType) noexcept
        : table (addressSpace, categoryName, wrappedType)
    {
    }

    /** Announces the new value of entry `index`. The value is a copy: a listener may change
        the entry again while the others are being told. */
    virtual void entryChanged (std::uint8_t index, const ControlValue& value) = 0;

private:
    NamedValueTable table;
};

} // namespace control
