#pragma once

#include "stuff/HeaderColumnsModel.h"

#include "babylon/Localisation.h"
#include "core/Ref.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/ConnectionPort.h"
#include "pipes/Input.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace stuff
{

/** The port family of header column models. */
using HeaderColumnsPort = pipes::RefConnectionPort<core::Ref<HeaderColumnsModel>>;

/** Binds a columns model to a table's header, both ways: a new model (or the same model after
    a language change, with its titles translated again) rebuilds the header's columns, order,
    widths, visibility and sort; what the user does in the header (resizing, moving, showing
    or hiding a column, sorting) is written into the model, and the listeners are told.

    Model changes are processed asynchronously, and only while the table is showing. The table
    must outlive the view. Message thread only. Not copyable. */
class TableHeaderColumnsView : public pipes::ComponentPortHolder,
                               public juce::TableHeaderComponent::Listener,
                               public babylon::LocalisationListener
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
        into the model. */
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

protected:
    void portsChanged() override;

private:
    static int headerIdOf (lube::Id id) noexcept { return static_cast<int> (static_cast<std::uint32_t> (id.getValue())); }
    static lube::Id idOfHeader (int columnId) noexcept { return lube::Id (static_cast<std::uint64_t> (static_cast<std::uint32_t> (columnId))); }
    void notifyChanged (HeaderColumnsModel& model);

    juce::TableHeaderComponent& header;
    /** The model the header shows now. */
    core::Ref<HeaderColumnsModel> shown;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (TableHeaderColumnsView)
};

} // namespace stuff
