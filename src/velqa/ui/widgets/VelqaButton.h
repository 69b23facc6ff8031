#pragma once

#include "vice/ImageHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace velqa
{

class VelqaButton;

/** Told of a program button's changes, on the message thread. */
class VelqaButtonListener
{
public:
    virtual ~VelqaButtonListener() = default;

    /** The button's mouse-over or pressed state changed. */
    virtual void velqaButtonStateChanged (VelqaButton&) {}

    /** The button's state value changed. */
    virtual void velqaButtonValueChanged (VelqaButton&) {}
};

/** The program's button: any number of states, an image per combination of state, mouse-over,
    press, highlight and enablement (by role, see the role constants), one text per state, a hit
    area taken from the opaque pixels of its role-0 image. The program's look and feel paints it
    and answers its hit test. Message thread only; not copyable. */
class VelqaButton : public juce::Button
{
public:
    /** Role offsets of the first image set (add the state 0 to 4) and its fixed roles; the
        second set is the same raised by 21, its highlight offset being 46 and disabled 51. */
    enum Role
    {
        normalRole = 0,
        pressedRole = 5,
        overRole = 10,
        overPressedRole = 15,
        disabledRole = 20,
        secondSetOffset = 21,
        highlightedRole = 41,
        secondHighlightedRole = 46,
        secondDisabledRole = 51
    };

    VelqaButton (const juce::String& name, int stateCount);
    ~VelqaButton() override;

    /** Stores the image for the role and repaints when it changed; a non-null role-0 image also
        gives the hit area (its pixels with alpha above 0.1). */
    void setImage (int role, const juce::Image& image);
    const vice::RoleImageMap& getImages() const noexcept { return images; }

    /** A negative state sets every text; 0 the button text; n the text of state n. States at
        or beyond the state count are ignored. */
    void setText (const juce::String& text, int state);

    /** The text of the state; the button text for 0 and for states the button does not have. */
    juce::String getText (int state) const;
    juce::String getCurrentText() const { return getText (state); }

    /** Nothing when the state is the current one. A two-state button also sets its toggle state
        (with the same notification choice); notifying tells every listener. */
    virtual void setState (int newState, bool notify);
    virtual void nextState (bool notify);
    virtual void previousState (bool notify);

    int getState() const noexcept { return state; }
    int getStateCount() const noexcept { return stateCount; }
    bool isOn() const noexcept { return state == 1; }

    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const noexcept { return highlighted; }

    /** When set, the mouse wheel steps the state (notifying). */
    void setWheelSteps (bool shouldStep) noexcept { wheelSteps = shouldStep; }

    void addListener (VelqaButtonListener* listener);
    void removeListener (VelqaButtonListener* listener);

    /** The image of the first (or second) set for the situation; a null image when none fits. */
    juce::Image getImage (int forState, bool over, bool down, bool isHighlightedNow) const;
    juce::Image getSecondImage (int forState, bool over, bool down, bool isHighlightedNow) const;

    const juce::RectangleList<int>& getHitArea() const noexcept { return hitArea; }
    const juce::AffineTransform& getHitTransform() const noexcept { return hitTransform; }
    void setHitTransform (const juce::AffineTransform& t) noexcept { hitTransform = t; }

    vice::ScaledImageCache& getImageCache() noexcept { return imageCache; }

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Paints through the program's look and feel when one is installed, else as a text button. */
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

protected:
    void clicked (const juce::ModifierKeys& modifiers) override;
    void buttonStateChanged() override;
    void notifyValueListeners();

private:
    juce::Image chooseImage (int offset, int forState, bool over, bool down, bool isHighlightedNow) const;

    int state = 0;
    int stateCount;
    juce::StringArray stateTexts;
    juce::RectangleList<int> hitArea;
    juce::AffineTransform hitTransform;
    vice::RoleImageMap images;
    bool highlighted = false;
    bool wheelSteps = false;
    std::vector<VelqaButtonListener*> listeners;
    vice::ScaledImageCache imageCache;
    // The framework reports a toggling click with the keyboard's modifiers, not the mouse's:
    // the press's own buttons decide the step direction.
    std::optional<juce::ModifierKeys> clickModifiers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelqaButton)
};

/** Carries out what a locator button's user asked for. */
class LocatorButtonActionCallback
{
public:
    virtual ~LocatorButtonActionCallback() = default;

    /** The locator `draggedIndex` was dropped onto the locator `targetIndex` of the same group. */
    virtual void locatorDropped (int targetIndex, int draggedIndex) = 0;
    virtual void locatorRenamed (int index, const juce::String& newName) = 0;
};

class LocatorButton;

/** The small coloured flag of a locator button: dragged onto another locator's flag of the same
    group it moves the locator there; its menu renames the locator. */
class FlagButton : public VelqaButton,
                   public juce::DragAndDropTarget,
                   public juce::DragAndDropContainer
{
public:
    explicit FlagButton (LocatorButton& owner);

    LocatorButton& getOwner() const noexcept { return owner; }
    juce::Colour getFlagColour() const noexcept { return colour; }
    void setFlagColour (juce::Colour c);
    bool isDragHovering() const noexcept { return dragHover; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void setDragHover (bool hover);

    LocatorButton& owner;
    bool dragHover = false;
    bool takingSnapshot = false;
    bool dragging = false;
    juce::Colour colour { 0xffffffff };
};

/** Edits a locator's name in place. */
class LabelEditor : public juce::TextEditor
{
public:
    explicit LabelEditor (LocatorButton& owner);

    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;

private:
    LocatorButton& owner;
};

/** The button of one locator (a cue point or a loop) of a deck: shows its name or its time and
    carries the locator's flag and name editor. State 1 means the locator is set. */
class LocatorButton : public VelqaButton
{
public:
    LocatorButton (int index, int group);
    ~LocatorButton() override;

    void setStartMs (double ms);
    void setEndMs (double ms);
    void setLabel (const juce::String& text);
    void setLocatorSet (bool isSet);
    bool isLocatorSet() const noexcept { return getState() == 1; }
    int getIndex() const noexcept { return index; }
    int getGroup() const noexcept { return group; }
    void setCallback (LocatorButtonActionCallback* cb) noexcept { callback = cb; }
    LocatorButtonActionCallback* getCallback() const noexcept { return callback; }

    /** What the button shows: the label, else for a set locator its time ("01:23:4", a loop
        "00:05:0 - 01:05:3"), else nothing. */
    juce::String getDisplayText() const;

    FlagButton& getFlag() noexcept { return flag; }
    LabelEditor& getEditor() noexcept { return editor; }

    /** Shows the name editor over the button, with the keyboard focus. */
    void startRenaming();
    void finishRenaming (bool commit);

    void resized() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The time as minutes, seconds and tenths, each of the first two on two digits. */
    static juce::String formatTime (int ms);

private:
    juce::Colour locatorColour() const;

    int startMs = 0;
    int endMs = 0;
    juce::String label;
    int index;
    int group;
    LocatorButtonActionCallback* callback = nullptr;
    FlagButton flag;
    LabelEditor editor;
};

/** The font the locator buttons ask for; the look and feel maps it to an installed face. */
juce::Font makeLocatorFont (float height);

} // namespace velqa
