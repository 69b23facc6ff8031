#pragma once

#include "control/ControllerInfo.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace control
{

/** The icon part of the info window: the description's icon in a framed viewer ("No Icon"
    without one), a "Browse" button and a drop target for one picture file. A picture from
    outside is decoded only when the file holds at most 16 MB and its header gives at most
    4096 by 4096; the stored icon is always its 64 by 64 form. Message thread only. */
class ControllerIconEditor final : public juce::Component,
                                   public juce::FileDragAndDropTarget
{
public:
    static constexpr std::size_t maximumFileBytes = 16 * 1024 * 1024;
    static constexpr int maximumSide = 4096;

    class ImageViewer final : public juce::Component
    {
    public:
        void setImage (const juce::Image& picture);
        const juce::Image& getImage() const noexcept { return image; }
        void paint (juce::Graphics& g) override;

    private:
        juce::Image image;
    };

    /** Edits the description's icon (not owned; it outlives the editor). */
    explicit ControllerIconEditor (ControllerInfo& info);

    /** Reads the picture and makes it the icon; a file that cannot be read, or is too large,
        changes nothing (false). */
    bool loadIcon (const juce::File& file);

    /** Exactly one file whose extension is jpg, png or gif, in any letter case. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** Loads a dropped picture that is a file (not a folder). */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    ImageViewer& getViewer() noexcept { return viewer; }
    juce::TextButton& getBrowseButton() noexcept { return browse; }

    void resized() override;

private:
    ControllerInfo& info;
    juce::TextButton browse { "Browse" };
    ImageViewer viewer;
};

class ControllerInfoEditor;

/** One user field of the info window: its caption ("Model:", translated) left of a one-line
    text editor that writes every change straight into the description. Message thread only. */
class ControllerPropertyEditor final : public juce::Component
{
public:
    /** The field's text editor. Tab and Shift+Tab move to the next and the previous field of
        the info editor; Return and Escape are left to the window (OK and Cancel). */
    class PropertyTextEditor final : public juce::TextEditor,
                                     private juce::TextEditor::Listener
    {
    public:
        PropertyTextEditor (ControllerInfo& info, int field);
        ~PropertyTextEditor() override;

        int getField() const noexcept { return field; }

        bool keyPressed (const juce::KeyPress& key) override;
        void lookAndFeelChanged() override;

    private:
        void textEditorTextChanged (juce::TextEditor&) override;

        ControllerInfo& info;
        const int field;
    };

    /** Edits the field of the description (not owned; it outlives the editor). */
    ControllerPropertyEditor (ControllerInfo& info, int field);

    juce::Label& getLabel() noexcept { return label; }
    PropertyTextEditor& getTextEditor() noexcept { return editor; }

    /** Sets the caption again from the translated field name and ":". */
    void updateCaption();

    void resized() override;

private:
    const int field;
    juce::Label label { "controllerPropertyLabel" };
    PropertyTextEditor editor;
};

/** The contents of the info window: the four user fields in a column 250 pixels wide, then
    the icon editor. It owns the description being edited. A focus container; Tab goes round
    its fields only. Message thread only. */
class ControllerInfoEditor final : public juce::Component
{
public:
    explicit ControllerInfoEditor (const ControllerInfo& info);
    ~ControllerInfoEditor() override;

    /** The description with the fields as their editors show them (a change not yet told by
        its editor's notification included). */
    ControllerInfo getInfo() const;

    int getNumFieldEditors() const noexcept { return fields.size(); }
    /** The editor of a user field; null for any other index. */
    ControllerPropertyEditor* getFieldEditor (int field) const noexcept { return fields[field]; }
    ControllerIconEditor& getIconEditor() noexcept { return iconEditor; }

    /** Gives the keyboard focus to the field after (or before) this one, going round. */
    void focusNextField (int field, bool forwards);

    void resized() override;

private:
    ControllerInfo info;
    juce::OwnedArray<ControllerPropertyEditor> fields;
    ControllerIconEditor iconEditor { info };
    vice::HorizontalLayoutManager layout;
    // Owned by the horizontal layout.
    vice::VerticalLayoutManager* column = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ControllerInfoEditor)
};

/** The window in which the user edits a controller's description: the icon editor and the four user
    fields (Model, Manufacturer, Version, Publisher), with OK and Cancel. It works on its own
    copy of the description, so nothing changes until the caller reads the edits back with
    getInfo after OK. Runs modally; message thread only. Not copyable. */
class ControllerInfoWindow : public juce::AlertWindow,
                             private juce::Timer
{
public:
    static constexpr int okResult = 1, cancelResult = 0;
    static constexpr int width = 400, height = 300;

    explicit ControllerInfoWindow (const ControllerInfo& info);
    ~ControllerInfoWindow() override;

    /** The description as the window's editors hold it. */
    ControllerInfo getInfo() const { return editor.getInfo(); }

    /** The text editor of a user field; null for any other index. */
    juce::TextEditor* getFieldEditor (int field) const;

    ControllerInfoEditor& getEditor() noexcept { return editor; }
    ControllerIconEditor& getIconEditor() noexcept { return editor.getIconEditor(); }

    /** Shows the window at x 100, y 100, 400 by 300 and runs it modally (or through the
        installed runner); answers okResult or cancelResult. */
    static int run (ControllerInfoWindow& window);

    /** How the windows are run; tests answer them (an empty function restores the modal loop). */
    using Runner = std::function<int (ControllerInfoWindow&)>;
    static void setRunner (Runner runner);

protected:
    /** A new look and feel lays the window out again: the editor then takes the room between
        the title and the buttons. */
    void lookAndFeelChanged() override;
    void visibilityChanged() override;
    /** The window's keyboard focus, when nothing in it has the focus yet (the system has just
        given it the window), goes to the first field: a key typed at once reaches the field. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

private:
    void fitEditor();
    /** A window just mapped may not have the system's keyboard focus yet, so the first field
        asks for it again until the window has it. */
    void timerCallback() override;
    int focusAttempts = 0;

    ControllerInfoEditor editor;

    JUCE_DECLARE_NON_COPYABLE (ControllerInfoWindow)
};

} // namespace control
