#pragma once

#include "stuff/HeaderColumnsModel.h"

#include "babylon/Localisation.h"
#include "core/Ref.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace stuff
{

/** The port family of header column models. */
using HeaderColumnsPort = pipes::RefConnectionPort<core::Ref<HeaderColumnsModel>>;

/** Binds a columns model to a table's header, both ways: a new model (or the same model after
    a language change, with its titles translated again) rebuilds the header's columns, order,
    widths, visibility and sort; what the user does in the header (resizing, moving, showing
    or hiding a column, sorting) is written into the model, and the listeners are told.

    A header that stretches its columns to the table's width shows the model's widths as
    proportions (see stretchMinimumWidth): the model keeps the widths the user gave, and the widths the header takes
    from fitting the table (a resized window, a column shown or hidden) stay out of it. Only
    when the user lets go of the header (a drag of a column's edge) do the widths it shows go
    into the model.

    Model changes are processed asynchronously, and only while the table is showing. The table
    must outlive the view. Message thread only. Not copyable. */
class TableHeaderColumnsView : public pipes::ComponentPortHolder,
                               public juce::TableHeaderComponent::Listener,
                               public babylon::LocalisationListener,
                               private juce::MouseListener
{
public:
    /** Told after the view wrote a change of the header into the model. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void columnsViewChanged (HeaderColumnsModel& model) = 0;
    };

    /** Listens to the table's header; an input already connected is shown at once. */
    explicit TableHeaderColumnsView (juce::TableListBox& table);
    ~TableHeaderColumnsView() override;

    juce::String getName() const override { return "TableHeaderColumnsView"; }

    pipes::Input<HeaderColumnsPort> columnsInput;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Header columns (visible or not) in header order: their order, widths and visibility go
        into the model (the widths only while the header does not stretch its columns). */
    void tableColumnsResized (juce::TableHeaderComponent* header) override;
    /** The header's sort column and direction go into the model. */
    void tableSortOrderChanged (juce::TableHeaderComponent* header) override;
    void tableColumnsChanged (juce::TableHeaderComponent*) override {}
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int) override {}

    /** Shows the titles again in the new language. */
    void languageChanged (babylon::Localisation*) override;

    /** Rebuilds the header from the model; without a model the header is emptied. */
    void refresh();

    /** Width and minimum width of a column the header did not have. */
    static constexpr int newColumnWidth = 100;
    static constexpr int newColumnMinimumWidth = 30;

    /** The limits of a column of that width in a stretching header, which shares out a change
        of the table's width by how far each column may still grow or shrink: up to three times
        its width the columns keep their proportions; down to the minimum width (a narrower
        column keeping its own) the wide ones give most, so that a narrow list still shows
        every column. */
    static constexpr int stretchMinimumWidth (int width) noexcept { return std::min (width, newColumnMinimumWidth); }
    static constexpr int stretchMaximumWidth (int width) noexcept { return width * 3; }

protected:
    void portsChanged() override;

private:
    static int headerIdOf (lube::Id id) noexcept { return static_cast<int> (static_cast<std::uint32_t> (id.getValue())); }
    static lube::Id idOfHeader (int columnId) noexcept { return lube::Id (static_cast<std::uint64_t> (static_cast<std::uint32_t> (columnId))); }
    void notifyChanged (HeaderColumnsModel& model);
    /** The header's order and visibility, and its widths when asked, go into the shown model. */
    void writeColumns (bool withWidths);
    /** The user let go of the header: a stretching header's widths are the user's now. */
    void mouseUp (const juce::MouseEvent& event) override;

    juce::TableListBox& table;
    juce::TableHeaderComponent& header;
    /** The model the header shows now. */
    core::Ref<HeaderColumnsModel> shown;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (TableHeaderColumnsView)
};

} // namespace stuff
