#pragma once

#include "stuff/ColumnKinds.h"

#include "core/Ref.h"
#include "lube/ColumnsView.h"
#include "pipes/ComponentPortHolder.h"
#include "pipes/Filter.h"
#include "pipes/Input.h"
#include "pipes/Output.h"
#include "pipes/Ports.h"
#include "pipes/RestartableWait.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace stuff
{

/** Where the "Active Properties" menu opens: fired through its trigger port, it shows the menu
    of the columns on its columns port (ticked when active) until the user dismisses it, toggles
    the columns chosen and tells its column listeners. Paints nothing. Message thread only. */
class PopupMenuLauncher : public juce::Component,
                          public pipes::ComponentPortHolder,
                          public lube::ColumnsViewNotifier
{
public:
    /** Shows a menu and answers the chosen item id, 0 when dismissed. */
    using MenuRunner = std::function<int (juce::PopupMenu& menu, juce::Component& target)>;

    /** The menu's two fixed items. */
    static constexpr int allItemId = static_cast<int> (0xFFABFFCC);
    static constexpr int defaultItemId = static_cast<int> (0xFFABFFCD);

    PopupMenuLauncher();
    ~PopupMenuLauncher() override;

    juce::String getName() const override { return "PopupMenuLauncher"; }

    /** Replaces the modal menu (tests answer the choices themselves); null restores it. */
    void setMenuRunner (MenuRunner runner);

    /** The menu for a view: its columns by label, the only active one disabled, then "All" and
        "Default". */
    static juce::PopupMenu buildMenu (lube::ColumnsView& view);

    pipes::Input<pipes::TriggerPort> triggerPort;
    pipes::Input<ColumnsViewPort> columnsPort;

protected:
    void portsChanged() override;

private:
    void runMenus();

    MenuRunner menuRunner;
};

/** Publishes a text editor's text on its port a delay after the last keystroke; an emptied
    field, Return and Escape publish at once. The clock may be replaced (tests give a manual one;
    pollDelay then checks it). Message thread only. */
class TextEditorLiveSearch : public juce::TextEditor::Listener
{
public:
    using Clock = pipes::RestartableWait::Clock;

    TextEditorLiveSearch (juce::TextEditor& editor, int delayMilliseconds);
    ~TextEditorLiveSearch() override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

    /** Publishes the editor's text now. */
    void publishNow();
    /** Publishes the editor's text when the delay after the last keystroke is over; answers
        whether it did. */
    bool pollDelay() { return wait.poll(); }

    /** Milliseconds of a clock; the system's high-resolution counter by default. */
    void setClock (Clock newClock) { wait.setClock (std::move (newClock)); }

    bool isWaiting() const noexcept { return wait.isWaiting(); }

    pipes::Input<pipes::StringPort> textPort;

private:
    juce::TextEditor* editor;
    int delay;
    pipes::RestartableWait wait { [this] { publishNow(); } };
};

/** The names of the active columns of a view, in the view's order. */
class StringArrayFilter : public pipes::Filter
{
public:
    StringArrayFilter();

    juce::String getName() const override { return "StringArrayFilter"; }

    pipes::Input<ColumnsViewPort> columnsPort;
    pipes::Output<pipes::StringArrayPort> namesPort { *this };

protected:
    void process() override;
};

/** The search field above a track list: a magnifier button that opens the "Active Properties"
    menu, the text field, and a clear button. It publishes the search text on textPort (a delay
    after typing stops, at once when emptied or on Return) and the names of the searched columns
    on propertiesPort; columnsPort takes the spotlight columns from the column settings.

    Its look and feel must be a stuff::RepositoryLookAndFeel to have its buttons. Message thread
    only. Not copyable. */
class AdvancedSpotlightEditor : public juce::Component,
                                public juce::Button::Listener,
                                public pipes::ComponentPortHolder
{
public:
    explicit AdvancedSpotlightEditor (int delayMilliseconds);
    ~AdvancedSpotlightEditor() override;

    juce::String getName() const override { return "AdvancedSpotlightEditor"; }

    /** Empties the field without a change message and publishes the empty text at once. */
    void clearSearch();

    void addColumnsViewListener (lube::ColumnsViewListener* listener) { menuLauncher.addListener (listener); }
    void removeColumnsViewListener (lube::ColumnsViewListener* listener) { menuLauncher.removeListener (listener); }

    juce::TextEditor& getTextField() noexcept { return textField; }
    PopupMenuLauncher& getMenuLauncher() noexcept { return menuLauncher; }
    TextEditorLiveSearch& getLiveSearch() noexcept { return liveSearch; }
    juce::Button* getSearchButton() const noexcept { return searchButton.get(); }
    juce::Button* getClearButton() const noexcept { return clearButton.get(); }

    pipes::Input<pipes::StringPort> textPort;
    pipes::Input<ColumnsViewPort> columnsPort;
    pipes::Input<pipes::StringArrayPort> propertiesPort;

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void focusOfChildComponentChanged (FocusChangeType) override { repaint(); }
    void resized() override;

protected:
    void portsChanged() override;

private:
    PopupMenuLauncher menuLauncher;
    juce::TextEditor textField;
    TextEditorLiveSearch liveSearch;
    std::unique_ptr<juce::Button> searchButton;
    std::unique_ptr<juce::Button> clearButton;
    core::Ref<StringArrayFilter> namesFilter;

    JUCE_DECLARE_NON_COPYABLE (AdvancedSpotlightEditor)
};

} // namespace stuff
