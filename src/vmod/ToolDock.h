#pragma once

#include "babylon/Localisation.h"
#include "pipes/Input.h"
#include "stuff/RowsFilters.h"
#include "stuff/SeparatorBar.h"
#include "stuff/UriPort.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace settings
{
class SettingsManager;
}

namespace vmod
{

/** The tool dock's drawing operations, which a look and feel may give; without them the dock
    and its buttons draw plain faces. */
class ToolDockLookAndFeelMethods
{
public:
    virtual ~ToolDockLookAndFeelMethods() = default;

    /** The button column, origin at its top left. */
    virtual void drawToolDockBackground (juce::Graphics& g, int width, int height) = 0;
    virtual void drawToolButtonBackground (juce::Graphics& g, int width, int height, bool highlighted) = 0;
    /** The icon above the text. */
    virtual void drawToolButton (juce::Button& button, juce::Graphics& g, bool isMouseOver, bool isButtonDown, bool highlighted) = 0;
};

/** A button of the tool dock's column. With a content it toggles: on, the dock shows the
    content beside the column, content-width pixels wide; without one it is a plain push button
    (see ToolActionButton). The content is not owned. Its face is the look and feel's tool-button
    background and tool-button drawing. Its text is the translation of its name, renewed at every
    change of language. Message thread only. */
class ToolButton : public juce::DrawableButton,
                   public babylon::LocalisationListener
{
public:
    ToolButton (const juce::String& name, juce::Component* content, int contentWidth);
    ~ToolButton() override;

    juce::Component* getContent() const noexcept { return content; }
    int getContentWidth() const noexcept { return contentWidth; }

    /** What the face is drawn with: on, or pressed while off. */
    bool isHighlighted() const;

    void paint (juce::Graphics& g) override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void languageChanged (babylon::Localisation* localisation) override;

private:
    juce::Component* content;
    int contentWidth;

    JUCE_DECLARE_NON_COPYABLE (ToolButton)
};

/** A tool button that runs an action on each click instead of opening a tool. */
class ToolActionButton : public ToolButton
{
public:
    explicit ToolActionButton (const juce::String& name) : ToolButton (name, nullptr, 0) {}

    virtual void performAction() = 0;
};

/** The button of the information pane: named "Info", with the shared 32 x 32 Info drawing. */
class InfoToolButton : public ToolButton
{
public:
    InfoToolButton (juce::Component& pane, int contentWidth);
};

/** The strip of tool buttons (a 52-pixel column at the right) and the one tool open beside them,
    behind a 1-pixel separator. Closed it is 52 pixels wide, open content width + 54. The name of
    the open tool's button is kept in "ActiveTool", so that the tool opens again when its button is
    added at the next start. It carries the collection's selection to its tools through its
    inputs. Tools, buttons and contents are not owned. Message thread only. */
class ToolDock : public juce::Component,
                 public juce::Button::Listener
{
public:
    static constexpr int columnWidth = 52;
    static constexpr int separatorWidth = 1;
    static constexpr int toolHeight = 52;

    /** The open tool is not remembered without a settings manager. */
    explicit ToolDock (settings::SettingsManager* settings = nullptr);
    ~ToolDock() override;

    /** Width of the dock with that content open. */
    static int openWidth (int contentWidth) noexcept { return contentWidth + columnWidth + 2; }

    /** Adds and shows the tool in the column: 52 pixels high when fixed, else what is left. */
    void addTool (juce::Component* tool, bool fixedSize);
    /** Adds and shows the button (52 pixels high) and listens to it; clicks it when
        "ActiveTool" names it. */
    void addToolButton (ToolButton* button);

    ToolButton* getOpenButton() const noexcept { return openButton; }
    /** The width the dock asks of its parent: the column's, or with the open tool beside it. */
    int getDockWidth() const noexcept { return openButton != nullptr ? openWidth (openButton->getContentWidth()) : columnWidth; }
    const stuff::SeparatorBar& getSeparator() const noexcept { return separator; }

    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The collection panel's selected rows; tools connect their rows inputs to it. */
    pipes::Input<stuff::RowsPort> selectedRowsInput;
    /** A further rows feed handed to tools. */
    pipes::Input<stuff::RowsPort> secondRowsInput;
    /** The address of what the collection panel shows (node and selection). */
    pipes::Input<stuff::UriPort> uriInput;

protected:
    settings::SettingsManager* getSettings() const noexcept { return settings; }

private:
    void setActiveTool (const juce::String& name);

    settings::SettingsManager* settings;
    vice::VerticalLayoutManager layout;
    stuff::SeparatorBar separator { true };
    ToolButton* openButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ToolDock)
};

} // namespace vmod
