#pragma once

#include "core/RefCounted.h"
#include "lube/Id.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace stuff
{

class Row;
class Rows;

/** The texts of some columns of a set of rows, folded as searches compare them and kept side
    by side, so that a search typed key by key reads each row's text once and not at every
    keystroke: the spotlight's words and the query language's text tests look through them.

    A row's text is its value's display text (lube::Value::toString), whatever its type says of
    searching; a search that honours the types leaves out the rows whose value they call not
    searchable (files, say). Folding: unless a search
    is case-sensitive, each character's case is folded and its accents are taken off (as the
    spotlight's patterns compare, WildcardPattern::appendLowerCase); with spacing folded, each
    run of white space counts as one blank.

    The texts follow the rows by their owner's word: a changed value has only its row's text
    read again at the next search; after a change of the members (rows added, removed or moved)
    the rows still there in the same order keep their texts and only the others are read (an
    import or a removal in a large collection reads what came, not everything); after any other
    change everything is read again. A root set keeps one for every search over it (NodeRows);
    a search over a view keeps its own.

    The change notes may come from any thread; searches may run on any thread, one at a time,
    with the rows unchanged meanwhile (the rows' own rule). Shared through core::Ref. */
class KeptTexts : public core::RefCounted
{
public:
    struct Folding
    {
        bool ignoreCase = true;
        bool foldSpacing = false;

        bool operator== (const Folding& other) const noexcept
        {
            return ignoreCase == other.ignoreCase && foldSpacing == other.foldSpacing;
        }
    };

    /** One column's texts: row p's are chars[starts[p]] to chars[starts[p + 1]], unless the row
        was read again since (patched), whose text is then one of the patches. */
    class Column
    {
    public:
        std::pair<const juce::juce_wchar*, std::size_t> textAt (std::size_t position) const;

        /** Whether the row's value is of a type that takes part in text searches. */
        bool isSearchable (std::size_t position) const { return unsearchable.empty() || ! unsearchable[position]; }

        /** Marks (found[p] = 1) every row whose text holds the word (not empty), leaving the
            other marks as they are: one scan over the texts side by side for the word's rarest
            character. With searchableOnly, rows whose value is not searchable are not marked. */
        void markRowsContaining (const std::vector<juce::juce_wchar>& word, std::vector<unsigned char>& found,
                                 bool searchableOnly = false) const;
        /** Marks every searchable row whose text equals (mode 0), begins with (1), contains (2)
            or ends with (3) the word, leaving the other marks as they are; an empty word is in
            every text. */
        void markRowsMatching (int mode, const std::vector<juce::juce_wchar>& word,
                               std::vector<unsigned char>& found) const;

    private:
        friend class KeptTexts;

        /** Notes whether the value at the position (of rows) is searchable. */
        void keep (std::size_t position, std::size_t rows, bool searchable);
        void patch (std::size_t position, std::vector<juce::juce_wchar>&& text, bool searchable);

        lube::Id column;
        Folding folding;
        std::uint64_t lastUse = 0;
        std::vector<juce::juce_wchar> chars;
        std::vector<std::size_t> starts;
        std::vector<bool> patched;
        std::vector<std::pair<std::size_t, std::vector<juce::juce_wchar>>> patches;
        std::vector<bool> unsearchable; // empty while every value is searchable
    };

    KeptTexts();
    ~KeptTexts() override;

    /** Whether the text holds a character that folded spacing counts as white space. */
    static bool holdsWhiteSpace (const juce::String& text);

    /** Appends the text folded, one code point per element. */
    static void fold (const juce::String& text, Folding folding, std::vector<juce::juce_wchar>& out);

    /** Brings the texts of the columns (each folded as given) up to date with rows, then calls
        use (const std::vector<const Column*>&), in the order of columns, under the texts' lock.
        The rows must be the ones the texts are kept for. */
    template <class Use>
    void withColumns (Rows& rows, const std::vector<lube::Id>& columns, Folding folding, Use&& use)
    {
        const std::lock_guard<std::mutex> guard (lock);
        use (prepare (rows, columns, folding));
    }

    /** The owner's word: one property of a row changed. */
    void rowChanged (lube::Id row, lube::Id property);
    /** The owner's word: rows came, went or moved, and the rows still there have the texts
        they had (or their changes were told one by one). */
    void membersChanged() noexcept { moved = true; }
    /** The owner's word: anything may have changed: everything is read again. */
    void everythingChanged() noexcept { stale = true; }

    /** At most this many columns are kept; the one searched longest ago goes first. */
    static constexpr std::size_t mostColumns = 16;

private:
    std::vector<const Column*> prepare (Rows& rows, const std::vector<lube::Id>& columns, Folding folding);
    Column* find (lube::Id column, Folding folding);
    /** Reads the texts of the changed rows again; false when that cannot be done or costs more
        than reading everything. */
    bool patchChangedRows (Rows& rows);
    void make (Rows& rows, const std::vector<std::pair<lube::Id, Folding>>& missing);
    /** Forgets every text (the next search reads them all). */
    void forget (std::size_t size);
    /** Notes the rows the texts are now kept for, in order. */
    void noteMembers (Rows& rows);
    /** Brings the kept texts to the rows' present members: the rows still there in the same
        order keep their texts, the others are read. False when reading everything is cheaper. */
    bool followMembers (Rows& rows);

    std::mutex lock;
    std::vector<Column> kept;
    std::size_t keptSize = 0;
    std::uint64_t uses = 0;

    std::atomic<bool> stale { false };
    std::atomic<bool> moved { false };
    // The rows whose texts are kept, by position, as they were when last read (compared, never
    // followed: a row that left may be gone), and their ids.
    std::vector<const Row*> memberRows;
    std::vector<std::uint64_t> memberIds;
    // A change told by id cannot say which of two rows of the id it was: both are read again.
    bool idHeldTwice = false;
    std::mutex changedLock;
    std::vector<std::pair<lube::Id, lube::Id>> changedRows; // row id, property

    JUCE_DECLARE_NON_COPYABLE (KeptTexts)
};

} // namespace stuff
