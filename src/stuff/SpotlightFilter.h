#pragma once

#include "stuff/RowsFilters.h"
#include "stuff/RowsListener.h"
#include "stuff/WildcardPattern.h"

#include <atomic>
#include <vector>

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

    Each keystroke searches the same rows again, so the searched columns' texts are kept
    lowered, side by side, until other rows arrive or the rows' root set reports any change
    (members or a value); reading them again from the rows costs several cache misses per cell.

    Message thread only, apart from the root set's change notifications, which only mark the
    kept texts stale. */
class SpotlightFilter : public ConcreteRowsFilter, private RowsListener
{
public:
    SpotlightFilter();
    ~SpotlightFilter() override;

    juce::String getName() const override { return "SpotlightFilter"; }

    pipes::Input<pipes::BoolPort> enabledInput;
    pipes::Input<pipes::StringPort> textInput;
    pipes::Input<pipes::StringArrayPort> columnNamesInput;

    /** The words of a search text, without duplicates (ignoring case), in the order typed. */
    static juce::StringArray splitWords (const juce::String& text);

protected:
    void process() override;

private:
    /** One column's lowered texts: row p's are chars[starts[p]] to chars[starts[p + 1]]. */
    struct ColumnTexts
    {
        lube::Id column;
        std::vector<juce::juce_wchar> chars;
        std::vector<std::size_t> starts;
    };

    const ColumnTexts* findTexts (lube::Id column) const;
    /** Reads the texts of the columns not kept yet. */
    void makeTexts (Rows& rows, const std::vector<lube::Id>& columns);
    void keepTextsOf (const core::Ref<Rows>& rows);
    void dropTexts();

    void rowsChanged (Rows*) override { textsStale = true; }
    void rowsRemoved (Rows*, const lube::IdSelection&) override { textsStale = true; }
    void rowsAdded (Rows*, const lube::IdSelection&) override { textsStale = true; }
    void rowChanged (Rows*, Row*, const lube::Id&) override { textsStale = true; }

    core::Ref<Rows> textsRows;
    NodeRows* listenedTo = nullptr;
    std::vector<ColumnTexts> texts;
    std::atomic<bool> textsStale { false };
};

} // namespace stuff
