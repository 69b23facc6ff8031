#pragma once

#include "stuff/ColumnKinds.h"
#include "stuff/ColumnNavigation.h"
#include "stuff/ValueSelectors.h"

#include "babylon/Localisation.h"
#include "lube/ColumnsView.h"
#include "lube/Value.h"
#include "lube/ValuePorts.h"
#include "lube/ValuesListBoxModel.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace stuff
{

class ColumnNavigationBrowser;

/** The header above one list of the column navigation: its title names the column and the
    state of the list's selection ("Any Genre (12)", "Genre: House", "Multiple Genres (3)").
    Its mouse events go to the browser, which drags and paints the headers. Message thread
    only. */
class ColumnNavigationHeader : public juce::Component,
                               public pipes::ComponentPortHolder,
                               public babylon::LocalisationListener
{
public:
    explicit ColumnNavigationHeader (ColumnNavigationBrowser& owner);
    ~ColumnNavigationHeader() override;

    juce::String getName() const override { return "ColumnNavigationHeader"; }

    /** Takes the title when it differs, and repaints. */
    void setTitle (const juce::String& text);
    /** The "Visible Properties" menu of this header's place. */
    void showVisiblePropertiesMenu();
    /** Recomputes the title from the ports. */
    void updateTitle();

    /** The value shown after the title, while exactly one is selected. */
    const lube::Value& getSelectedValue() const noexcept { return selectedValue; }
    bool hasSelectedValue() const noexcept { return selectedValueDefined; }

    pipes::Input<ColumnsViewPort> columnsPort;
    pipes::Input<lube::ValuesPort> valuesPort;
    pipes::Input<pipes::SelectionPort> selectionPort;
    pipes::Input<pipes::StringPort> propertyPort;
    pipes::Input<pipes::StringPort> titlePort;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void languageChanged (babylon::Localisation*) override { updateTitle(); }

protected:
    void portsChanged() override { updateTitle(); }

private:
    ColumnNavigationBrowser* browser;
    lube::Value selectedValue;
    bool selectedValueDefined = false;
};

/** A snapshot of a dragged header, drawn at 80 % opacity above everything. */
class DragOverlayComp : public juce::Component
{
public:
    explicit DragOverlayComp (juce::Image snapshot);
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
};

/** The column navigation above a track list: side-by-side lists of the distinct values of the
    navigation columns, each narrowing the rows that reach the lists to its right and the table.
    The stages are a stuff::ColumnNavigationPipeline's; the browser builds one header and one
    list per stage and wires them. The columns (order, labels, visibility) come from a columns
    view of NavigatorColumns on columnsPort; a reorder or a property change is reported to the
    column listeners.

    Message thread only; the ports are processed while the browser is showing. Not copyable. */
class ColumnNavigationBrowser : public juce::Component,
                                public pipes::ComponentPortHolder,
                                public lube::ColumnsViewNotifier
{
public:
    /** Shows a menu at the mouse and answers the chosen id, 0 when dismissed. */
    using MenuRunner = std::function<int (juce::PopupMenu& menu)>;

    static constexpr int defaultItemId = static_cast<int> (0xFFABFFCD);
    static constexpr int headerHeight = 25;

    ColumnNavigationBrowser();
    ~ColumnNavigationBrowser() override;

    juce::String getName() const override { return "ColumnNavigationBrowser"; }

    /** Rebuilds the headers and lists for the pipeline's stages (none without a pipeline). */
    void setPipeline (ColumnNavigationPipeline* pipeline);
    ColumnNavigationPipeline* getPipeline() const noexcept { return pipeline; }

    /** The lists' row height; ignored while no pipeline is set. */
    void setRowHeight (int height);
    int getRowHeight() const noexcept { return rowHeight; }

    int getNumColumns() const noexcept { return static_cast<int> (lists.size()); }
    VerticalValueSelector* getList (int index) const { return lists[static_cast<std::size_t> (index)].get(); }
    ColumnNavigationHeader* getHeader (int index) const { return headers[static_cast<std::size_t> (index)].get(); }
    int indexOfHeader (const ColumnNavigationHeader* header) const;

    /** Replaces the modal menu (tests answer the choices themselves); null restores it. */
    void setMenuRunner (MenuRunner runner) { menuRunner = std::move (runner); }
    int runMenu (juce::PopupMenu& menu);

    pipes::Input<ColumnsViewPort> columnsPort;

    virtual void headerMouseDown (ColumnNavigationHeader* header, const juce::MouseEvent& e);
    virtual void headerMouseDrag (ColumnNavigationHeader* header, const juce::MouseEvent& e);
    virtual void headerMouseUp (ColumnNavigationHeader* header, const juce::MouseEvent& e);
    virtual void headerMouseMove (ColumnNavigationHeader* header, const juce::MouseEvent& e);
    virtual void headerMouseEnter (ColumnNavigationHeader* header, const juce::MouseEvent& e);
    virtual void headerMouseExit (ColumnNavigationHeader* header, const juce::MouseEvent& e);

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    void portsChanged() override;

private:
    void clear();
    void relayout();
    void startDrag (ColumnNavigationHeader* header);
    void endDrag (int target);
    bool isDragging() const noexcept { return dragSource >= 0; }

    ColumnNavigationHeader* hoveredHeader = nullptr;
    std::unique_ptr<DragOverlayComp> dragOverlay;
    int dragTarget = -1;
    int dragSource = -1;
    int mouseDownX = 0;
    bool headerButtonDown = false;
    int rowHeight = 14;
    vice::HorizontalLayoutManager listsLayout;
    vice::HorizontalLayoutManager headersLayout;
    std::vector<std::unique_ptr<VerticalValueSelector>> lists;
    std::vector<std::unique_ptr<ColumnNavigationHeader>> headers;
    std::vector<std::unique_ptr<lube::ValuesListBoxModel>> models;
    ColumnNavigationPipeline* pipeline = nullptr;
    juce::TableHeaderComponent paintingHeader;
    MenuRunner menuRunner;

    JUCE_DECLARE_NON_COPYABLE (ColumnNavigationBrowser)
};

} // namespace stuff
