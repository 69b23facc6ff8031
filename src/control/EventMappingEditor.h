#pragma once

#include "babylon/Localisation.h"
#include "control/ControlAddress.h"
#include "control/ControllerMapping.h"
#include "control/LiveMapping.h"
#include "core/Ref.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace control
{

class EventMappingEditorTreeView;

/** The editor of a controller mapping's input mappings, per control: a tree with one node per
    category of controls (the application commands, each device or device instance, the
    modifiers) and a search field under it. Opening a category lists one row per control it
    can map, or one row per group of controls mapped together; each row shows the control's
    mappings with the edit, remove and add buttons (EventMappingRows.h).

    The editor is the tree's hidden root. The tree is made again on every change of the shown
    set, every change of the search text and every language change; the openness of the nodes
    and the scroll position survive that through the tree's openness state, keyed by the nodes'
    unique names. Only open categories have rows, and they are made again on each opening.

    Without a mapping, or with one whose controller is missing or ships with the program, the
    editor is read-only. Message thread only. */
class EventMappingEditor : public juce::Component,
                           public juce::TreeViewItem,
                           public EventMappingSetListener,
                           public LookAndFeelSource,
                           private babylon::LocalisationListener,
                           private juce::TextEditor::Listener
{
public:
    class Node;
    class MappingsNode;
    class ApplicationMappingsNode;
    class DeviceMappingsNode;
    class ModifiersMappingsNode;
    class MappingNode;
    class SimpleMappingNode;
    class ComplexMappingNode;

    class MappingRow;
    class SimpleMappingRow;
    class ComplexMappingRow;
    class MappingButton;
    class SimpleMappingCreateButton;
    class SimpleMappingChangeButton;
    class SimpleMappingEditButton;
    class SimpleMappingRemoveButton;
    class ComplexMappingCreateButton;
    class ComplexMappingChangeButton;
    class ComplexMappingEditButton;
    class ComplexMappingRemoveButton;

    /** The height of the search field under the tree. */
    static constexpr int searchHeight = 20;

    EventMappingEditor();
    ~EventMappingEditor() override;

    /** Shows the mapping (null for none): moves the editor's registration to the new set and
        makes the tree again. */
    void setControllerMapping (ControllerMapping* mapping);
    ControllerMapping* getControllerMapping() const noexcept { return mapping.get(); }
    /** The shown mapping's input set, null without a mapping. */
    EventMappingSet* getEventMappingSet() const noexcept { return mapping != nullptr ? mapping->getEventSet() : nullptr; }

    bool isReadOnly() const noexcept { return readOnly; }

    /** Rebuilds the top level of the tree, keeping openness and scroll position. */
    void mappingSetChanged (EventMappingSet* set) override;

    /** Whether the control is listed: the set can map it, it has a description, the search
        finds its display name or its category, it takes input, is not hidden, and a control
        that follows the active device (routed) is listed only under the all-instances
        pattern. */
    virtual bool acceptsControl (const ControlAddress& address) const;

    /** Every non-empty search word occurs in the text, letter case aside; true without words. */
    bool matchesSearch (const juce::String& text) const;

    /** What a change of the search field does: keeps the text and its words and makes the
        tree again. */
    void setSearchText (const juce::String& text);

    /** The words of a search text: split at blanks, line feeds, carriage returns and tabs; a
        part in double quotes stays one word with its quotes; two separators in a row give an
        empty word. */
    static juce::StringArray splitSearchWords (const juce::String& text);

    /** The menu of the whole set ("Mappings": "Clear All"), only for a controller the user
        made; "Clear All" asks before it removes every mapping. */
    void showMappingsMenu();

    /** Where the learn windows take their look and feel from: the editor itself unless
        another source is set (not owned; null goes back to the editor). */
    void setLookAndFeelSource (LookAndFeelSource* source) noexcept { lookAndFeelSource = source; }
    LookAndFeelSource* getLookAndFeelSource() noexcept { return lookAndFeelSource != nullptr ? lookAndFeelSource : this; }

    /** A copy of the editor's own look and feel (the page's), for a learn window. */
    std::unique_ptr<juce::LookAndFeel> createLookAndFeel() override;

    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    juce::Colour getTextColour() const noexcept { return textColour; }
    juce::Colour getCreateColour() const noexcept { return createColour; }
    juce::Colour getRemoveColour() const noexcept { return removeColour; }
    juce::Colour getEditColour() const noexcept { return editColour; }

    juce::TreeView& getTree() noexcept;
    juce::TextEditor& getSearchField() noexcept { return searchField; }

    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    /** The rows' names take the text colour of the page's look (a label's), so that they read
        on the page behind the transparent tree, light or dark. */
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

    // The hidden root item.
    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override;

    /** How the editor asks its questions and shows its menu; tests put their own in place. The
        asker answers true for the confirming button; the chooser answers the chosen item id
        (0 for a dismissed menu). Empty functions restore the alert window and the pop-up. */
    using Asker = std::function<bool (const juce::String& title, const juce::String& message, const juce::String& confirm)>;
    using MenuChooser = std::function<int (const juce::PopupMenu&)>;
    static void setAsker (Asker asker);
    static void setMenuChooser (MenuChooser chooser);

private:
    void languageChanged (babylon::Localisation*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    void detach();
    bool hasSearchText() const { return searchText.containsNonWhitespaceChars(); }

    core::Ref<ControllerMapping> mapping;
    std::unique_ptr<EventMappingEditorTreeView> tree;
    juce::TextEditor searchField;
    LookAndFeelSource* lookAndFeelSource = nullptr;
    juce::Colour backgroundColour { 0x00FFFFFF };
    juce::Colour textColour { 0xFF000000 };
    juce::Colour createColour { 0xFF008000 };
    juce::Colour removeColour { 0xFFFF0000 };
    juce::Colour editColour { 0xFF0000FF };
    bool readOnly = true;
    juce::String searchText;
    juce::StringArray searchWords;

    JUCE_DECLARE_NON_COPYABLE (EventMappingEditor)
};

/** The editor's tree: a right-button press that reaches the tree itself opens the editor's
    mappings menu. */
class EventMappingEditorTreeView final : public juce::TreeView
{
public:
    explicit EventMappingEditorTreeView (EventMappingEditor& editor);
    void mouseDown (const juce::MouseEvent& e) override;

private:
    EventMappingEditor& editor;
};

/** A node of the editor's tree; a right click on any node opens the mappings menu. */
class EventMappingEditor::Node : public juce::TreeViewItem
{
public:
    explicit Node (EventMappingEditor& owner) : editor (owner) {}
    void itemClicked (const juce::MouseEvent& e) override;
    bool canBeSelected() const override { return true; }

protected:
    EventMappingEditor& editor;
};

/** A category node: 28 high, paints its label, makes its rows when it opens and deletes them
    when it closes. */
class EventMappingEditor::MappingsNode : public EventMappingEditor::Node
{
public:
    using Node::Node;

    virtual juce::String getLabel() const = 0;

    bool mightContainSubItems() override { return true; }
    int getItemHeight() const override { return 28; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemOpennessChanged (bool isNowOpen) override;

protected:
    /** Adds the rows of the category. */
    virtual void buildRows() = 0;
};

class EventMappingEditor::ApplicationMappingsNode final : public EventMappingEditor::MappingsNode
{
public:
    using MappingsNode::MappingsNode;
    juce::String getLabel() const override { return "Application"; }
    juce::String getUniqueName() const override { return "Application_cat"; }

private:
    void buildRows() override;
};

class EventMappingEditor::DeviceMappingsNode final : public EventMappingEditor::MappingsNode
{
public:
    DeviceMappingsNode (EventMappingEditor& editor, const juce::String& category, std::uint8_t instance,
                        const juce::String& label);
    juce::String getLabel() const override { return label; }
    juce::String getUniqueName() const override { return label + "_cat"; }
    const juce::String& getCategory() const noexcept { return category; }
    std::uint8_t getInstance() const noexcept { return instance; }

private:
    void buildRows() override;

    juce::String category;
    std::uint8_t instance;
    juce::String label;
};

class EventMappingEditor::ModifiersMappingsNode final : public EventMappingEditor::MappingsNode
{
public:
    using MappingsNode::MappingsNode;
    juce::String getLabel() const override { return "Modifiers"; }
    juce::String getUniqueName() const override { return "modifiers"; }

private:
    void buildRows() override;
};

/** A mapping node: 20 high, no children, its row as its item component. */
class EventMappingEditor::MappingNode : public EventMappingEditor::Node
{
public:
    using Node::Node;
    bool mightContainSubItems() override { return false; }
    int getItemHeight() const override { return 20; }
};

class EventMappingEditor::SimpleMappingNode final : public EventMappingEditor::MappingNode
{
public:
    SimpleMappingNode (EventMappingEditor& editor, const ControlAddress& address);
    juce::String getUniqueName() const override { return address.toString() + "_id"; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    const ControlAddress& getAddress() const noexcept { return address; }

private:
    ControlAddress address;
};

class EventMappingEditor::ComplexMappingNode final : public EventMappingEditor::MappingNode
{
public:
    ComplexMappingNode (EventMappingEditor& editor, const juce::String& group, std::uint8_t instance);
    juce::String getUniqueName() const override { return group + "_grp"; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    const juce::String& getGroupName() const noexcept { return group; }
    std::uint8_t getInstance() const noexcept { return instance; }

private:
    juce::String group;
    std::uint8_t instance;
};

} // namespace control
