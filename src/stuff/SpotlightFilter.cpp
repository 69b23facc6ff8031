#include "stuff/SpotlightFilter.h"

#include "stuff/KeepRows.h"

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

void SpotlightFilter::process()
{
    const auto names = columnNamesInput.getValue();
    const auto text = textInput.getValue().trim();
    const auto rows = rowsInput.getValue();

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

    core::Ref<FilteredRows> filtered (new FilteredRows (rows));

    // Each column's text of the row under test, lowered once for all the patterns.
    std::vector<std::vector<juce::juce_wchar>> texts (columns.size());
    std::vector<char> lowered (columns.size());

    keepRowsThat (*rows, *filtered, [&] (const Row& row)
    {
        std::fill (lowered.begin(), lowered.end(), char { 0 });

        for (const auto& pattern : patterns)
        {
            bool found = false;

            for (std::size_t c = 0; c < columns.size() && ! found; ++c)
            {
                if (lowered[c] == 0)
                {
                    WildcardPattern::lowerCase (row.getValue (columns[c]).toString(), texts[c]);
                    lowered[c] = 1;
                }

                found = pattern.matchesLowered (texts[c].data(), texts[c].size());
            }

            if (! found)
                return false;
        }

        return true;
    });

    rowsOutput.setValue (filtered);
}

} // namespace stuff
