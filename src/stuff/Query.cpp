#include "stuff/Query.h"

#include "stuff/KeptTexts.h"
#include "stuff/NodeRows.h"
#include "stuff/QueryParser.h"
#include "stuff/Row.h"
#include "stuff/Rows.h"

#include "lube/IdRegistry.h"
#include "lube/TextSearch.h"
#include "lube/types/IdSelection.h"
#include "lube/types/IndexSelection.h"

#include <map>
#include <mutex>
#include <string>

namespace stuff
{

namespace
{
const juce::String& className (const char* name)
{
    // One text per class name, made on first use and kept.
    static std::map<std::string, juce::String> names;
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard (lock);
    auto [it, added] = names.try_emplace (name, juce::String (name));
    return it->second;
}
} // namespace

Query::~Query() = default;

void Query::select (Rows* rows, lube::IndexFilter& filter) const
{
    if (rows == nullptr)
        return;

    filter.setSize (lube::Index (rows->getSize()));

    if (checkValid())
        apply (rows, filter);
    else
        filter.removeAll();
}

juce::String Query::serialize() const
{
    juce::String text;

    if (checkValid())
        toText (text);

    return text;
}

//==============================================================================
const juce::String& AllQuery::getClassName() const { return className ("AllQuery"); }
void AllQuery::apply (Rows*, lube::IndexFilter& filter) const { filter.clear(); }

const juce::String& NoneQuery::getClassName() const { return className ("NoneQuery"); }
void NoneQuery::apply (Rows*, lube::IndexFilter& filter) const { filter.removeAll(); }

const juce::String& InvalidQuery::getClassName() const { return className ("InvalidQuery"); }

const Query& getInvalidQuery()
{
    static const InvalidQuery invalid;
    return invalid;
}

//==============================================================================
IdSelectionQuery::IdSelectionQuery (const lube::IdSelection& selection) : ids (std::make_unique<lube::IdSelection> (selection))
{
}

IdSelectionQuery::IdSelectionQuery (const IdSelectionQuery& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), Query (other),
      ids (std::make_unique<lube::IdSelection> (*other.ids))
{
}

IdSelectionQuery::~IdSelectionQuery() = default;

const juce::String& IdSelectionQuery::getClassName() const { return className ("IdSelectionQuery"); }

void IdSelectionQuery::apply (Rows* rows, lube::IndexFilter& filter) const
{
    // A root set answers from its ids alone, without reading each of its (maybe 100,000) rows.
    if (auto* root = rows->getRootRows(); root != nullptr && static_cast<Rows*> (root) == rows)
    {
        lube::IndexSelection kept;
        rows->getIndexes (*ids, kept);

        lube::IndexFilter matching { lube::Index (rows->getSize()) };
        matching.keepOnly (kept);
        filter.andWith (matching);
        return;
    }

    for (int p = 0; p < rows->getSize(); ++p)
    {
        const auto* row = rows->getRow (p);

        if (row == nullptr || ! ids->contains (row->getId()))
            filter.remove (lube::Index (p));
    }
}

void IdSelectionQuery::toText (juce::String& text) const { text = "@ in " + ids->serialize(); }

//==============================================================================
IndexSelectionQuery::IndexSelectionQuery (const lube::IndexSelection& selection)
    : positions (std::make_unique<lube::IndexSelection> (selection))
{
}

IndexSelectionQuery::IndexSelectionQuery (const IndexSelectionQuery& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), Query (other),
      positions (std::make_unique<lube::IndexSelection> (*other.positions))
{
}

IndexSelectionQuery::~IndexSelectionQuery() = default;

const juce::String& IndexSelectionQuery::getClassName() const { return className ("IndexSelectionQuery"); }

void IndexSelectionQuery::apply (Rows* rows, lube::IndexFilter& filter) const
{
    // The size comes from outside text: a view is never made larger than the rows it shows, so
    // that positions beyond them are neither held nor walked.
    const auto size = positions->getSize().getValue();
    const auto bound = rows != nullptr ? std::min<std::int64_t> (size, rows->getSize()) : size;

    if (bound == size)
    {
        filter.setSize (positions->getSize());
        filter.keepOnly (*positions);
        return;
    }

    lube::IndexSelection bounded (*positions);
    bounded.setSize (lube::Index (bound));
    filter.setSize (lube::Index (bound));
    filter.keepOnly (bounded);
}

void IndexSelectionQuery::toText (juce::String& text) const { text = "# in " + positions->serialize(); }

//==============================================================================
namespace ComposedQuery
{

BinaryOperator::BinaryOperator (std::unique_ptr<Query> leftOperand, char operatorCharacter, std::unique_ptr<Query> rightOperand)
    : character (operatorCharacter), left (std::move (leftOperand)), right (std::move (rightOperand))
{
}

BinaryOperator::BinaryOperator (const BinaryOperator& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), Operator (other), character (other.character),
      left (other.left != nullptr ? other.left->clone() : nullptr), right (other.right != nullptr ? other.right->clone() : nullptr)
{
}

BinaryOperator::~BinaryOperator() = default;

void BinaryOperator::toText (juce::String& text) const
{
    text = "(" + (left != nullptr ? left->serialize() : juce::String()) + juce::String::charToString (character)
           + (right != nullptr ? right->serialize() : juce::String()) + ")";
}

lube::IndexFilter BinaryOperator::selectBoth (Rows* rows, lube::IndexFilter& filter) const
{
    lube::IndexFilter copy (filter);
    (left != nullptr ? *left : getInvalidQuery()).select (rows, filter);
    (right != nullptr ? *right : getInvalidQuery()).select (rows, copy);
    return copy;
}

AndOperator::AndOperator (std::unique_ptr<Query> l, std::unique_ptr<Query> r) : BinaryOperator (std::move (l), '&', std::move (r)) {}

const juce::String& AndOperator::getClassName() const { return className ("AndOperator"); }

void AndOperator::apply (Rows* rows, lube::IndexFilter& filter) const
{
    const auto other = selectBoth (rows, filter);
    filter.andWith (other);
}

OrOperator::OrOperator (std::unique_ptr<Query> l, std::unique_ptr<Query> r) : BinaryOperator (std::move (l), '|', std::move (r)) {}

const juce::String& OrOperator::getClassName() const { return className ("OrOperator"); }

void OrOperator::apply (Rows* rows, lube::IndexFilter& filter) const
{
    const auto other = selectBoth (rows, filter);
    filter.orWith (other);
}

//==============================================================================
NamedColumnsSelector::NamedColumnsSelector (const juce::StringArray& columnNames) : names (columnNames)
{
}

void NamedColumnsSelector::selectColumns (Rows& rows, lube::IndexSelection& out) const
{
    auto& columns = rows.getColumns();
    out.clear();
    out.setSize (lube::Index (columns.getColumnCount()));
    auto* registry = lube::IdRegistry::getInstance();

    for (int i = 0; i < columns.getColumnCount(); ++i)
        if (registry != nullptr && names.contains (registry->getName (columns.getIdAt (i)), false))
            out.select (lube::Index (i));
}

//==============================================================================
ColumnValuesQuery::ColumnValuesQuery (std::unique_ptr<ColumnsSelector> columnsSelector, std::unique_ptr<lube::ValueCriterion> valueCriterion)
    : selector (std::move (columnsSelector)), criterion (std::move (valueCriterion))
{
}

ColumnValuesQuery::ColumnValuesQuery (const ColumnValuesQuery& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), Query (other), selector (other.selector->clone()),
      criterion (other.criterion->clone())
{
}

ColumnValuesQuery::~ColumnValuesQuery() = default;

void ColumnValuesQuery::apply (Rows* rows, lube::IndexFilter& filter) const
{
    const auto n = rows->getSize();
    lube::IndexSelection columns;
    selector->selectColumns (*rows, columns);

    if (columns.getCount() == 0)
    {
        filter.removeAll();
        return;
    }

    const auto count = static_cast<int> (columns.getCount());

    for (int i = 0; i < n; ++i)
        if (! filter.isFiltered (lube::Index (i)) && ! matches (rows->getRow (i), columns, count))
            filter.remove (lube::Index (i));
}

void ColumnValuesQuery::toText (juce::String& text) const
{
    // The query language reads the flags of a text search as "_" for a case-sensitive search
    // and "-" for exact spacing (the search's own text form has them the other way round); the
    // criterion is written the query language's way so that it reads back.
    if (const auto* search = dynamic_cast<const lube::TextSearchValueCriterion*> (criterion.get()))
    {
        const auto& s = search->getSearch();
        text = selector->serialize() + lube::TextSearch::modeToken (s.getMode());

        if (s.isCaseSensitive())
            text << "_";
        if (s.hasExactSpacing())
            text << "-";

        text << s.getText().replace ("\\", "\\\\").replace ("\"", "\\\"").quoted();
        return;
    }

    text = selector->serialize() + criterion->serialize();
}

bool AnyColumnValuesQuery::matches (Row* row, const lube::IndexSelection& columns, int count) const
{
    if (row == nullptr)
        return false;

    for (int k = 0; k < count; ++k)
    {
        const auto position = static_cast<int> (columns.getSelected (lube::Index (k)).getValue());

        if (getCriterion().matches (row->getValue (row->getColumnId (position))))
            return true;
    }

    return false;
}

const juce::String& AnyColumnValuesQuery::getClassName() const { return className ("AnyColumnValuesQuery"); }

void AnyColumnValuesQuery::apply (Rows* rows, lube::IndexFilter& filter) const
{
    if (const auto* text = dynamic_cast<const lube::TextSearchValueCriterion*> (&getCriterion()))
        applyTextSearch (*rows, text->getSearch(), filter);
    else
        ColumnValuesQuery::apply (rows, filter);
}

void AnyColumnValuesQuery::applyTextSearch (Rows& rows, const lube::TextSearch& search, lube::IndexFilter& filter) const
{
    lube::IndexSelection selected;
    getSelector().selectColumns (rows, selected);

    if (selected.getCount() == 0)
    {
        filter.removeAll();
        return;
    }

    std::vector<lube::Id> columns;
    for (std::int64_t k = 0; k < selected.getCount(); ++k)
    {
        const auto position = selected.getSelected (lube::Index (k)).getValue();
        columns.push_back (rows.getColumns().getIdAt (static_cast<int> (position)));
    }

    // Spacing folded or not makes no difference to a search text without white space: the
    // texts the spotlight keeps serve it as they are.
    const auto& text = search.getText();
    KeptTexts::Folding folding;
    folding.ignoreCase = ! search.isCaseSensitive();
    folding.foldSpacing = ! search.hasExactSpacing() && KeptTexts::holdsWhiteSpace (text);

    std::vector<juce::juce_wchar> word;
    KeptTexts::fold (text, folding, word);
    const auto mode = search.getMode();
    const bool anyText = word.empty();

    auto* root = rows.getRootRows();
    const bool isRoot = root != nullptr && static_cast<Rows*> (root) == &rows;
    const auto texts = isRoot ? root->getKeptTexts() : core::Ref<KeptTexts> (new KeptTexts());
    const auto size = static_cast<std::size_t> (rows.getSize());
    std::vector<unsigned char> found (size, 0);

    texts->withColumns (rows, columns, folding, [&] (const std::vector<const KeptTexts::Column*>& kept)
    {
        // A search of no mode finds only what an empty search finds: everything searchable.
        if (! anyText && (mode < lube::TextSearch::equals || mode > lube::TextSearch::endsWith))
            return;
        for (const auto* column : kept)
            column->markRowsMatching (mode, word, found);
    });

    // The rows not found leave, in runs.
    lube::IndexFilter matching { lube::Index (static_cast<std::int64_t> (size)) };
    for (std::size_t p = 0; p < size;)
    {
        if (found[p] != 0)
        {
            ++p;
            continue;
        }
        const auto first = p;
        while (p < size && found[p] == 0)
            ++p;
        matching.removeRange (lube::Index (static_cast<std::int64_t> (first)),
                              lube::Index (static_cast<std::int64_t> (p - 1)));
    }
    filter.andWith (matching);
}

} // namespace ComposedQuery

//==============================================================================
std::unique_ptr<Query> makeAndOperator (std::unique_ptr<Query> left, std::unique_ptr<Query> right)
{
    return std::make_unique<ComposedQuery::AndOperator> (std::move (left), std::move (right));
}

std::unique_ptr<Query> makeOrOperator (std::unique_ptr<Query> left, std::unique_ptr<Query> right)
{
    return std::make_unique<ComposedQuery::OrOperator> (std::move (left), std::move (right));
}

std::unique_ptr<Query> makeColumnEqualsQuery (const juce::String& columnName, const lube::Value& value)
{
    return std::make_unique<ComposedQuery::AnyColumnValuesQuery> (
        std::make_unique<ComposedQuery::NamedColumnsSelector> (juce::StringArray (columnName)),
        std::make_unique<lube::EqualityValueCriterion> (value));
}

std::unique_ptr<Query> makeColumnTextSearchQuery (const juce::String& columnName, const lube::TextSearch& search)
{
    return std::make_unique<ComposedQuery::AnyColumnValuesQuery> (
        std::make_unique<ComposedQuery::NamedColumnsSelector> (juce::StringArray (columnName)),
        std::make_unique<lube::TextSearchValueCriterion> (search));
}

//==============================================================================
BuiltQuery::BuiltQuery() = default;

BuiltQuery::BuiltQuery (const BuiltQuery& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), Query (other),
      held (other.held != nullptr ? other.held->clone() : nullptr)
{
}

BuiltQuery::~BuiltQuery() = default;

void BuiltQuery::setQuery (std::unique_ptr<Query> query) { held = std::move (query); }

const juce::String& BuiltQuery::getClassName() const { return className ("BuiltQuery"); }

void BuiltQuery::apply (Rows* rows, lube::IndexFilter& filter) const
{
    if (held != nullptr)
        held->select (rows, filter);
}

void BuiltQuery::toText (juce::String& text) const { text = held != nullptr ? held->serialize() : juce::String(); }

//==============================================================================
ParsedQuery::ParsedQuery (const juce::String& text)
{
    setText (text);
}

ParsedQuery::ParsedQuery (const ParsedQuery& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), Query (other), source (other.source),
      built (other.built), refusal (other.refusal)
{
}

ParsedQuery::~ParsedQuery() = default;

void ParsedQuery::setText (const juce::String& text)
{
    if (text == source && parseCount > 0)
        return;

    source = text;
    refusal.clear();

    if (text.isEmpty())
    {
        built.clearQuery();
        return;
    }

    ++parseCount;
    built.setQuery (parseQueryText (text, &refusal));
}

const juce::String& ParsedQuery::getClassName() const { return className ("ParsedQuery"); }

void ParsedQuery::apply (Rows* rows, lube::IndexFilter& filter) const { built.select (rows, filter); }

} // namespace stuff
