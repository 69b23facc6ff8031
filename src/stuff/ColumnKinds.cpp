#include "stuff/ColumnKinds.h"

#include "core/OutsideXml.h"

namespace stuff
{

namespace
{
/** Written as 1 or 0; only exactly 1 reads as set. */
bool flagOf (const juce::XmlElement& element, const char* name, bool fallback)
{
    return core::intAttribute (element, name, fallback ? 1 : 0) == 1;
}
} // namespace

std::unique_ptr<juce::XmlElement> SpotlightColumn::toXml() const
{
    auto element = lube::ViewableColumn::toXml();
    element->setAttribute ("active", active ? 1 : 0);
    return element;
}

void SpotlightColumn::fromXml (const juce::XmlElement& element)
{
    lube::ViewableColumn::fromXml (element);
    active = flagOf (element, "active", false);
}

std::unique_ptr<juce::XmlElement> TableHeaderColumn::toXml() const
{
    auto element = lube::ViewableColumn::toXml();
    element->setAttribute ("headerSize", headerSize);
    element->setAttribute ("headerLabel", headerLabel);
    element->setAttribute ("headerVisible", headerVisible ? 1 : 0);
    element->setAttribute ("headerResizable", headerResizable ? 1 : 0);
    element->setAttribute ("headerSortable", headerSortable ? 1 : 0);
    return element;
}

void TableHeaderColumn::fromXml (const juce::XmlElement& element)
{
    lube::ViewableColumn::fromXml (element);
    headerSize = core::intAttribute (element, "headerSize", 0);
    headerLabel = element.getStringAttribute ("headerLabel");
    headerVisible = flagOf (element, "headerVisible", false);
    headerResizable = flagOf (element, "headerResizable", true);
    headerSortable = flagOf (element, "headerSortable", true);
}

std::unique_ptr<juce::XmlElement> NavigatorColumn::toXml() const
{
    auto element = lube::ViewableColumn::toXml();
    element->setAttribute ("multipleLabel", multipleLabel);
    element->setAttribute ("allLabel", allLabel);
    element->setAttribute ("visible", visible ? 1 : 0);
    return element;
}

void NavigatorColumn::fromXml (const juce::XmlElement& element)
{
    lube::ViewableColumn::fromXml (element);
    multipleLabel = element.getStringAttribute ("multipleLabel");
    allLabel = element.getStringAttribute ("allLabel");
    visible = flagOf (element, "visible", false);
}

//==============================================================================
juce::String writeColumnsViewDocument (const lube::ColumnsView& view)
{
    // JUCE's writer settings: the UTF-8 declaration, one element per line, wrapped at 60.
    return view.toXml()->toString();
}

core::Ref<lube::ColumnsView> readColumnsViewDocument (const juce::String& text)
{
    // A layout is a few kilobytes; the limit keeps a damaged settings file from costing much.
    core::XmlLimits limits;
    limits.maximumBytes = 4 * 1024 * 1024;
    limits.maximumDepth = 8;
    const auto reading = core::readXml (text, limits);

    if (! reading)
        return {};

    core::Ref<lube::ColumnsView> view (new lube::ColumnsView());
    view->fromXml (*reading.root, *lube::ViewableColumnFactory::getInstance());
    return view;
}

//==============================================================================
template <class Kind>
Kind* ColumnsAccessor::find (lube::Id id) const
{
    if (view == nullptr)
        return nullptr;

    const auto index = view->indexOfColumn (id);
    return index >= 0 ? dynamic_cast<Kind*> (view->getColumns()[static_cast<std::size_t> (index)]) : nullptr;
}

int ColumnsAccessor::countActiveColumns() const
{
    int count = 0;

    if (view != nullptr)
        for (auto* column : view->getColumns())
            if (auto* spotlight = dynamic_cast<SpotlightColumn*> (column); spotlight != nullptr && spotlight->active)
                ++count;

    return count;
}

void ColumnsAccessor::activateAllColumns()
{
    if (view != nullptr)
        for (auto* column : view->getColumns())
            if (auto* spotlight = dynamic_cast<SpotlightColumn*> (column))
                spotlight->active = true;
}

void ColumnsAccessor::toggleColumnActive (lube::Id id)
{
    if (auto* column = find<SpotlightColumn> (id))
        column->active = ! column->active;
}

bool ColumnsAccessor::isColumnActive (lube::Id id) const
{
    const auto* column = find<SpotlightColumn> (id);
    return column != nullptr && column->active;
}

int ColumnsAccessor::getHeaderSize (lube::Id id) const
{
    const auto* column = find<TableHeaderColumn> (id);
    return column != nullptr ? column->headerSize : 0;
}

void ColumnsAccessor::setHeaderSize (lube::Id id, int size)
{
    if (auto* column = find<TableHeaderColumn> (id))
        column->headerSize = size;
}

bool ColumnsAccessor::isHeaderResizable (lube::Id id) const
{
    const auto* column = find<TableHeaderColumn> (id);
    return column != nullptr && column->headerResizable;
}

bool ColumnsAccessor::isHeaderSortable (lube::Id id) const
{
    const auto* column = find<TableHeaderColumn> (id);
    return column != nullptr && column->headerSortable;
}

juce::String ColumnsAccessor::getColumnMenuText (lube::Id id) const
{
    const auto* column = find<TableHeaderColumn> (id);

    if (column == nullptr)
        return {};

    const auto header = juce::translate (column->headerLabel);
    const auto label = juce::translate (column->getLabel());
    return header == label ? header : header + " (" + label + ")";
}

bool ColumnsAccessor::isColumnVisible (lube::Id id) const
{
    if (const auto* header = find<TableHeaderColumn> (id))
        return header->headerVisible;

    const auto* navigator = find<NavigatorColumn> (id);
    return navigator != nullptr && navigator->visible;
}

void ColumnsAccessor::setColumnVisible (lube::Id id, bool visible)
{
    if (auto* header = find<TableHeaderColumn> (id))
        header->headerVisible = visible;
    else if (auto* navigator = find<NavigatorColumn> (id))
        navigator->visible = visible;
}

juce::String ColumnsAccessor::getHeaderLabel (lube::Id id) const
{
    if (const auto* header = find<TableHeaderColumn> (id))
        return header->headerLabel;

    const auto* navigator = find<NavigatorColumn> (id);
    return navigator != nullptr ? navigator->allLabel : juce::String();
}

juce::String ColumnsAccessor::getMultipleLabel (lube::Id id) const
{
    const auto* navigator = find<NavigatorColumn> (id);
    return navigator != nullptr ? navigator->multipleLabel : juce::String();
}

bool ColumnsAccessor::isMenuTextBefore (lube::Id a, lube::Id b) const
{
    // juce::String::compare orders by code point.
    return getColumnMenuText (a).compare (getColumnMenuText (b)) < 0;
}

} // namespace stuff
