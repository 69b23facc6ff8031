#pragma once

#include "settings/CorrespondanceListComponent.h"
#include "settings/PropertyComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace settings
{

/** Draws the transition list's tick boxes: the name on the left, the tick box on the right,
    both through the look and feel of the component served (the delegate), which draws
    everything else too. */
class CheckListLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The look and feel to draw with; not owned, and JUCE's default once it is gone (or for
        null). */
    void setDelegate (juce::LookAndFeel* lookAndFeel) { delegate = lookAndFeel; }
    juce::LookAndFeel& getDelegate() const noexcept;

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

private:
    juce::WeakReference<juce::LookAndFeel> delegate;
};

/** One transition the mixer may offer. */
struct TransitionEntry
{
    juce::String friendlyName, uri, icon;
    int selected = 0;
};

/** The transition list behind the list box: one tick box a row, and at least one transition
    stays ticked. */
class CheckedListModel : public juce::ListBoxModel,
                         private juce::Button::Listener
{
public:
    explicit CheckedListModel (FilterUpdater& owner) : owner (owner) {}
    ~CheckedListModel() override;

    /** Replaces the entries by the text's. A text that stands for a request (empty, "reload")
        leaves them as they are; one the checked reader refuses leaves none. */
    void load (const juce::String& text);
    juce::String toXml() const;
    void selectAll();
    /** Only the first transition stays selected. */
    void selectNone();

    const std::vector<TransitionEntry>& getEntries() const noexcept { return entries; }
    CheckListLookAndFeel& getLookAndFeel() noexcept { return lookAndFeel; }

    int getNumRows() override { return (int) entries.size(); }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

private:
    void buttonClicked (juce::Button* button) override;

    std::vector<TransitionEntry> entries;
    CheckListLookAndFeel lookAndFeel;
    FilterUpdater& owner;
};

/** The transition setting's face: a tick box a transition, "Select None", "Select All" and
    "Reset Defaults" (which asks the plug-in for its default list, "reload"). A user's change
    writes the whole list into the setting; nothing else writes it. 540 x 380 when made.
    Message thread only. */
class FilterMaskListComponent : public juce::Component,
                                public PropertyComponent,
                                public FilterUpdater,
                                private juce::Button::Listener
{
public:
    explicit FilterMaskListComponent (PropertyValue& value);
    ~FilterMaskListComponent() override;

    CheckedListModel& getModel() noexcept { return model; }
    juce::ListBox& getListBox() noexcept { return list; }
    juce::TextButton& getSelectNoneButton() noexcept { return none; }
    juce::TextButton& getSelectAllButton() noexcept { return all; }
    juce::TextButton& getResetButton() noexcept { return reset; }

    void filterUpdated() override;
    void valueChanged (PropertyValue&) override;
    using juce::Component::enablementChanged;

    void resized() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;

private:
    void buttonClicked (juce::Button*) override;

    CheckedListModel model;
    juce::ListBox list;
    juce::TextButton none, all, reset;

    JUCE_DECLARE_NON_COPYABLE (FilterMaskListComponent)
};

} // namespace settings
