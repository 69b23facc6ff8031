#pragma once

#include "control/ControllerList.h"
#include "core/Ref.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{

class ControllerToolbar;

/** One row of the controller list: the icon in the row's square, then the model, the
    manufacturer and the version, and the built-in badge at the right. The labels let clicks
    through to the list box. Message thread only. */
class Row final : public juce::Component
{
public:
    static constexpr juce::uint32 selectedColour = 0xFFF08730;  // RGB (240, 135, 48)

    Row();

    void setController (Controller* controller);
    Controller* getController() const noexcept { return controller.get(); }
    void setSelected (bool selected);
    bool isSelected() const noexcept { return selected; }

    juce::Label& getModelLabel() noexcept { return model; }
    juce::Label& getManufacturerLabel() noexcept { return manufacturer; }
    juce::Label& getVersionLabel() noexcept { return version; }

    /** The badge's square for a row of this size: side a = h * 11 / 24 at the right. */
    static juce::Rectangle<int> badgeArea (int width, int height);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void showSelection();

    bool selected = false;
    core::Ref<Controller> controller;
    juce::Label model { "ControllerModel" }, manufacturer { "ControllerManufacturer" }, version { "ControllerVersion" };
};

/** The rows of a controller list's visible controllers. A click on a row sets the row-clicked
    flag for the model's life; every change of the selection is broadcast. */
class ControllerListBoxModel final : public juce::ListBoxModel,
                                     public juce::ChangeBroadcaster
{
public:
    explicit ControllerListBoxModel (ControllerList& list);

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int lastRowSelected) override;

    bool wasRowClicked() const noexcept { return rowClicked; }

    /** Keeps a copy of the list box's look and feel for the info windows a double-click opens;
        a copy is made again only when the list box's look and feel is another one. */
    void takeLookAndFeel (juce::LookAndFeel& lookAndFeel);
    juce::LookAndFeel* getWindowLookAndFeel() const noexcept { return windowLookAndFeel.get(); }

private:
    ControllerList& list;
    // Shared with an info window while it runs, which a new copy must not pull away.
    std::shared_ptr<juce::LookAndFeel> windowLookAndFeel;
    // Only compared, never used: that look may be gone.
    const juce::LookAndFeel* clonedFrom = nullptr;
    bool rowClicked = false;
};

/** The list box of the controllers: rows 68 high on a transparent background; it follows the
    controller list and passes the model's selection changes on as its own. */
class ControllerListBox final : public juce::ListBox,
                                public juce::ChangeBroadcaster,
                                private juce::ChangeListener,
                                private ControllerListBaseListener
{
public:
    static constexpr int rowHeight = 68;

    ControllerListBox (ControllerList& list, ControllerListBoxModel& model);
    ~ControllerListBox() override;

    /** Selects the controller's row alone and scrolls to it; a controller that has no row
        (hidden or absent, or null) deselects every row. */
    void selectController (Controller* controller);
    /** The selected row's controller, null when none is selected. */
    Controller* getSelectedController() const;

    ControllerListBoxModel& getControllerModel() noexcept { return model; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void controllerListChanged() override;

    ControllerList& list;
    ControllerListBoxModel& model;
};

/** The left panel of a controller page: the list box over the toolbar. */
class ControllersEditor final : public juce::Component
{
public:
    explicit ControllersEditor (ControllerList& list);
    ~ControllersEditor() override;

    ControllerListBox& getListBox() noexcept { return *listBox; }
    ControllerToolbar& getToolbar() noexcept { return *toolbar; }

    void resized() override;

private:
    ControllerListBoxModel model;
    std::unique_ptr<ControllerListBox> listBox;
    std::unique_ptr<ControllerToolbar> toolbar;
    vice::VerticalLayoutManager layout;
};

} // namespace control
