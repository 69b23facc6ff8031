#include "stuff/SpotlightFilter.h"

#include "stuff/KeepRows.h"

#include "lube/IdRegistry.h"

#include <algorithm>
#include <array>
#include <cwchar>

namespace stuff
{

SpotlightFilter::SpotlightFilter()
{
    addInput (enabledInput);
    addInput (textInput);
    addInput (columnNamesInput);
    enabledInput.setValue (true);
    textInput.setValue ({});
    columnNamesInput.setValue ({});
}

juce::StringArray SpotlightFilter::splitWords (const juce::String& text)
{
    juce::StringArray words;
    words.addTokens (text, " \t\r\n", "\"");
    words.removeEmptyStrings (true);
    words.removeDuplicates (true);
    return words;
}

SpotlightFilter::~SpotlightFilter()
{
    dropTexts();
}

void SpotlightFilter::dropTexts()
{
    if (listenedTo != nullptr)
        listenedTo->removeListener (this);

    listenedTo = nullptr;
    textsRows = nullptr;
    texts = nullptr;
}

void SpotlightFilter::rowChanged (Rows*, Row* row, const lube::Id& property)
{
    if (row == nullptr)
        texts->everythingChanged();
    else
        texts->rowChanged (row->getId(), property);
}

void SpotlightFilter::keepTextsOf (const core::Ref<Rows>& rows)
{
    if (rows == textsRows && texts != nullptr)
        return;

    dropTexts();
    textsRows = rows;
    auto* root = rows->getRootRows();

    // A root set keeps its texts for every search over it; a view's positions are its own.
    if (root != nullptr && static_cast<Rows*> (root) == rows.get())
    {
        texts = root->getKeptTexts();
        return;
    }

    texts = new KeptTexts();
    listenedTo = root;
    if (listenedTo != nullptr)
        listenedTo->addListener (this);
}

void SpotlightFilter::process()
{
    const auto names = columnNamesInput.getValue();
    const auto text = textInput.getValue().trim();
    const auto rows = rowsInput.getValue();

    if (rows == nullptr)
        dropTexts();

    if (text.isEmpty() || names.empty() || rows == nullptr || ! enabledInput.getValue())
    {
        passThrough();
        return;
    }

    std::vector<WildcardPattern> patterns;
    std::vector<std::vector<juce::juce_wchar>> plainWords;

    for (const auto& word : splitWords (text))
    {
        patterns.emplace_back ("*" + word + "*");
        std::vector<juce::juce_wchar> folded;
        WildcardPattern::appendLowerCase (word, folded);
        if (! word.containsAnyOf ("*?") && ! folded.empty())
            plainWords.push_back (std::move (folded));
    }

    std::vector<lube::Id> columns;
    auto* registry = lube::IdRegistry::getInstance();

    for (const auto& name : names)
        if (const auto id = registry != nullptr ? registry->getId (name) : lube::Id(); id.isValid())
            columns.push_back (id);

    keepTextsOf (rows);
    core::Ref<FilteredRows> filtered (new FilteredRows (rows));
    const auto size = static_cast<std::size_t> (rows->getSize());

    texts->withColumns (*rows, columns, {}, [&] (const std::vector<const KeptTexts::Column*>& searched)
    {
        if (plainWords.size() == patterns.size() && ! searched.empty())
        {
            // Every word is plain: each is looked for in each column's texts in one pass, and a
            // row passes when every word was found in one of its columns.
            std::vector<unsigned char> passes (size, 1);
            std::vector<unsigned char> found (size);

            for (const auto& word : plainWords)
            {
                std::fill (found.begin(), found.end(), 0);
                for (const auto* column : searched)
                    column->markRowsContaining (word, found);
                for (std::size_t p = 0; p < size; ++p)
                    passes[p] &= found[p];
            }

            keepPositionsThat (*rows, *filtered,
                               [&passes] (int position) { return passes[static_cast<std::size_t> (position)] != 0; });
            return;
        }

        // Longest first: a long word is the rarest, so most rows fail on the first pattern.
        std::stable_sort (patterns.begin(), patterns.end(), [] (const WildcardPattern& a, const WildcardPattern& b)
                          { return a.getLength() > b.getLength(); });

        keepRowsThat (*rows, *filtered, [&] (const Row&, int position)
        {
            const auto p = static_cast<std::size_t> (position);

            for (const auto& pattern : patterns)
            {
                bool found = false;

                for (std::size_t c = 0; c < searched.size() && ! found; ++c)
                {
                    const auto [chars, length] = searched[c]->textAt (p);
                    found = pattern.matchesLowered (chars, length);
                }

                if (! found)
                    return false;
            }

            return true;
        });
    });

    rowsOutput.setValue (filtered);
}

} // namespace stuff
