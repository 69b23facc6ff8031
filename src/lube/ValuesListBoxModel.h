#pragma once

#include "lube/Values.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

class Surface;

/** Shows a lube::Values list in a juce::ListBox, one value per row, painted as text in the
    owner's style with the "ValuesListBox" colours of the owner's look-and-feel. A change of the
    selection is sent to the action listeners as the last selected row's number in decimal.

    The owner fills the list and sets itself as owner before the first paint; the model does
    not watch the list, so the owner refreshes the list box after changing it. Needs the JUCE
    message manager (action messages). Message thread only. */
class ValuesListBoxModel : public juce::ListBoxModel, public juce::ActionBroadcaster
{
public:
    ValuesListBoxModel();
    ~ValuesListBoxModel() override;

    Values& getValues() noexcept { return values; }
    const Values& getValues() const noexcept { return values; }

    /** Not owned. */
    void setOwner (Surface* newOwner) noexcept { owner = newOwner; }
    Surface* getOwner() const noexcept { return owner; }

    /** The font height of a row's text: (rowHeight + 15) / 2, at least 10. */
    static int getFontHeightForRow (int rowHeight) noexcept;

    int getNumRows() override;
    /** Nothing for an undefined value. Selected rows are filled with the active highlight
        colour while the owner (or a child of it) has the keyboard focus, else with the passive
        one, and their style carries the selected flag. */
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

private:
    Values values;
    Surface* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ValuesListBoxModel)
};

} // namespace lube
