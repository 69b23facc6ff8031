#pragma once

#include "babylon/Localisation.h"
#include "lube/ValuePorts.h"
#include "lube/ValuesListBoxModel.h"
#include "lube/custom_components/CustomSurface.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Input.h"
#include "pipes/Ports.h"
#include "vice/FocusChangeRefresher.h"
#include "vice/ScrollBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace stuff
{

/** A vertical list of values in which the user selects some; the selection is published on
    selectedRowsPort and lastSelectedRowPort once it has rested for 100 ms. A selection that
    arrives on selectionPort is shown without being published, and a new values list publishes
    nothing. The model draws the values; it is neither owned nor allowed to die first.

    Optionally a "Reset selection" button above the list clears the selection. Message thread
    only; the ports are processed while the selector is showing. Not copyable. */
class VerticalValueSelector : public lube::CustomSurface<juce::Component>,
                              public vice::DelayedActionListener,
                              public juce::Button::Listener,
                              public pipes::ComponentPortHolder,
                              public babylon::LocalisationListener
{
public:
    VerticalValueSelector (lube::ValuesListBoxModel& model, bool withResetButton);
    ~VerticalValueSelector() override;

    juce::String getName() const override { return "VerticalValueSelector"; }

    /** The list box deselects every row (published like a selection by the user). */
    void deselectAll();

    juce::ListBox& getListBox() noexcept { return listBox; }
    juce::TextButton* getResetButton() const noexcept { return resetButton; }

    pipes::Input<pipes::StringPort> textPort;
    pipes::Input<lube::ValuesPort> valuesPort;
    pipes::Input<pipes::SelectionPort> selectionPort;
    pipes::Input<pipes::IntPort> rowHeightPort;
    pipes::Input<pipes::BoolPort> multipleSelectionPort;
    pipes::Input<pipes::SelectionPort> selectedRowsPort;
    pipes::Input<pipes::IntPort> lastSelectedRowPort;

    void delayedAction (const juce::String& message) override;
    /** Reads the list box's selection into the two output ports. */
    void publishSelection();
    void buttonClicked (juce::Button* button) override;
    void languageChanged (babylon::Localisation*) override;
    void resized() override;

protected:
    void portsChanged() override;

private:
    vice::VerticalScrollBox listBox;
    bool withReset;
    /** Owned by the list box (its header). */
    juce::TextButton* resetButton = nullptr;
    lube::ValuesListBoxModel* model;
    vice::FocusChangeRefresher focusRefresher { *this };

    JUCE_DECLARE_NON_COPYABLE (VerticalValueSelector)
};

/** The same for a horizontal strip of items in a scroll box (the album browser's). Its reset
    button exists while the text port holds a text, at the start of the strip, and carries that
    text. Message thread only. Not copyable. */
class HorizontalValueSelector : public lube::CustomSurface<juce::Component>,
                                public vice::DelayedActionListener,
                                public juce::Button::Listener,
                                public pipes::ComponentPortHolder,
                                public babylon::LocalisationListener
{
public:
    explicit HorizontalValueSelector (lube::ValuesListBoxModel& model);
    ~HorizontalValueSelector() override;

    juce::String getName() const override { return "HorizontalValueSelector"; }

    vice::HorizontalScrollBox& getScrollBox() noexcept { return scrollBox; }
    juce::TextButton* getResetButton() const noexcept { return resetButton; }

    pipes::Input<pipes::StringPort> textPort;
    pipes::Input<lube::ValuesPort> valuesPort;
    pipes::Input<pipes::SelectionPort> selectionPort;
    pipes::Input<pipes::IntPort> itemSizePort;
    pipes::Input<pipes::IntPairPort> spacingPort;
    pipes::Input<pipes::BoolPort> multipleSelectionPort;
    pipes::Input<pipes::SelectionPort> selectedItemsPort;
    pipes::Input<pipes::IntPort> lastSelectedItemPort;

    void delayedAction (const juce::String& message) override;
    void publishSelection();
    void buttonClicked (juce::Button* button) override;
    void languageChanged (babylon::Localisation*) override;
    void resized() override;

protected:
    void portsChanged() override;

private:
    void setResetText (const juce::String& text);

    /** Owned by the scroll box once made (its header). */
    juce::TextButton* resetButton = nullptr;
    lube::ValuesListBoxModel* model;
    vice::HorizontalScrollBox scrollBox;
    vice::FocusChangeRefresher focusRefresher { *this };

    JUCE_DECLARE_NON_COPYABLE (HorizontalValueSelector)
};

} // namespace stuff
