#pragma once

#include "control/ControllerList.h"
#include "control/ControllerMapping.h"
#include "core/Ref.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace control
{

class ControllerToolbar;

/** How the controller pages ask, choose files and report failures. Tests put their own in
    place; an empty function restores the toolkit's window for it. */
struct ControllerPageDialogs
{
    /** OK/Cancel without icon; true for OK. */
    std::function<bool (const juce::String& title, const juce::String& message)> confirm;
    /** The chosen file, or a null file when cancelled. save: a save dialog (asking before it
        replaces a file), proposing the start file. */
    std::function<juce::File (const juce::String& title, const juce::String& patterns, const juce::File& start, bool save)> chooseFile;
    /** A failure the user must see. */
    std::function<void (const juce::String& title, const juce::String& message)> showFailure;
};

void setControllerPageDialogs (ControllerPageDialogs dialogs);
bool confirmOnControllerPage (const juce::String& title, const juce::String& message);
juce::File chooseFileOnControllerPage (const juce::String& title, const juce::String& patterns, const juce::File& start, bool save);
void showFailureOnControllerPage (const juce::String& title, const juce::String& message);

/** The model name a duplicate gets: a numeric suffix " (n)" is stripped, then the first of
    name + " (1)" to " (99)" that no listed model has; the name itself when it is free, or when
    all 99 are taken. */
juce::String makeDuplicateModelName (const juce::String& model, const juce::StringArray& existingModels);

/** A button of the controller toolbar. It follows the page's mapping and enables itself for
    the mapping's current controller. Message thread only. */
class ControllerToolbarButton : public juce::TextButton,
                                public ControllerMappingListener
{
public:
    ControllerToolbarButton (ControllerToolbar& toolbar, const juce::String& text, const juce::String& tooltip);
    ~ControllerToolbarButton() override;

    void setMapping (ControllerMapping* mapping);
    ControllerMapping* getMapping() const noexcept { return mapping.get(); }
    void refresh();

    void controllerChanged (ControllerMapping*, core::Ref<Controller>) override { refresh(); }

    /** The look and feel's text-button font, in bold: the text the button shows in. */
    juce::Font getTextFont();

    /** What a click does, with the mapping's current controller (may be null). */
    virtual void performAction (Controller* controller, ControllerList& list) = 0;
    virtual void updateEnabled (Controller* controller, bool hasController, bool isCustom) = 0;

    /** The look and feel's background with the text in getTextFont. */
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

protected:
    void clicked() override;
    /** The kind of controller this page makes: the mapping's. */
    int getKind() const;

    ControllerToolbar& toolbar;
    core::Ref<ControllerMapping> mapping;
};

class ControllerToolbarAddButton final : public ControllerToolbarButton
{
public:
    explicit ControllerToolbarAddButton (ControllerToolbar& toolbar);
    void performAction (Controller*, ControllerList& list) override;
    void updateEnabled (Controller*, bool, bool) override { setEnabled (true); }
};

class ControllerToolbarRemoveButton final : public ControllerToolbarButton
{
public:
    explicit ControllerToolbarRemoveButton (ControllerToolbar& toolbar);
    void performAction (Controller* controller, ControllerList& list) override;
    void updateEnabled (Controller*, bool, bool isCustom) override { setEnabled (isCustom); }
};

class ControllerToolbarInfoButton final : public ControllerToolbarButton
{
public:
    explicit ControllerToolbarInfoButton (ControllerToolbar& toolbar);
    void performAction (Controller* controller, ControllerList& list) override;
    void updateEnabled (Controller*, bool, bool isCustom) override { setEnabled (isCustom); }
};

class ControllerToolbarDuplicateButton final : public ControllerToolbarButton
{
public:
    explicit ControllerToolbarDuplicateButton (ControllerToolbar& toolbar);
    void performAction (Controller* controller, ControllerList& list) override;
    void updateEnabled (Controller*, bool hasController, bool) override { setEnabled (hasController); }
};

class ControllerToolbarImportButton final : public ControllerToolbarButton
{
public:
    explicit ControllerToolbarImportButton (ControllerToolbar& toolbar);
    void performAction (Controller* controller, ControllerList& list) override;
    void updateEnabled (Controller*, bool, bool) override { setEnabled (true); }
};

class ControllerToolbarExportButton final : public ControllerToolbarButton
{
public:
    explicit ControllerToolbarExportButton (ControllerToolbar& toolbar);
    void performAction (Controller* controller, ControllerList& list) override;
    void updateEnabled (Controller*, bool hasController, bool) override { setEnabled (hasController); }
};

/** The six buttons under the controller list: "+", "-", "i", "x2", "->[]", "[]->", sharing the
    width evenly. Message thread only. */
class ControllerToolbar final : public juce::Component
{
public:
    explicit ControllerToolbar (ControllerList& list);
    ~ControllerToolbar() override;

    void setMapping (ControllerMapping* mapping);

    ControllerList& getList() noexcept { return list; }
    int getNumButtons() const noexcept { return buttons.size(); }
    ControllerToolbarButton* getButton (int index) const noexcept { return buttons[index]; }

    void resized() override;

private:
    ControllerList& list;
    juce::OwnedArray<ControllerToolbarButton> buttons;
};

} // namespace control
