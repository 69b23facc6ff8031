#pragma once

#include "stuff/RowsFilters.h"
#include "stuff/WildcardPattern.h"

namespace stuff
{

/** The search field of a browser view: keeps the rows in which every word of the text is found
    in at least one of the named columns (AND over words, OR over columns). A word is found when
    the column's text (lube::Value::toString) matches "*" + word + "*" as a wildcard, ignoring
    case; "*" and "?" inside a word are wildcards. Words are separated by white space, a
    double-quoted part is one word (quotes included), and a word given twice in any case counts
    once.

    Empty text, no column, no rows or disabled: the input passes through. The output is a
    filtered view over the input that keeps the passing rows' ids in input order.

    Message thread only. */
class SpotlightFilter : public ConcreteRowsFilter
{
public:
    SpotlightFilter();

    juce::String getName() const override { return "SpotlightFilter"; }

    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<pipes::StringPort> textInput;
    pipes::Input<pipes::StringArrayPort> columnNamesInput;

    /** The words of a search text, without duplicates (ignoring case), in the order typed. */
    static juce::StringArray splitWords (const juce::String& text);

protected:
    void process() override;
};

} // namespace stuff
