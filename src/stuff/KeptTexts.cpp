#include "stuff/KeptTexts.h"

#include "stuff/Row.h"
#include "stuff/Rows.h"
#include "stuff/WildcardPattern.h"

#include <algorithm>
#include <array>
#include <cwchar>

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

    // The shift for the text's character under the word's last place; characters beyond 255
    // share a slot, which keeps the smallest of their shifts.
    std::array<std::size_t, 256> shift;
    shift.fill (m);
    for (std::size_t i = 0; i + 1 < m; ++i)
    {
        auto& slot = shift[static_cast<std::size_t> (word[i]) & 0xff];
        slot = std::min (slot, m - 1 - i);
    }

    const auto last = word[m - 1];
    std::size_t at = 0;
    // The row of the text at the scan's place: the scan only moves forward, and so does it.
    std::size_t row = 0;
    while (at + m <= length)
    {
        // Short words shift little: their first character is found with the library's scan.
        if (m <= 2)
        {
            const auto* next = std::wmemchr (text + at, word[0], length - m + 1 - at);
            if (next == nullptr)
                break;
            at = static_cast<std::size_t> (next - text);
        }

        const auto c = text[at + m - 1];
        if (c == last && std::equal (word.begin(), word.end() - 1, text + at))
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
        at += m <= 2 ? 1 : shift[static_cast<std::size_t> (c) & 0xff];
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

    // Stale first, then the changes noted since: a change noted while everything is read again
    // is read again at the next search.
    if (stale.exchange (false) || size != keptSize || ! patchChangedRows (rows))
    {
        kept.clear();
        keptSize = size;
        const std::lock_guard<std::mutex> guard (changedLock);
        changedRows.clear();
    }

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
        kept[c].chars.shrink_to_fit();
}

} // namespace stuff
