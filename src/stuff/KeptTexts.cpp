#include "stuff/KeptTexts.h"

#include "stuff/NodeRows.h"
#include "stuff/Row.h"
#include "stuff/Rows.h"
#include "stuff/WildcardPattern.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <memory>

namespace stuff
{

namespace
{
bool isWhiteSpace (juce::juce_wchar c) noexcept
{
    return c < 128 ? (c == ' ' || (c >= '\t' && c <= '\r')) : juce::CharacterFunctions::isWhitespace (c);
}

bool equalAt (const juce::juce_wchar* text, const std::vector<juce::juce_wchar>& word) noexcept
{
    return std::equal (word.begin(), word.end(), text);
}

/** Whether the text at the place starts with the word (not empty): the ends first, then the
    rest, inline (words are short; a library compare per candidate costs more than it saves). */
bool startsWith (const juce::juce_wchar* text, const std::vector<juce::juce_wchar>& word) noexcept
{
    const auto m = word.size();
    if (text[0] != word[0] || text[m - 1] != word[m - 1])
        return false;
    for (std::size_t i = 1; i + 1 < m; ++i)
        if (text[i] != word[i])
            return false;
    return true;
}

/** How often a folded character comes in titles and names, roughly: blanks most, then the
    Latin letters by their frequency in English text; digits and every other character least. */
int commonness (juce::juce_wchar c) noexcept
{
    if (c == ' ')
        return 27;
    static constexpr char byFrequency[] = "etaoinshrdlcumwfgypbvkjxqz";
    for (int i = 0; i < 26; ++i)
        if (c == static_cast<juce::juce_wchar> (byFrequency[i]))
            return 26 - i;
    return 0;
}

/** Trims a vector that grew by doubling to its size and a sixteenth more: the rows that come
    next (an import) then fit without moving everything kept. */
template <class T>
void fitWithRoom (std::vector<T>& items)
{
    const auto wanted = items.size() + items.size() / 16 + 64;
    if (items.capacity() <= wanted + items.size() / 16)
        return;
    std::vector<T> fitted;
    fitted.reserve (wanted);
    fitted.assign (items.begin(), items.end());
    items.swap (fitted);
}

/** The row's value of the column folded onto the end of out; whether it takes part in text
    searches. A value the row does not hold ready is read as a copy. */
bool appendText (const stuff::Row* row, lube::Id column, stuff::KeptTexts::Folding folding,
                 std::vector<juce::juce_wchar>& out)
{
    if (row == nullptr)
        return false;
    if (const auto* ready = row->findReadyValue (column))
    {
        stuff::KeptTexts::fold (ready->toString(), folding, out);
        return ready->getType().isSearchableData (ready->getData());
    }
    const auto value = row->copyValue (column);
    stuff::KeptTexts::fold (value.toString(), folding, out);
    return value.getType().isSearchableData (value.getData());
}

/** Whether an id comes twice: open addressing over the ids, in one pass. */
bool anyIdTwice (const std::vector<std::uint64_t>& ids)
{
    std::size_t capacity = 16;
    while (capacity < ids.size() * 2)
        capacity *= 2;
    const auto mask = capacity - 1;
    std::vector<std::uint64_t> seen (capacity, 0);
    bool zeroSeen = false;
    for (const auto id : ids)
    {
        if (id == 0)
        {
            if (std::exchange (zeroSeen, true))
                return true;
            continue;
        }
        for (auto s = static_cast<std::size_t> ((id * 0x9e3779b97f4a7c15ull) >> 20) & mask;; s = (s + 1) & mask)
        {
            if (seen[s] == id)
                return true;
            if (seen[s] == 0)
            {
                seen[s] = id;
                break;
            }
        }
    }
    return false;
}

/** The rows of a set and their ids, by position; whether an id comes twice. */
bool readMembers (stuff::Rows& rows, std::vector<const stuff::Row*>& members, std::vector<std::uint64_t>& ids)
{
    const auto size = static_cast<std::size_t> (rows.getSize());
    members.resize (size);
    auto* root = rows.getRootRows();
    if (root != nullptr && static_cast<stuff::Rows*> (root) == &rows)
    {
        // A root set keeps its ids beside its rows: no row is read for them.
        ids = root->getIdsInOrder();
        root->getRowsInOrder (members);
        return root->holdsAnIdTwice();
    }
    ids.resize (size);
    for (std::size_t p = 0; p < size; ++p)
    {
        const auto* row = rows.getRow (static_cast<int> (p));
        members[p] = row;
        ids[p] = row != nullptr ? row->getId().getValue() : 0;
    }
    return anyIdTwice (ids);
}

/** Where each of a few hundred thousand rows stood: open addressing over the rows' addresses,
    filled in one pass (a node-based map costs several times as much for this). */
class PlaceOfRow
{
public:
    explicit PlaceOfRow (const std::vector<const stuff::Row*>& rows)
    {
        std::size_t capacity = 16;
        while (capacity < rows.size() * 2)
            capacity *= 2;
        mask = capacity - 1;
        slots.assign (capacity, { nullptr, 0 });
        // The first place of a row held twice wins.
        for (std::size_t p = 0; p < rows.size(); ++p)
            if (rows[p] != nullptr)
                for (auto s = hash (rows[p]);; s = (s + 1) & mask)
                {
                    if (slots[s].first == rows[p])
                        break;
                    if (slots[s].first == nullptr)
                    {
                        slots[s] = { rows[p], p };
                        break;
                    }
                }
    }

    /** The row's place, or npos. */
    std::size_t find (const stuff::Row* row) const noexcept
    {
        if (row == nullptr)
            return npos;
        for (auto s = hash (row);; s = (s + 1) & mask)
        {
            if (slots[s].first == row)
                return slots[s].second;
            if (slots[s].first == nullptr)
                return npos;
        }
    }

    static constexpr std::size_t npos = static_cast<std::size_t> (-1);

private:
    std::size_t hash (const stuff::Row* row) const noexcept
    {
        auto h = static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (row));
        h *= 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t> (h >> 20) & mask;
    }

    std::vector<std::pair<const stuff::Row*, std::size_t>> slots;
    std::size_t mask = 0;
};
} // namespace

//==============================================================================
std::pair<const juce::juce_wchar*, std::size_t> KeptTexts::Column::textAt (std::size_t position) const
{
    if (! patched.empty() && patched[position])
        for (const auto& [at, text] : patches)
            if (at == position)
                return { text.data(), text.size() };
    return { chars.data() + starts[position], starts[position + 1] - starts[position] };
}

void KeptTexts::Column::keep (std::size_t position, std::size_t rows, bool searchable)
{
    if (unsearchable.empty())
    {
        if (searchable)
            return;
        unsearchable.resize (rows, false);
    }
    unsearchable[position] = ! searchable;
}

void KeptTexts::Column::patch (std::size_t position, std::vector<juce::juce_wchar>&& text, bool searchable)
{
    keep (position, starts.size() - 1, searchable);
    if (patched.empty())
        patched.resize (starts.size() - 1, false);
    if (patched[position])
        for (auto& [at, held] : patches)
            if (at == position)
            {
                held = std::move (text);
                return;
            }
    patched[position] = true;
    patches.emplace_back (position, std::move (text));
}

void KeptTexts::Column::markRowsContaining (const std::vector<juce::juce_wchar>& word,
                                            std::vector<unsigned char>& found, bool searchableOnly) const
{
    const auto marks = [&] (std::size_t row) { return ! searchableOnly || isSearchable (row); };
    const auto m = word.size();
    const auto* text = chars.data();
    const auto length = chars.size();

    // The scan looks for the word's rarest character with the library's vectorised scan and
    // compares the word around each place it finds: over texts side by side this beats a
    // Horspool walk, whose shifts are at most the word's length.
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < m; ++i)
        if (commonness (word[i]) < commonness (word[anchor]))
            anchor = i;

    const auto rare = word[anchor];
    std::size_t at = 0;
    // The row of the text at the scan's place: the scan only moves forward, and so does it.
    std::size_t row = 0;
    while (at + m <= length)
    {
        const auto* next = std::wmemchr (text + at + anchor, rare, length - m + 1 - at);
        if (next == nullptr)
            break;
        at = static_cast<std::size_t> (next - text) - anchor;

        if (startsWith (text + at, word))
        {
            // The row holding the hit: the last whose text starts at or before it. A hit running
            // into the next row's text is none; either way no later start in this row can hit.
            // A row read again since holds its text apart: its kept one is no longer its own.
            while (starts[row + 1] <= at)
                ++row;
            if (at + m <= starts[row + 1] && (patched.empty() || ! patched[row]) && marks (row))
                found[row] = 1;
            at = starts[row + 1];
            continue;
        }
        ++at;
    }

    for (const auto& [position, held] : patches)
        if (marks (position) && std::search (held.begin(), held.end(), word.begin(), word.end()) != held.end())
            found[position] = 1;
}

void KeptTexts::Column::markRowsMatching (int mode, const std::vector<juce::juce_wchar>& word,
                                          std::vector<unsigned char>& found) const
{
    const auto rows = starts.size() - 1;
    const auto m = word.size();

    if (m == 0)
    {
        for (std::size_t p = 0; p < rows; ++p)
            if (isSearchable (p))
                found[p] = 1;
        return;
    }

    if (mode == 2)
    {
        markRowsContaining (word, found, true);
        return;
    }

    for (std::size_t p = 0; p < rows; ++p)
    {
        if (! isSearchable (p))
            continue;
        const auto [text, length] = textAt (p);
        const bool matches = mode == 0   ? length == m && equalAt (text, word)
                             : mode == 1 ? length >= m && equalAt (text, word)
                             : mode == 3 ? length >= m && equalAt (text + (length - m), word)
                                         : false;
        if (matches)
            found[p] = 1;
    }
}

//==============================================================================
KeptTexts::KeptTexts() = default;
KeptTexts::~KeptTexts() = default;

bool KeptTexts::holdsWhiteSpace (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (isWhiteSpace (p.getAndAdvance()))
            return true;
    return false;
}

void KeptTexts::fold (const juce::String& text, Folding folding, std::vector<juce::juce_wchar>& out)
{
    if (folding.ignoreCase && ! folding.foldSpacing)
    {
        WildcardPattern::appendLowerCase (text, out);
        return;
    }

    bool inRun = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (folding.foldSpacing && isWhiteSpace (c))
        {
            if (! inRun)
                out.push_back (' ');
            inRun = true;
            continue;
        }

        inRun = false;
        if (const auto folded = folding.ignoreCase ? WildcardPattern::foldCharacter (c) : c; folded != 0)
            out.push_back (folded);
    }
}

void KeptTexts::rowChanged (lube::Id row, lube::Id property)
{
    // Beyond this many the texts are read again whole, which is then cheaper.
    constexpr std::size_t mostNoted = 4096;
    const std::lock_guard<std::mutex> guard (changedLock);
    if (changedRows.size() >= mostNoted)
        stale = true;
    else
        changedRows.emplace_back (row, property);
}

KeptTexts::Column* KeptTexts::find (lube::Id column, Folding folding)
{
    for (auto& held : kept)
        if (held.column == column && held.folding == folding)
            return &held;
    return nullptr;
}

bool KeptTexts::patchChangedRows (Rows& rows)
{
    std::vector<std::pair<lube::Id, lube::Id>> changed;
    {
        const std::lock_guard<std::mutex> guard (changedLock);
        changed.swap (changedRows);
    }

    if (! changed.empty() && idHeldTwice)
        return false;

    for (const auto& [id, property] : changed)
    {
        for (auto& column : kept)
        {
            if (column.column != property)
                continue;

            const auto position = rows.getIndex (id);
            const auto p = position.getValue();
            auto* row = position.isValid() && p < rows.getSize() ? rows.getRow (static_cast<int> (p)) : nullptr;
            if (row == nullptr || row->getId() != id || static_cast<std::size_t> (p) + 1 >= column.starts.size())
                return false;

            std::vector<juce::juce_wchar> text;
            const auto value = row->copyValue (property);
            fold (value.toString(), column.folding, text);
            const bool searchable = value.getType().isSearchableData (value.getData());
            column.patch (static_cast<std::size_t> (p), std::move (text), searchable);

            // Patches are looked through one by one: past a few, reading everything is cheaper.
            if (column.patches.size() > 64)
                return false;
        }
    }
    return true;
}

std::vector<const KeptTexts::Column*> KeptTexts::prepare (Rows& rows, const std::vector<lube::Id>& columns,
                                                          Folding folding)
{
    const auto size = static_cast<std::size_t> (rows.getSize());

    // Stale first, then the members, then the changes noted since: a change noted while
    // everything is read again is read again at the next search.
    const bool everything = stale.exchange (false);
    const bool members = moved.exchange (false);
    if (everything)
        forget (size);
    else if ((members || size != keptSize) && ! kept.empty() && ! followMembers (rows))
        forget (size);
    if (! patchChangedRows (rows))
        forget (size);
    keptSize = size;

    std::vector<std::pair<lube::Id, Folding>> missing;
    const auto isMissing = [&missing] (lube::Id column)
    {
        const auto same = [column] (const auto& m) { return m.first == column; };
        return std::find_if (missing.begin(), missing.end(), same) != missing.end();
    };
    for (const auto column : columns)
        if (find (column, folding) == nullptr && ! isMissing (column))
            missing.emplace_back (column, folding);

    if (! missing.empty())
    {
        // Room for the new ones: the columns searched longest ago go, never one this search
        // reads (a search of more columns keeps them all).
        const auto wanted = [&columns, folding] (const Column& held)
        {
            return held.folding == folding
                   && std::find (columns.begin(), columns.end(), held.column) != columns.end();
        };
        while (kept.size() + missing.size() > mostColumns)
        {
            auto oldest = kept.end();
            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (! wanted (*it) && (oldest == kept.end() || it->lastUse < oldest->lastUse))
                    oldest = it;
            if (oldest == kept.end())
                break;
            kept.erase (oldest);
        }
        make (rows, missing);
    }

    ++uses;
    std::vector<const Column*> found;
    for (const auto column : columns)
    {
        auto* held = find (column, folding);
        held->lastUse = uses;
        found.push_back (held);
    }
    return found;
}

void KeptTexts::make (Rows& rows, const std::vector<std::pair<lube::Id, Folding>>& missing)
{
    const auto size = static_cast<std::size_t> (rows.getSize());
    const auto first = kept.size();

    for (const auto& [column, folding] : missing)
    {
        auto& made = kept.emplace_back();
        made.column = column;
        made.folding = folding;
        made.starts.reserve (size + 1);
        made.starts.push_back (0);
    }

    // The texts of the values the last rows held ready, by the value: rows that share a value
    // (a genre, an artist) have its text folded once.
    struct Folded
    {
        const lube::Value* value = nullptr;
        std::size_t start = 0, length = 0;
        bool searchable = false;
    };
    std::vector<std::array<Folded, 256>> folded (missing.size());

    // One pass over the rows for every column: a row is fetched from memory once. A value the
    // row does not hold ready is read as a copy, so that a row that makes its values on demand
    // keeps none for this.
    for (std::size_t position = 0; position < size; ++position)
    {
        const auto* row = rows.getRow (static_cast<int> (position));

        for (std::size_t c = 0; c < missing.size(); ++c)
        {
            auto& made = kept[first + c];
            const auto start = made.chars.size();
            bool searchable = false;

            if (row == nullptr)
            {
            }
            else if (const auto* ready = row->findReadyValue (made.column))
            {
                auto& seen = folded[c][(reinterpret_cast<std::uintptr_t> (ready) >> 4) & 0xff];
                if (seen.value == ready)
                {
                    // Each character taken before the append that may move them.
                    for (std::size_t i = 0; i < seen.length; ++i)
                    {
                        const auto character = made.chars[seen.start + i];
                        made.chars.push_back (character);
                    }
                    searchable = seen.searchable;
                }
                else
                {
                    fold (ready->toString(), made.folding, made.chars);
                    searchable = ready->getType().isSearchableData (ready->getData());
                    seen = { ready, start, made.chars.size() - start, searchable };
                }
            }
            else
            {
                const auto value = row->copyValue (made.column);
                fold (value.toString(), made.folding, made.chars);
                searchable = value.getType().isSearchableData (value.getData());
            }

            made.keep (position, size, searchable);
            made.starts.push_back (made.chars.size());
        }
    }

    for (std::size_t c = first; c < kept.size(); ++c)
    {
        fitWithRoom (kept[c].chars);
        fitWithRoom (kept[c].starts);
    }

    if (first == 0)
        noteMembers (rows);
}

void KeptTexts::forget (std::size_t size)
{
    kept.clear();
    keptSize = size;
    memberRows.clear();
    memberIds.clear();
    idHeldTwice = false;
    const std::lock_guard<std::mutex> guard (changedLock);
    changedRows.clear();
}

void KeptTexts::noteMembers (Rows& rows)
{
    idHeldTwice = readMembers (rows, memberRows, memberIds);
}

bool KeptTexts::followMembers (Rows& rows)
{
    std::vector<const Row*> now;
    std::vector<std::uint64_t> nowIds;
    const bool twice = readMembers (rows, now, nowIds);
    const auto size = now.size();
    const auto before = memberRows.size();
    constexpr auto npos = PlaceOfRow::npos;

    // Each row's kept place: the rows that stayed, in the order they had, are matched in one
    // walk (a row and its id both the same); a row not found there is read. A row found a few
    // places on means the rows between left; further on, the places of all are looked up.
    std::vector<std::size_t> from (size, npos);
    std::unique_ptr<PlaceOfRow> places;
    std::size_t next = 0, read = 0;
    bool readBeforeKept = false;
    for (std::size_t p = 0; p < size; ++p)
    {
        auto at = npos;
        if (next < before && memberRows[next] == now[p])
            at = next;
        else if (places == nullptr)
        {
            for (auto q = next; q < std::min (before, next + 64); ++q)
                if (memberRows[q] == now[p])
                {
                    at = q;
                    break;
                }
            if (at == npos && next + 64 < before)
                places = std::make_unique<PlaceOfRow> (memberRows);
        }
        if (at == npos && places != nullptr)
            if (const auto q = places->find (now[p]); q != npos && q >= next)
                at = q;

        if (at != npos && memberIds[at] == nowIds[p])
        {
            from[p] = at;
            next = at + 1;
            if (read > 0)
                readBeforeKept = true;
        }
        else
        {
            ++read;
        }
    }

    // Past half the rows read, reading them all costs no more.
    if (read > size / 2 + 16)
        return false;

    for (auto& column : kept)
    {
        // The kept rows' patches move with them.
        std::vector<std::pair<std::size_t, std::vector<juce::juce_wchar>>> patches;
        if (! column.patches.empty())
            for (std::size_t p = 0; p < size; ++p)
                if (from[p] != npos && column.patched[from[p]])
                    for (auto& [at, text] : column.patches)
                        if (at == from[p])
                        {
                            patches.emplace_back (p, std::move (text));
                            break;
                        }

        const bool hadUnsearchable = ! column.unsearchable.empty();

        if (! readBeforeKept)
        {
            // The kept rows come first, in their order, each at or before its old place: their
            // texts move down in place, and the rows that came are read onto the end.
            std::size_t written = 0;
            for (std::size_t p = 0; p < size && from[p] != npos; )
            {
                // A run of rows that kept their neighbours moves as one block.
                auto last = p;
                while (last + 1 < size && from[last + 1] == from[last] + 1)
                    ++last;
                const auto a = from[p], b = from[last];
                const auto begin = column.starts[a], end = column.starts[b + 1];
                // A block still at its place (the rows before an import's, say) stays as it is.
                if (a != p || begin != written)
                {
                    if (begin != written)
                        std::memmove (column.chars.data() + written, column.chars.data() + begin,
                                      (end - begin) * sizeof (juce::juce_wchar));
                    for (std::size_t k = 0; k <= b - a; ++k)
                    {
                        column.starts[p + k + 1] = column.starts[a + k + 1] - begin + written;
                        if (hadUnsearchable)
                            column.unsearchable[p + k] = column.unsearchable[a + k];
                    }
                }
                written += end - begin;
                p = last + 1;
            }

            const auto keptRows = size - read;
            column.chars.resize (written);
            column.starts.resize (keptRows + 1);
            if (hadUnsearchable)
                column.unsearchable.resize (size, false);
            column.patched.clear();
            column.patches.clear();

            for (auto p = keptRows; p < size; ++p)
            {
                const bool searchable = appendText (now[p], column.column, column.folding, column.chars);
                column.keep (p, size, searchable);
                column.starts.push_back (column.chars.size());
            }
        }
        else
        {
            // Rows came between kept ones: the texts are laid out anew, the kept ones copied.
            Column made;
            made.column = column.column;
            made.folding = column.folding;
            made.lastUse = column.lastUse;
            made.chars.reserve (column.chars.size() + read * 32);
            made.starts.reserve (size + 1);
            made.starts.push_back (0);
            for (std::size_t p = 0; p < size; ++p)
            {
                bool searchable = false;
                if (from[p] != npos)
                {
                    const auto at = from[p];
                    const auto* text = column.chars.data();
                    made.chars.insert (made.chars.end(), text + column.starts[at], text + column.starts[at + 1]);
                    searchable = column.isSearchable (at);
                }
                else
                {
                    searchable = appendText (now[p], made.column, made.folding, made.chars);
                }
                made.keep (p, size, searchable);
                made.starts.push_back (made.chars.size());
            }
            column = std::move (made);
        }

        // The moved patches are the kept rows' texts.
        for (auto& [at, text] : patches)
        {
            if (column.patched.empty())
                column.patched.resize (size, false);
            column.patched[at] = true;
            column.patches.emplace_back (at, std::move (text));
        }
    }

    memberRows = std::move (now);
    memberIds = std::move (nowIds);
    idHeldTwice = twice;
    return true;
}

} // namespace stuff
