#pragma once

#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

class EnumerablePopupMenuValueEditor;

/** One element in the pop-up menu of an EnumerablePopupMenuValueEditor: the editor's item size,
    a tick when it is the edited value's current element, then the element's text. */
class EnumerablePopupMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    EnumerablePopupMenuItem (EnumerablePopupMenuValueEditor& owner, const Value& element);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;

    const Value& getValue() const noexcept { return value; }

private:
    EnumerablePopupMenuValueEditor& editor;
    Value value;
};

/** Shows the current element of an enumerable value (at most 256 elements) and lets the user
    pick another from a pop-up menu of all elements, each menu item sized itemWidth x itemHeight
    pixels. The menu opens on a left-button press, or 150 ms after beginEdit; never twice at a
    time. A chosen element other than the current one is stored and told as valueEdited.
    Message thread only. */
class EnumerablePopupMenuValueEditor : public CustomValueEditor<juce::Component>, private juce::Timer
{
public:
    /** Named "EnumerablePopupMenuValueEditor". The third argument some callers pass (a style
        flag) does not change anything here. */
    EnumerablePopupMenuValueEditor (int itemWidth, int itemHeight, int flags = 0);
    ~EnumerablePopupMenuValueEditor() override;

    int getItemWidth() const noexcept { return itemWidth; }
    int getItemHeight() const noexcept { return itemHeight; }

    /** The kind test of the objects and types that make this editor: true when the editor is
        one of these, so that it can be reused. */
    static bool isKindOf (const ValueEditor* editor) noexcept;

    bool acceptsSubject (Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (Value*) override {}

    /** Opens the menu 150 ms from now. */
    void beginEdit() override;

    void paint (juce::Graphics& g, const Style& style) override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** Opens the menu unless it is open already. */
    void showMenu();

    bool isMenuShown() const noexcept { return menuShown; }

    /** The menu's answer: 0 dismissed, else the element's position + 1. */
    void menuItemChosen (int result);

    /** How many times the menu was opened; for the owner's diagnostics and tests. */
    int getMenuOpenCount() const noexcept { return menuOpenCount; }

private:
    void timerCallback() override;

    const int itemWidth;
    const int itemHeight;
    juce::PopupMenu menu;
    bool menuShown = false;
    int menuOpenCount = 0;

    JUCE_DECLARE_NON_COPYABLE (EnumerablePopupMenuValueEditor)
};

} // namespace lube
