#pragma once

#include "control/ControlCommand.h"
#include "control/ControlDescription.h"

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

} // namespace control
