#pragma once

#include "stuff/NodeListener.h"
#include "stuff/RowListener.h"
#include "stuff/RowsFilters.h"
#include "stuff/RowsListener.h"
#include "stuff/SpotlightFilter.h"
#include "stuff/TitleBars.h"

#include "babylon/Localisation.h"
#include "core/Ref.h"
#include "lube/Box.h"
#include "lube/custom_components/CustomSurface.h"
#include "pipes/Input.h"
#include "pipes/PortHolder.h"
#include "pipes/Ports.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace stuff
{

class Node;
class Row;
class Spotlight;

/** Hears the property changes of every row of a set of rows, holding each row while it
    listens. Message thread only. */
class MultipleRowListener : public RowListener
{
public:
    ~MultipleRowListener() override { stopListening(); }

    /** Listens to every row of the rows (none for null), after letting go of the former ones. */
    void listenTo (Rows* rows);
    void stopListening();

    int getNumListenedRows() const noexcept { return static_cast<int> (rows.size()); }

private:
    std::vector<core::Ref<Row>> rows;
};

/** The dark bar of a filters editor: its title at the left, the navigation toggle and the
    spotlight at the right, the application title centred when there is room. */
class FiltersEditorToolBar : public lube::CustomSurface<juce::Component>
{
public:
    static constexpr juce::uint32 backgroundColour = 0xFF2C2C2B;

    explicit FiltersEditorToolBar (juce::Button::Listener& buttonListener);
    ~FiltersEditorToolBar() override;

    void setSpotlight (juce::Component* component);
    void setTitle (juce::Component* component);
    void setApplicationTitle (ApplicationTitle* component);

    /** The navigation button's toggle state. */
    bool isExpanded() const;
    juce::Button& getNavigationButton() const noexcept { return *navigationButton; }

    void resized() override;
    void paint (juce::Graphics& g, const lube::Style&) override;

private:
    juce::Component* spotlight = nullptr;
    juce::Component* title = nullptr;
    ApplicationTitle* applicationTitle = nullptr;
    std::unique_ptr<juce::Button> navigationButton;
    juce::Button::Listener& listener;
};

/** The filters bar above a rows table: a 25-pixel tool bar with the node's title and row
    count, the navigation toggle and the spotlight, and below it a 150-pixel filter panel that
    the toggle shows.

    The node's rows arrive on rowsPort. They pass through the spotlight filter (fed by the
    spotlight), the sort filter (driven by the table header's sort order, as a header listener)
    and the reducer into outputRowsPort, which the rows table follows; thirdRowsPort carries the
    node's rows unfiltered (the selection manager's source of the manual order). The filters are
    run again when the rows' membership changes (deferred while the editor has no parent), when
    a row changes a property that the spotlight searches or the sort sorts by (except "status",
    which never re-sorts), and when the header's sort order changes.

    Message thread only. Not copyable. */
class FiltersEditor : public lube::CustomSurface<juce::Component>,
                      public pipes::PortHolder,
                      public juce::Button::Listener,
                      public RowsListener,
                      public MultipleRowListener,
                      public juce::ChangeBroadcaster,
                      public juce::TableHeaderComponent::Listener
{
public:
    static constexpr int toolBarHeight = 25;
    static constexpr int panelHeight = 150;

    /** The node's name, its repository's icon and the row count. */
    class Title : public juce::Component,
                  public pipes::PortHolder,
                  public babylon::LocalisationListener,
                  public NodeListener
    {
    public:
        Title();
        ~Title() override;

        juce::String getName() const override { return {}; }

        pipes::Input<RowsPort> rowsPort;
        pipes::Input<pipes::StringPort> countPort;

        /** "<name> (<count> <noun>)": the name translated unless the user gave it, the noun
            singular for one row. */
        void updateText();
        void setNodeName (const juce::String& newName) { name = newName; }

        void nodeRenamed (Node*, const juce::String& newName) override;
        void languageChanged (babylon::Localisation*) override { updateText(); }
        void resized() override;

        juce::Label& getLabel() noexcept { return label; }
        juce::Button* getIcon() const noexcept { return icon.get(); }

    protected:
        void portsChanged() override;

    private:
        void stopListeningToNode();

        std::unique_ptr<juce::Button> icon;
        juce::Label label;
        juce::String name;
        core::Ref<Node> node;
    };

    FiltersEditor();
    ~FiltersEditor() override;

    juce::String getName() const override { return "FiltersEditor"; }

    /** The node's rows, the rows the table shows, and the node's rows for the selection. */
    pipes::Input<RowsPort> rowsPort;
    pipes::Input<RowsPort> outputRowsPort;
    pipes::Input<RowsPort> thirdRowsPort;

    void rowsChanged (Rows*) override;
    void rowsRemoved (Rows*, const lube::IdSelection&) override {}
    void rowPropertyChanged (Row* row, lube::Id property, const lube::Value&) override { rowValueChanged (row, property); }
    void rowValueChanged (Row* row, lube::Id property);

    void tableSortOrderChanged (juce::TableHeaderComponent* header) override;
    void tableColumnsChanged (juce::TableHeaderComponent*) override {}
    void tableColumnsResized (juce::TableHeaderComponent*) override {}

    void buttonClicked (juce::Button* button) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;

    Spotlight& getSpotlight() const noexcept { return *spotlight; }
    Title& getTitle() const noexcept { return *title; }
    FiltersEditorToolBar& getToolBar() noexcept { return toolBar; }
    lube::LayoutBox& getFilterPanel() noexcept { return filterPanel; }
    SpotlightFilter& getSpotlightFilter() noexcept { return spotlightFilter; }
    RowsSortByColumnsFilter& getSortFilter() noexcept { return sortFilter; }
    int getSortColumnId() const noexcept { return sortColumnId; }
    bool isInvalidationPending() const noexcept { return invalidationPending; }

    /** Port holder and async updater share one callback. */
    void handleAsyncUpdate() override { pipes::PortHolder::handleAsyncUpdate(); }

protected:
    void portsChanged() override;

private:
    void stopListeningToRows();

    core::Ref<Rows> listenedRows;
    NodeRows* listenedRoot = nullptr;
    SpotlightFilter spotlightFilter;
    RowsCountFilter countFilter;
    RowsSortByColumnsFilter sortFilter;
    FilteredRowsReducer reducer;
    lube::LayoutBox filterPanel;
    FiltersEditorToolBar toolBar { *this };
    std::unique_ptr<Title> title;
    std::unique_ptr<Spotlight> spotlight;
    std::unique_ptr<ApplicationTitle> applicationTitle;
    int sortColumnId = 0;
    bool invalidationPending = false;
    bool attached = false;

    JUCE_DECLARE_NON_COPYABLE (FiltersEditor)
};

} // namespace stuff
