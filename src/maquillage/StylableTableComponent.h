#pragma once

#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/TextPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace maquillage
{

/** The "table" element: the items of the element's data source as rows, their properties as
    columns (by position; the titles are the first item's property names). Rows alternate
    white and black; cells are drawn by a text painter in the style of the "cellClass" param,
    and the header and row heights come from the "height" of the "headerClass" and
    "cellClass" styles. It keeps no copy: every paint reads the source again. Clicks pass
    through it. Message thread only. */
class StylableTableComponent : public juce::Component,
                               public ComponentAdditionalBehaviour,
                               public juce::TableListBoxModel
{
public:
    StylableTableComponent();
    ~StylableTableComponent() override;

    juce::String getElementName() const override { return "table"; }
    void configure (const StyleProperties& style, const juce::String& text, SkinSource* source,
                    GuiActionManager* host, const juce::XmlElement* element) override;

    /** Gives the cell style to the cell painter; the element's own style is not used. */
    void setStyle (const StyleProperties& style, SkinSource* source, bool repaint) override;

    /** Told by the table's source (the element's data source): when its item count differs from the number
        of columns the columns are made again from its first item (none when it is empty). */
    void contentChanged (DataSourceBase* source) override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;

    void resized() override;

    juce::TableListBox* getTableListBox() const noexcept { return table.get(); }

private:
    std::unique_ptr<juce::TableListBox> table;
    TextPainter cellPainter;
    StyleProperties headerStyle;
    StyleProperties cellStyle;
};

} // namespace maquillage
