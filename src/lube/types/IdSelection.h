#pragma once

#include "lube/Id.h"
#include "lube/Interfaces.h"
#include "pipes/ConnectionPort.h"

#include <cstdint>
#include <initializer_list>
#include <unordered_set>
#include <vector>

namespace lube
{

/** A set of ids (the tracks selected in a list, say), without duplicates. Positions 0 to
    size - 1 and the text form follow the set's iteration order, which callers must not rely
    on (it is the order of first insertion here).

    Text form: "@{ @1, @2 }"; the empty set is "@{  }" (two blanks), and "@{}" reads as empty
    too. Single-threaded: a selection belongs to the thread that uses it. */
class IdSelection : public Serializable
{
public:
    IdSelection() = default;
    /** Each id inserted in list order; a repeated id stays once. */
    IdSelection (std::initializer_list<Id> ids);
    explicit IdSelection (const std::vector<Id>& ids);
    IdSelection (const IdSelection& other);
    /** Replaces the ids by a copy of the other's. */
    IdSelection& operator= (const IdSelection& other);

    bool contains (Id id) const;
    bool isEmpty() const noexcept { return order.empty(); }
    int size() const noexcept { return static_cast<int> (order.size()); }
    /** The id at a position of the iteration order; the invalid id outside 0 to size - 1. */
    Id getId (int position) const noexcept;

    /** Inserts the id; an id already present stays once. */
    void add (Id id);
    void clear();
    /** Inserts every id of the other selection. */
    void merge (const IdSelection& other);

    /** Same ids, whatever their order. */
    bool operator== (const IdSelection& other) const;

    juce::String serialize() const override;
    /** Reads "@{", ids separated by ",", then "}". Without "@{" nothing is consumed and the
        selection stays as it was. Once past "@{" the selection is emptied first: a failure
        leaves it empty (an id that does not parse) or holding the ids read (a missing "}").
        Parse into a temporary to keep the old selection on failure. */
    bool deserialize (TokenStream& tokens) override;

private:
    std::vector<Id> order;
    std::unordered_set<std::uint64_t> members;
};

/** The data-flow port family whose value is an IdSelection, with its text form. Message
    thread only. */
class IdSelectionPort : public pipes::ConnectionPort<IdSelection>
{
public:
    IdSelectionPort() = default;

    /** Brings the port up to date and writes the selection's text form; true. */
    bool getValueAsString (juce::String& text) override;

    /** Reads a selection from the text into a temporary. On failure answers false, keeping the
        selection and telling nobody; otherwise takes the ids read and, with notify, tells the
        listeners. */
    bool setValueAsString (const juce::String& text, bool notify) override;
};

} // namespace lube
