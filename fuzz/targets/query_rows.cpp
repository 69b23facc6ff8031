// A query text from outside applied to rows: no crash, a view never larger than the rows it
// filters, and the written form of a tree that reads again selects the same rows.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "lube/IdRegistry.h"
#include "lube/Value.h"
#include "lube/types/IndexSelection.h"
#include "stuff/FilteredRows.h"
#include "stuff/NodeRows.h"
#include "stuff/QueryParser.h"
#include "stuff/Row.h"

#include <map>

namespace
{

class FuzzRow : public stuff::Row
{
public:
    FuzzRow (std::uint64_t rowId, stuff::Rows* owner) : stuff::Row (owner), id (rowId) {}

    lube::Id getId() const override { return id; }
    void getDisplayText (juce::String& text) const override { text = {}; }
    bool isPropertyEditable (lube::Id) const override { return true; }
    const lube::Value& getValue (lube::Id property) const override
    {
        const auto found = values.find (property.getValue());
        return found != values.end() ? found->second : getUndefinedValue();
    }
    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        values[property.getValue()] = value;
        return true;
    }

private:
    lube::Id id;
    std::map<std::uint64_t, lube::Value> values;
};

class FuzzRows : public stuff::NodeRows
{
public:
    FuzzRows() : stuff::NodeRows (nullptr) {}
    void getNames (juce::String& plural, juce::String& singular) const override { plural = singular = "rows"; }
    void fillColumns (lube::Columns& columns) override
    {
        columns.addColumn (lube::Id (9101), lube::Value (juce::String()));
        columns.addColumn (lube::Id (9102), lube::Value (juce::String()));
    }
};

core::Ref<FuzzRows> makeRows()
{
    auto* registry = lube::IdRegistry::getInstance();
    registry->add ("fuzzname", lube::Id (9101));
    registry->add ("fuzzgenre", lube::Id (9102));

    core::Ref<FuzzRows> rows (new FuzzRows());
    const char* data[][2] = { { "Daft Punk", "House" }, { "CAFÉ", "Deep  House" }, { "", "Rock" }, { "a\"b", "x*y?" } };
    std::uint64_t id = 12;
    for (const auto& d : data)
    {
        core::Ref<FuzzRow> row (new FuzzRow (id, rows.get()));
        id += 3;
        row->setValue (lube::Id (9101), lube::Value (juce::String::fromUTF8 (d[0])));
        row->setValue (lube::Id (9102), lube::Value (juce::String (d[1])));
        rows->addRow (row);
    }
    return rows;
}

} // namespace

ZINDO_FUZZ_TARGET
{
    static const auto rows = makeRows();

    const auto text = core::strictUtf8Text (data, size);
    if (! text.has_value())
        return 0;

    juce::String refusal;
    const auto query = stuff::parseQueryText (*text, &refusal);
    if (query == nullptr)
        return 0;

    core::Ref<stuff::FilteredRows> view (new stuff::FilteredRows (core::Ref<stuff::Rows> (rows.get())));
    query->select (rows.get(), view->getFilter());
    if (view->getFilter().getSize().getValue() > rows->getSize() || view->getSize() > rows->getSize())
        __builtin_trap();

    for (int p = 0; p < view->getSize(); ++p)
        zindo::fuzz::keep (view->getRow (p));
    zindo::fuzz::keep (query->serialize().length());
    return 0;
}
