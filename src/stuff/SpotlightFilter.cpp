#include "stuff/SpotlightFilter.h"

#include "stuff/KeepRows.h"
#include "stuff/ValueTexts.h"

#include "lube/IdRegistry.h"

#include <algorithm>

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
    texts.clear();
}

void SpotlightFilter::keepTextsOf (const core::Ref<Rows>& rows)
{
    if (rows == textsRows && ! textsStale.load())
        return;

    dropTexts();
    textsStale = false;
    textsRows = rows;
    listenedTo = rows->getRootRows();

    if (listenedTo != nullptr)
        listenedTo->addListener (this);
}

const SpotlightFilter::ColumnTexts* SpotlightFilter::findTexts (lube::Id column) const
{
    for (const auto& kept : texts)
        if (kept.column == column)
            return &kept;

    return nullptr;
}

void SpotlightFilter::makeTexts (Rows& rows, const std::vector<lube::Id>& columns)
{
    std::vector<lube::Id> missing;

    for (const auto column : columns)
        if (findTexts (column) == nullptr && std::find (missing.begin(), missing.end(), column) == missing.end())
            missing.push_back (column);

    if (missing.empty())
        return;

    // One pass over the rows for every column: a row is fetched from memory once.
    const auto size = static_cast<std::size_t> (rows.getSize());
    std::vector<std::vector<const lube::Value*>> values (missing.size());

    for (auto& list : values)
        list.reserve (size);

    for (std::size_t position = 0; position < size; ++position)
    {
        const auto* row = rows.getRow (static_cast<int> (position));

        for (std::size_t c = 0; c < missing.size(); ++c)
            values[c].push_back (row != nullptr ? &row->getValue (missing[c]) : &Row::getUndefinedValue());
    }

    for (std::size_t c = 0; c < missing.size(); ++c)
    {
        ColumnTexts made;
        made.column = missing[c];
        made.starts.reserve (size + 1);
        made.starts.push_back (0);

        visitValuesReadingAhead (values[c], [&] (const lube::Value& value)
        {
            WildcardPattern::appendLowerCase (value.toString(), made.chars);
            made.starts.push_back (made.chars.size());
        });

        made.chars.shrink_to_fit();
        texts.push_back (std::move (made));
    }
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

    for (const auto& word : splitWords (text))
        patterns.emplace_back ("*" + word + "*");

    // Longest first: a long word is the rarest, so most rows fail on the first pattern.
    std::stable_sort (patterns.begin(), patterns.end(),
                      [] (const WildcardPattern& a, const WildcardPattern& b) { return a.getLength() > b.getLength(); });

    std::vector<lube::Id> columns;
    auto* registry = lube::IdRegistry::getInstance();

    for (const auto& name : names)
        if (const auto id = registry != nullptr ? registry->getId (name) : lube::Id(); id.isValid())
            columns.push_back (id);

    keepTextsOf (rows);
    makeTexts (*rows, columns);
    std::vector<const ColumnTexts*> searched;

    for (const auto column : columns)
        searched.push_back (findTexts (column));

    core::Ref<FilteredRows> filtered (new FilteredRows (rows));

    keepRowsThat (*rows, *filtered, [&] (const Row&, int position)
    {
        const auto p = static_cast<std::size_t> (position);

        for (const auto& pattern : patterns)
        {
            bool found = false;

            for (std::size_t c = 0; c < searched.size() && ! found; ++c)
            {
                const auto& column = *searched[c];
                const auto start = column.starts[p];
                found = pattern.matchesLowered (column.chars.data() + start, column.starts[p + 1] - start);
            }

            if (! found)
                return false;
        }

        return true;
    });

    rowsOutput.setValue (filtered);
}

} // namespace stuff
