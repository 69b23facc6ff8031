#pragma once

#include "maquillage/XmlCodeTokeniser.h"

#include "maquillage/LayoutComponentPropertyPanel.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

namespace maquillage
{

class LayoutComponent;
class LayoutManager;

/** One row of the debug window's lists: a layout file or a style source, with a switch that
    turns the source off or on. Clicking the row selects it. Message thread only. */
class StyleSourceOptionComponent : public juce::Component, private juce::Button::Listener
{
public:
    class StyleSourceListener
    {
    public:
        virtual ~StyleSourceListener() = default;

        /** The row's switch was clicked; the row may be deleted by the listener. */
        virtual void styleSourceEnablementChanged (StyleSourceOptionComponent& row) = 0;

        /** The row was clicked: its path, empty for the root document. */
        virtual void styleSourceSelected (const juce::String& path) = 0;
    };

    StyleSourceOptionComponent (const juce::String& displayText, const juce::String& path, bool enabled,
                                StyleSourceListener* listener);
    ~StyleSourceOptionComponent() override;

    const juce::String& getSourcePath() const noexcept { return sourcePath; }
    const juce::String& getDisplayText() const noexcept { return displayText; }
    bool isSourceEnabled() const { return enableSwitch.getToggleState(); }
    juce::ToggleButton& getSwitch() noexcept { return enableSwitch; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    void buttonClicked (juce::Button*) override;

    juce::ToggleButton enableSwitch { "enable" };
    juce::Array<StyleSourceListener*> listeners;
    juce::String sourcePath, displayText;

    JUCE_DECLARE_NON_COPYABLE (StyleSourceOptionComponent)
};

/** The rows of one of the debug window's lists: the debugged manager's layout files or its
    style sources, empty until the first load has finished. Rows already made keep what they
    show; only new rows read the current names. */
class SourceListModel : public juce::ListBoxModel
{
public:
    SourceListModel (LayoutManager& manager, StyleSourceOptionComponent::StyleSourceListener& window);

    bool active = false;

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

protected:
    virtual const juce::StringArray& getNames() const = 0;
    virtual bool isSwitchedOn (const juce::String& name) const = 0;

    LayoutManager& manager;
    StyleSourceOptionComponent::StyleSourceListener& window;
};

/** The layout files of the skin: every row's switch starts on. */
class StructureModel : public SourceListModel
{
public:
    using SourceListModel::SourceListModel;

protected:
    const juce::StringArray& getNames() const override;
    bool isSwitchedOn (const juce::String&) const override { return true; }
};

/** The style sources of the skin: a row's switch shows the manager's switch for its name, off
    when the manager holds none. */
class StyleModel : public SourceListModel
{
public:
    using SourceListModel::SourceListModel;

protected:
    const juce::StringArray& getNames() const override;
    bool isSwitchedOn (const juce::String& name) const override;
};

/** The skin engine's developer window: the skin's layout files and style sources, the text of
    any of them, a switch per style source and the three reload commands. It is laid out by a
    private layout manager of its own from the engine's built-in layout, in that manager's own
    top-level window, whose closing ends the program. The reloads go through the debugged
    manager's command manager; without one the buttons do nothing and a switch only takes
    effect at the next reload made otherwise.

    Made by a layout manager initialised in debug mode. Message thread only. Not copyable. */
class LayoutDebugWindow : public StyleSourceOptionComponent::StyleSourceListener,
                          private juce::Button::Listener,
                          private juce::ComponentListener
{
public:
    LayoutDebugWindow (LayoutManager& debuggedManager, juce::ApplicationCommandManager* commandManager);
    ~LayoutDebugWindow() override;

    /** The debugged manager finished a build: the lists follow its names from now on. */
    void refreshAfterLoad();

    /** The debug overlay picked a component: it becomes the one inspected, until the next
        load of the debugged skin. */
    void inspectComponent (LayoutComponent& component);
    LayoutComponent* getInspectedComponent() const noexcept;
    LayoutComponentPropertyPanel& getPropertyPanel() noexcept { return propertyPanel; }

    void styleSourceEnablementChanged (StyleSourceOptionComponent& row) override;
    void styleSourceSelected (const juce::String& path) override;

    LayoutManager& getPrivateManager() noexcept { return *privateManager; }
    juce::TabbedComponent& getTabs() noexcept { return tabs; }
    juce::ListBox& getStructureList() noexcept { return structureList; }
    juce::ListBox& getStyleList() noexcept { return styleList; }
    juce::CodeDocument& getDocument() noexcept { return document; }
    juce::Button& getButton (int index) noexcept { return *buttons[index]; }
    juce::ToggleButton& getDebugModeSwitch() noexcept { return debugModeSwitch; }

private:
    void buttonClicked (juce::Button* button) override;
    void componentMovedOrResized (juce::Component& component, bool, bool) override;
    void invoke (int commandId);

    LayoutManager& debuggedManager;
    juce::ApplicationCommandManager* commandManager;
    std::unique_ptr<LayoutManager> privateManager;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::TextButton reloadLayoutAndStyleButton { "Reload Layout and Style" };
    juce::TextButton reloadLayoutButton { "Reload Layout" };
    juce::TextButton reloadStyleButton { "Reload Style" };
    juce::TextButton* buttons[3] { &reloadLayoutAndStyleButton, &reloadLayoutButton, &reloadStyleButton };
    juce::ToggleButton debugModeSwitch { "Enable debug mode" };
    juce::ListBox structureList, styleList;
    std::unique_ptr<StyleModel> styleModel;
    std::unique_ptr<StructureModel> structureModel;
    juce::CodeDocument document;
    XmlCodeTokeniser tokeniser;
    std::unique_ptr<juce::CodeEditorComponent> codeEditor;
    juce::Component watchPage;
    LayoutComponentPropertyPanel propertyPanel;

    JUCE_DECLARE_NON_COPYABLE (LayoutDebugWindow)
};

} // namespace maquillage
