#include "maquillage/StylableTableComponent.h"

#include "maquillage/ElementKindSupport.h"
#include "maquillage/LayoutManager.h"

namespace maquillage
{

StylableTableComponent::StylableTableComponent() = default;

StylableTableComponent::~StylableTableComponent()
{
    if (table != nullptr)
        table->setModel (nullptr);
}

void StylableTableComponent::configure (const StyleProperties& style, const juce::String&, SkinSource* source,
                                        GuiActionManager*, const juce::XmlElement* element)
{
    auto* manager = currentLayoutManager();

    forEachParam (element, [this, manager] (const juce::String& name, const juce::String& value)
    {
        if (manager == nullptr)
            return;

        if (name == "headerClass")
            headerStyle = manager->resolveClassStyle (value);
        else if (name == "cellClass")
            cellStyle = manager->resolveClassStyle (value);
    });

    setStyle (style, source, false);

    if (table == nullptr)
    {
        table = std::make_unique<juce::TableListBox>();
        table->setHeaderHeight (headerStyle.height.get().number);
        table->setRowHeight (cellStyle.height.get().number);
        table->setModel (this);
        addAndMakeVisible (*table);
        resized();
    }
}

void StylableTableComponent::setStyle (const StyleProperties&, SkinSource*, bool repaintNow)
{
    cellPainter.setStyle (cellStyle);

    if (repaintNow)
        repaint();
}

void StylableTableComponent::contentChanged (DataSourceBase* source)
{
    if (table == nullptr || source == nullptr)
        return;

    auto& header = table->getHeader();

    if (source->getNumItems() != header.getNumColumns (false))
    {
        header.removeAllColumns();

        // An empty source has no first item to name columns after: it shows none.
        if (source->getNumItems() > 0)
        {
            const auto names = source->getItemProperties (0).getAllProperties().getAllKeys();
            const int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                            | juce::TableHeaderComponent::draggable | juce::TableHeaderComponent::appearsOnColumnMenu
                            | juce::TableHeaderComponent::sortable;

            for (int i = 0; i < names.size(); ++i)
                header.addColumn (names[i], i + 1, 100, 30, -1, flags);
        }
    }

    table->updateContent();
    table->repaint();
}

int StylableTableComponent::getNumRows()
{
    return getDataSource() != nullptr ? getDataSource()->getNumItems() : 0;
}

void StylableTableComponent::paintRowBackground (juce::Graphics& g, int row, int, int, bool)
{
    g.fillAll (row % 2 == 0 ? juce::Colours::white : juce::Colours::black);
}

void StylableTableComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    juce::String text;

    if (auto* source = getDataSource())
        text = source->getItemProperties (row).getAllProperties().getAllValues()[columnId - 1];

    cellPainter.setText (text);
    cellPainter.setSize (width, height);
    cellPainter.paint (g, true, true);
}

void StylableTableComponent::resized()
{
    if (table != nullptr)
        table->setBounds (getLocalBounds());
}

} // namespace maquillage
