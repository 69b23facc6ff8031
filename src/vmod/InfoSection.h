#pragma once

#include "babylon/LocalisedLabel.h"
#include "core/Ref.h"
#include "lube/AnyValueViewer.h"
#include "lube/Id.h"
#include "lube/ValuePortWidgets.h"
#include "lube/custom_components/CustomSurface.h"
#include "pipes/Filter.h"
#include "pipes/Input.h"
#include "stuff/ColumnValues.h"
#include "stuff/Rows.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsListener.h"
#include "vice/LayoutManager.h"

#include <map>
#include <memory>
#include <vector>

namespace vmod
{

class BatchValuePortEditor;
class BatchValuePortViewer;
class InfoSectionCommandRack;
class ValuesPortRepresentativesViewer;

/** The base of the information pane's sections: a component that shows or edits properties of
    the rows (tracks) it is given. It holds the rows on one port that every reader, extractor and
    writer of the section follows, listens to the value changes of the rows' root set, and builds
    the section's widgets, each wired to the rows and added as a visible child (and owned by the
    section); the concrete section places them.

    Sections are made once and fed new rows for every selection; setRows (none) detaches one.
    Message thread only; row changes that arrive on another thread (a writer's progress-window
    thread) are handed to the message thread. Not copyable. */
class InfoSection : public lube::CustomSurface<juce::Component>,
                    public stuff::RowsListener
{
public:
    using ValueViewer = lube::ValuePortViewer<lube::AnyValueViewer>;
    using ValueEditor = lube::ValuePortEditor<lube::AnyValueEditor>;

    InfoSection();
    ~InfoSection() override;

    /** The key under which the pane keeps the open state ("summary", "details", ...). */
    virtual juce::String sectionId() const = 0;
    /** The translated header text. */
    virtual juce::String sectionTitle() const = 0;
    /** A command rack's button was clicked; nothing here. */
    virtual int performCommand (int commandNumber);
    /** New rows arrived through setRows, before the readers see them; nothing here. */
    virtual void rowsChanged (const core::Ref<stuff::Rows>& rows);

    /** Stops listening to the old rows, listens to the new ones' root set (rowsChanged is
        called), then hands the rows (none included) to every reader and writer. */
    void setRows (const core::Ref<stuff::Rows>& rows);
    core::Ref<stuff::Rows> getRows();

    /** The root rows listened to, or null. */
    stuff::NodeRows* getWatchedRows() const noexcept { return watchedRows.get(); }

    /** The reader or extractor registered for the property, or null. */
    pipes::Filter* getReader (lube::Id property) const;
    stuff::RowsColumnValueWriter* getWriter (lube::Id property) const;

    /** The section's background (a gradient, a line along the bottom), then its separators. */
    void paint (juce::Graphics& g) override;

    /** The separator lines as painted now: one per listed spacer, in the order they are drawn,
        each one pixel high and three quarters of its spacer's width. */
    std::vector<juce::Rectangle<float>> getSeparatorLines() const;

    /** The fixed heights of every section's title and value rows. */
    static constexpr int titleHeight = 18;
    static constexpr int rowHeight = 18;
    /** The component property of a batch editor that holds the column its writer stores into. */
    static constexpr const char* columnProperty = "column";

    // RowsListener
    void rowsChanged (stuff::Rows*) override {}
    void rowsRemoved (stuff::Rows*, const lube::IdSelection&) override {}
    void rowChanged (stuff::Rows* rows, stuff::Row* row, const lube::Id& property) override;

    /** The current rows; every reader, extractor and writer follows it. */
    pipes::Input<stuff::RowsPort> rowsPort;

protected:
    babylon::LocalisedLabel* addLabel (const juce::String& text);
    InfoSectionCommandRack* addCommandRack();
    ValueViewer* addViewer (lube::Id property);
    ValueEditor* addEditor (lube::Id property);
    BatchValuePortEditor* addBatchEditor (lube::Id property);
    BatchValuePortViewer* addBatchViewer (lube::Id property, const juce::String& pluralText, const juce::String& emptyText);
    ValuesPortRepresentativesViewer* addRepresentativesViewer (lube::Id property, int number);
    BatchValuePortEditor* addBatchRepresentativesEditor (lube::Id property, int number);
    BatchValuePortEditor* addBatchArtworkEditor();

    /** Lines are drawn under (or, atTop, along the top of) the layout's spacers of these ids, in
        ascending order; groups are drawn in the order they were added. */
    void addSeparators (const vice::LayoutManager& layout, std::vector<int> spacerIds, bool atTop);
    /** The look's colour of the id, or the fallback when the look does not set it. */
    juce::Colour colourOf (int colourId, juce::Colour fallback) const;

    /** The fill of one separator line; the information look's line colours by default. */
    virtual juce::ColourGradient getSeparatorFill (const juce::Rectangle<float>& line) const;

    /** The apply command: for each batch editor in order, when its view is modified, raises
        its apply switch and has its writer store the value into every row at once, so that the
        fields are written one after another, each with its own progress window. */
    void applyBatchEditors (const std::vector<BatchValuePortEditor*>& applyList);

    /** Invalidates every reader of the section, in ascending property id: the controls read the
        rows again and drop their modifications. */
    void refreshAll();

    /** A title label with the title height, then a 1-pixel spacer with the id. */
    void addTitleRow (vice::LayoutManager& layout, const juce::String& title, int spacerId);
    /** A title row, then a batch viewer of the property one row high below it: the viewer. */
    BatchValuePortViewer* addBatchViewerRow (vice::LayoutManager& layout, const juce::String& title, int spacerId,
                                             lube::Id property, const juce::String& pluralText, const juce::String& emptyText);
    /** A titles row and a controls row side by side, the titles as wide as the controls below
        them (a width of -1 is flexible); with gaps, 5-pixel spacers between the items. */
    void addCombinedRow (vice::LayoutManager& layout, const juce::StringArray& titles, int spacerId,
                         const std::vector<juce::Component*>& controls, const std::vector<int>& widths, bool gaps,
                         int controlsHeight = rowHeight);
    /** The rack's spacer (id 287, 10 pixels) and the rack (20 pixels). */
    static void addRackRow (vice::LayoutManager& layout, juce::Component* rack);
    /** Sets the size to the layout's preferred size, the height increased by extraHeight. */
    void sizeToLayout (const vice::LayoutManager& layout, int extraHeight = 0);

    /** The row of a property in the rows' root set changed: refreshes its reader. */
    virtual void refreshProperty (lube::Id property);

    /** Builds the widgets of an editor over the rows a port carries (the section's rows, or the
        album rows of an album section), storing the reader in readersMap. */
    ValueEditor* makeEditor (stuff::RowsPort& source, lube::Id property, std::map<lube::Id, core::Ref<pipes::Filter>>& readersMap);
    BatchValuePortEditor* makeBatchEditor (stuff::RowsPort& source, lube::Id property, std::map<lube::Id, core::Ref<pipes::Filter>>& readersMap);
    BatchValuePortEditor* makeBatchArtworkEditor (stuff::RowsPort& source, std::map<lube::Id, core::Ref<pipes::Filter>>& readersMap);

    core::Ref<stuff::ColumnValuesExtractor> makeExtractor (stuff::RowsPort& source, lube::Id property, bool enabled, bool skipEmpty, bool unique);
    core::Ref<stuff::RowsColumnValueWriter> makeWriter (stuff::RowsPort& source, lube::Id property);

    /** Takes ownership of the widget and adds it as a visible child. */
    template <class C>
    C* own (C* widget)
    {
        owned.push_back (std::unique_ptr<juce::Component> (widget));
        addAndMakeVisible (widget);
        return widget;
    }

    std::map<lube::Id, core::Ref<pipes::Filter>> readers;
    std::map<lube::Id, core::Ref<stuff::RowsColumnValueWriter>> writers;
    /** Editors whose writers write at once; their last edit is dropped when other rows arrive,
        so that it never lands in the new ones. */
    std::vector<ValueEditor*> directEditors;
    /** The writer each batch editor's apply switch releases. */
    std::map<BatchValuePortEditor*, core::Ref<stuff::RowsColumnValueWriter>> batchWriters;

private:
    struct SeparatorGroup
    {
        const vice::LayoutManager* layout;
        std::vector<int> ids;
        bool atTop;
    };

    core::Ref<stuff::NodeRows> watchedRows;
    std::vector<SeparatorGroup> separators;
    std::vector<std::unique_ptr<juce::Component>> owned;

    JUCE_DECLARE_NON_COPYABLE (InfoSection)
};

/** The property's column: the name registered for its id. */
juce::String columnNameOf (lube::Id property);

} // namespace vmod
