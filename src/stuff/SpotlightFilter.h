#pragma once

#include "stuff/KeptTexts.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsListener.h"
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

    Each keystroke searches the same rows again, so the searched columns' texts are kept folded
    (KeptTexts): a root set's own, which the query language's searches share, or, over a view,
    the filter's own, which follow the changes its root set reports.

    Message thread only, apart from the root set's change notifications, which only note what
    the kept texts read again. */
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
    void keepTextsOf (const core::Ref<Rows>& rows);
    void dropTexts();

    void rowsChanged (Rows*) override { texts->everythingChanged(); }
    void rowsRemoved (Rows*, const lube::IdSelection&) override { texts->membersChanged(); }
    void rowsAdded (Rows*, const lube::IdSelection&) override { texts->membersChanged(); }
    /** A changed value: only that row's text is read again at the next search. */
    void rowChanged (Rows*, Row* row, const lube::Id& property) override;

    core::Ref<Rows> textsRows;
    NodeRows* listenedTo = nullptr;
    core::Ref<KeptTexts> texts;
};

} // namespace stuff
