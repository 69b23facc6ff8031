#pragma once

#include "core/Ref.h"
#include "lube/ColumnsView.h"
#include "lube/ViewableColumn.h"
#include "pipes/ConnectionPort.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace stuff
{

/** The port family of columns views. */
using ColumnsViewPort = pipes::RefConnectionPort<core::Ref<lube::ColumnsView>>;

/** The column kinds of the browser views that stored column layouts name. Each adds its
    settings to the column's id and label and stores them as attributes of the column's element:
    flags as 1 or 0, read as set only when the number is exactly 1. Values; one thread at a
    time. */

/** A property the spotlight search may look in ("SpotlightColumn"). */
class SpotlightColumn : public lube::ViewableColumn
{
public:
    SpotlightColumn() = default;
    SpotlightColumn (lube::Id id, const juce::String& label, bool isActive) : lube::ViewableColumn (id, label), active (isActive) {}

    SpotlightColumn* clone() const override { return new SpotlightColumn (*this); }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    void fromXml (const juce::XmlElement& element) override;
    juce::String getClassName() const override { return "SpotlightColumn"; }

    /** The spotlight looks in this column's property. */
    bool active = false;
};

/** A column of a table header ("TableHeaderColumn"): its width, the text its header shows and
    whether it is shown, resizable and sortable. */
class TableHeaderColumn : public lube::ViewableColumn
{
public:
    TableHeaderColumn() = default;
    TableHeaderColumn (lube::Id id, const juce::String& label, int size, const juce::String& shownLabel, bool visible,
                       bool resizable = true, bool sortable = true)
        : lube::ViewableColumn (id, label), headerSize (size), headerLabel (shownLabel), headerVisible (visible),
          headerResizable (resizable), headerSortable (sortable)
    {
    }

    TableHeaderColumn* clone() const override { return new TableHeaderColumn (*this); }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    void fromXml (const juce::XmlElement& element) override;
    juce::String getClassName() const override { return "TableHeaderColumn"; }

    std::int32_t headerSize = 0;
    juce::String headerLabel;
    bool headerVisible = false;
    bool headerResizable = true;
    bool headerSortable = true;
};

/** A column the column navigation may offer ("NavigatorColumn"), with the texts of its list:
    the one shown when several values are chosen ("Multiple Genres") and the entry that chooses
    every value ("Any Genre"). */
class NavigatorColumn : public lube::ViewableColumn
{
public:
    NavigatorColumn() = default;
    NavigatorColumn (lube::Id id, const juce::String& label, const juce::String& multiple, const juce::String& all, bool isVisible)
        : lube::ViewableColumn (id, label), multipleLabel (multiple), allLabel (all), visible (isVisible)
    {
    }

    NavigatorColumn* clone() const override { return new NavigatorColumn (*this); }
    std::unique_ptr<juce::XmlElement> toXml() const override;
    void fromXml (const juce::XmlElement& element) override;
    juce::String getClassName() const override { return "NavigatorColumn"; }

    juce::String multipleLabel;
    juce::String allLabel;
    bool visible = false;
};

//==============================================================================
/** The stored text of a columns view: an XML document with its declaration, not on one line,
    lines wrapped at 60 characters. */
juce::String writeColumnsViewDocument (const lube::ColumnsView& view);

/** The view a stored text holds, its columns made by the program's column factory; null when
    the text is no XML document. The text comes from the settings file: it is read through the
    checked XML reader. */
core::Ref<lube::ColumnsView> readColumnsViewDocument (const juce::String& text);

//==============================================================================
/** Reads and changes the columns of a view by their ids (the first column with the id); an id
    of no column, or a column of another kind, answers false, 0 or the empty text and changes
    nothing. */
class ColumnsAccessor
{
public:
    explicit ColumnsAccessor (core::Ref<lube::ColumnsView> columnsView) : view (std::move (columnsView)) {}

    // Spotlight columns.
    int countActiveColumns() const;
    void activateAllColumns();
    void toggleColumnActive (lube::Id id);
    bool isColumnActive (lube::Id id) const;

    // Table header columns.
    int getHeaderSize (lube::Id id) const;
    void setHeaderSize (lube::Id id, int size);
    bool isHeaderResizable (lube::Id id) const;
    bool isHeaderSortable (lube::Id id) const;
    /** The translated header label; when it differs from the translated label, the header
        label followed by " (", the label and ")". */
    juce::String getColumnMenuText (lube::Id id) const;

    // Table header and navigator columns.
    bool isColumnVisible (lube::Id id) const;
    void setColumnVisible (lube::Id id, bool visible);
    /** A table header column's header label; a navigator column's all label. */
    juce::String getHeaderLabel (lube::Id id) const;
    juce::String getMultipleLabel (lube::Id id) const;

    /** Whether a's menu text orders before b's, by Unicode code points. */
    bool isMenuTextBefore (lube::Id a, lube::Id b) const;

    lube::ColumnsView* getView() const noexcept { return view.get(); }

private:
    template <class Kind>
    Kind* find (lube::Id id) const;

    core::Ref<lube::ColumnsView> view;
};

} // namespace stuff
