#pragma once

#include "control/ControlAddress.h"
#include "control/EventMappingEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace control
{

/** The row of one mapping node: the control's (or group's) name on the left and, right-aligned,
    one button per existing mapping, then the edit, remove and add buttons. Mapping buttons that
    would cover the label are hidden, and the edit button then reaches them. The row itself lets
    clicks through to its tree item; its buttons take them.

    A row reads what it shows when it is made; the tree makes it again after every change of the
    mapping set. Message thread only. */
class EventMappingEditor::MappingRow : public juce::Component
{
public:
    /** The most mappings one control may have. */
    static constexpr int mappingLimit = 2147483647;

    explicit MappingRow (EventMappingEditor& editor);

    virtual juce::String getLabel() const = 0;
    virtual bool isReadOnly() const { return editor.isReadOnly(); }
    EventMappingEditor& getEditor() const noexcept { return editor; }

    /** The width the label needs at the row's height: its text, at least 40, plus 4. */
    int getLabelAreaWidth() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

protected:
    /** Takes the button as the next child, hidden until the row shows it. Rows add their
        mapping buttons first, then edit, remove and create. */
    MappingButton& addButton (MappingButton* button);

    EventMappingEditor& editor;

private:
    juce::OwnedArray<MappingButton> buttons;
};

class EventMappingEditor::SimpleMappingRow final : public EventMappingEditor::MappingRow
{
public:
    SimpleMappingRow (EventMappingEditor& editor, const ControlAddress& address);

    /** The control's display text, read at each paint. */
    juce::String getLabel() const override;
    const ControlAddress& getAddress() const noexcept { return address; }

private:
    ControlAddress address;
};

class EventMappingEditor::ComplexMappingRow final : public EventMappingEditor::MappingRow
{
public:
    ComplexMappingRow (EventMappingEditor& editor, const juce::String& group, std::uint8_t instance);

    /** The display text of the group's first member. */
    juce::String getLabel() const override { return label; }
    const juce::String& getGroupName() const noexcept { return group; }
    std::uint8_t getInstance() const noexcept { return instance; }

private:
    juce::String group;
    std::uint8_t instance;
    juce::String label;
};

/** A button of a mapping row, for one control address. It never takes the keyboard focus.
    What it does may run a modal learn window or menu, during which the tree is rebuilt and the
    button deleted: an action never touches the button after that. */
class EventMappingEditor::MappingButton : public juce::Button
{
public:
    MappingButton (EventMappingEditor& editor, const ControlAddress& address, const juce::String& name);

    /** The width the row gives it at that height. */
    virtual int getWidthForHeight (int height) const = 0;

    const ControlAddress& getAddress() const noexcept { return address; }
    EventMappingEditor& getEditor() const noexcept { return editor; }

    /** Opacity of an icon face in a button state: 0.3, 0.5 with the mouse over it, 0.7 pressed. */
    static float stateOpacity (bool over, bool down) noexcept { return down ? 0.7f : (over ? 0.5f : 0.3f); }

    /** Icons in a 100 x 100 box, filled even-odd. */
    static const juce::Path& plusIcon();
    static const juce::Path& minusIcon();
    static const juce::Path& triangleIcon();
    static const juce::Path& linkIcon();

protected:
    /** The icon scaled into the bounds less 2 pixels a side, against the left or right edge. */
    void paintIcon (juce::Graphics& g, const juce::Path& icon, juce::Colour colour, float opacity, bool rightEdge) const;
    /** The face of a mapping (change) button with its text. */
    void paintMappingFace (juce::Graphics& g, const juce::String& text, bool over, bool down) const;
    /** A change button's width: its text at 0.6 h plus 6, within 4 h and 8 h; 0 for no height. */
    static int mappingWidthForHeight (const juce::String& text, int height);

    /** Runs the controller mapping's learn of the address (index -1: a new mapping). */
    static void learn (EventMappingEditor& editor, const ControlAddress& address, int index);
    /** With one mapping, act on it at once; with more, a menu of them (dismissing does nothing).
        The menu's texts come from the set; nothing is read from the button after the menu. */
    static void chooseMapping (EventMappingEditor& editor, const ControlAddress& address,
                               const std::function<void (EventMappingEditor&, const ControlAddress&, int)>& act);

    EventMappingEditor& editor;
    ControlAddress address;
};

class EventMappingEditor::SimpleMappingCreateButton final : public EventMappingEditor::MappingButton
{
public:
    SimpleMappingCreateButton (EventMappingEditor& editor, const ControlAddress& address);
    int getWidthForHeight (int height) const override { return height; }
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void clicked() override;
};

class EventMappingEditor::SimpleMappingChangeButton final : public EventMappingEditor::MappingButton
{
public:
    SimpleMappingChangeButton (EventMappingEditor& editor, const ControlAddress& address, const juce::String& text, int index);
    int getWidthForHeight (int height) const override { return mappingWidthForHeight (text, height); }
    int getMappingIndex() const noexcept { return index; }
    const juce::String& getText() const noexcept { return text; }
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void clicked() override;
    void enablementChanged() override;

private:
    juce::String text;
    int index;
};

class EventMappingEditor::SimpleMappingEditButton final : public EventMappingEditor::MappingButton
{
public:
    SimpleMappingEditButton (EventMappingEditor& editor, const ControlAddress& address);
    int getWidthForHeight (int height) const override { return isVisible() ? height : 0; }
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void clicked() override;
};

class EventMappingEditor::SimpleMappingRemoveButton final : public EventMappingEditor::MappingButton
{
public:
    SimpleMappingRemoveButton (EventMappingEditor& editor, const ControlAddress& address);
    int getWidthForHeight (int height) const override { return isVisible() ? height : 0; }
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void clicked() override;
};

class EventMappingEditor::ComplexMappingCreateButton final : public EventMappingEditor::MappingButton
{
public:
    ComplexMappingCreateButton (EventMappingEditor& editor, const ControlAddress& address);
    int getWidthForHeight (int height) const override { return juce::roundToInt (1.5 * height); }
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void clicked() override;
};

class EventMappingEditor::ComplexMappingChangeButton final : public EventMappingEditor::MappingButton
{
public:
    ComplexMappingChangeButton (EventMappingEditor& editor, const ControlAddress& address, std::uint8_t instance,
                                const juce::String& group, const juce::String& text, int index);
    int getWidthForHeight (int height) const override { return mappingWidthForHeight (text, height); }
    int getMappingIndex() const noexcept { return index; }
    const juce::String& getText() const noexcept { return text; }
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void clicked() override;
    void enablementChanged() override;

private:
    std::uint8_t instance;
    juce::String group, text;
    int index;
};

class EventMappingEditor::ComplexMappingEditButton final : public EventMappingEditor::MappingButton
{
public:
    ComplexMappingEditButton (EventMappingEditor& editor, const ControlAddress& address, std::uint8_t instance,
                              const juce::String& group);
    int getWidthForHeight (int height) const override { return isVisible() ? juce::roundToInt (1.5 * height) : 0; }
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void clicked() override;

private:
    std::uint8_t instance;
    juce::String group;
};

class EventMappingEditor::ComplexMappingRemoveButton final : public EventMappingEditor::MappingButton
{
public:
    ComplexMappingRemoveButton (EventMappingEditor& editor, const ControlAddress& address);
    int getWidthForHeight (int height) const override { return isVisible() ? juce::roundToInt (1.5 * height) : 0; }
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    void clicked() override;
};

/** The menu of a control's mappings (ids 1 to n): each mapping's index counted from 0 when the
    control belongs to a group, else its event's long description. */
juce::PopupMenu createMappingsMenu (EventMappingSet& set, const ControlAddress& address);

/** How the mapping buttons run their menus: modally by default; tests put their own chooser in
    place (it answers the chosen item id, 0 for a dismissed menu). */
using MappingMenuChooser = std::function<int (const juce::PopupMenu&)>;
void setMappingMenuChooser (MappingMenuChooser chooser);

} // namespace control
