// A stored column layout from the settings file: no crash, and a layout that reads writes a
// document that reads back to the same columns, flags and sort.
#include "FuzzTarget.h"

#include "core/OutsideText.h"
#include "lube/IdRegistry.h"
#include "stuff/ColumnKinds.h"
#include "stuff/ColumnTypes.h"

namespace
{
bool prepare()
{
    auto* registry = lube::IdRegistry::getInstance();
    registry->add ("name", lube::Id (2));
    registry->add ("artist", lube::Id (3));
    registry->add ("bpm", lube::Id (10));
    stuff::registerBrowsingTypes();
    return true;
}

juce::String shapeOf (const lube::ColumnsView& view)
{
    juce::String shape;
    shape << (int) view.getSortId().getValue() << (view.isSortForwards() ? "+" : "-");
    for (auto* column : view.getColumns())
    {
        shape << ";" << (int) column->getId().getValue() << "," << column->getClassName();
        if (auto* header = dynamic_cast<stuff::TableHeaderColumn*> (column))
            shape << "," << header->headerSize << (int) header->headerVisible << (int) header->headerResizable << (int) header->headerSortable;
    }
    return shape;
}
} // namespace

ZINDO_FUZZ_TARGET
{
    static const bool ready = prepare();
    zindo::fuzz::keep (ready);

    const auto text = core::strictUtf8Text (data, size);
    if (! text.has_value())
        return 0;

    const auto view = stuff::readColumnsViewDocument (*text);
    if (view == nullptr)
        return 0;

    const auto again = stuff::readColumnsViewDocument (stuff::writeColumnsViewDocument (*view));
    if (again == nullptr || shapeOf (*again) != shapeOf (*view))
        __builtin_trap();
    return 0;
}
