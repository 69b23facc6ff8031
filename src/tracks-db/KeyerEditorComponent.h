#pragma once

#include "tracks-db/KeyerObject.h"

#include "tracks-db/CurrentSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tracks_db
{

class KeyerObjectEditor;

/** The transparency a key gives a colour: both colours go to the chroma plane of YCbCr (8-bit
    Cb and Cr read back from 0 to 1); nearer to the key than p1 is fully keyed (0), farther
    than p2 untouched (1), and in between the distance rises linearly. */
float getKeyAlpha (juce::Colour colour, juce::Colour key, float p1, float p2);

/** Told of each colour picked in a picture. */
class ColorPickerListener
{
public:
    virtual ~ColorPickerListener() = default;
    virtual void colourPicked (juce::Colour colour) = 0;
};

/** A picture, centred on black over a checkerboard, shown with the key applied; a click or a
    drag on the picture reports the pixel under it. Message thread only. */
class ColorPicker : public juce::Component, public juce::SettableTooltipClient
{
public:
    ColorPicker();

    void setListener (ColorPickerListener* newListener) noexcept { listener = newListener; }
    /** An invalid image clears the picture. */
    void setPicture (const juce::Image& image);
    bool hasPicture() const noexcept { return pictureSet; }
    /** Transparent black: no key. */
    void setKeyColour (juce::Colour colour) { keyColour = colour; }
    void setTolerances (float p1, float p2) { tolerances[0] = p1; tolerances[1] = p2; }
    /** Builds the keyed preview again and repaints. */
    void refreshPreview();

    const juce::Image& getPreview() const noexcept { return preview; }
    juce::Point<int> getOffset() const noexcept { return offset; }
    juce::Colour getPickedColour() const noexcept { return pickedColour; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override { pick (event.getPosition()); }
    void mouseDrag (const juce::MouseEvent& event) override { pick (event.getPosition()); }

    /** The pick at a point of the component; nothing outside the picture. */
    void pick (juce::Point<int> point);

private:
    ColorPickerListener* listener = nullptr;
    bool pictureSet = false;
    juce::Image picture, preview;
    juce::Point<int> offset;
    juce::Colour pickedColour, keyColour;
    float tolerances[2] { 0.1f, 0.31f };
};

/** The chosen colour: filled when set, a white outline when not. */
class ColorSwatch : public juce::Component
{
public:
    void setColour (juce::Colour newColour);
    juce::Colour getColour() const noexcept { return colour; }
    void paint (juce::Graphics& g) override;

private:
    juce::Colour colour { 0xff000000 };
};

/** The pop-up of the keyer editor: the picture to pick the key in, the key's hex digits,
    swatch, R, G, B sliders, the two tolerances and the "enabled" switch. Every change goes to
    the editor's keyer and the edited value at once; Escape puts back the keyer of the moment
    the popup opened. Message thread only. */
class KeyerEditorComponent : public juce::Component,
                             public juce::Timer,
                             public ColorPickerListener,
                             public juce::Slider::Listener,
                             public juce::Button::Listener,
                             public juce::ComboBox::Listener,
                             public juce::Label::Listener,
                             private CurrentSelectionListener
{
public:
    static constexpr int popupWidth = 221, shortHeight = 150, tallHeight = 215;

    explicit KeyerEditorComponent (KeyerObjectEditor& editor);
    ~KeyerEditorComponent() override;

    /** Takes a copy of the keyer and shows it. */
    void setKeyer (const KeyerObject& keyer);
    /** The picture to pick in. While the program's current selection follows a browser, each
        setKeyer takes the selected track's artwork instead (none: no picture). */
    void setPicture (const juce::Image& image);

    /** Opens next to the holder's screen area (within the usable area), remembering the keyer
        for Escape; closing commits. */
    void open (juce::Rectangle<int> holderOnScreen, juce::Rectangle<int> usableArea);
    void close();
    bool isOpen() const noexcept { return opened; }

    /** Where the popup goes: below the holder's left edge, moved left to end at the area's
        right edge, above the holder when it would pass the bottom. */
    static juce::Point<int> placeNextTo (juce::Rectangle<int> holder, juce::Rectangle<int> area, int width, int height);

    /** Whether the program is still the foreground process; the timer closes the popup when
        not. Tests answer it (a display without a window manager may say "no" at once). */
    std::function<bool()> isForeground = [] { return juce::Process::isForegroundProcess(); };

    void colourPicked (juce::Colour colour) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override { apply(); }
    void labelTextChanged (juce::Label* label) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;
    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::ToggleButton enabledToggle, fineTuneToggle;
    juce::Label hashLabel, hexLabel, redLabel, greenLabel, blueLabel, p1Label, p2Label, typeLabel;
    ColorPicker picker;
    ColorSwatch swatch;
    juce::Slider red, green, blue, p1, p2;
    juce::ComboBox typeSelector;

private:
    /** Another track was selected: the pop-up closes, committing. */
    void selectionChanged() override;
    void apply();
    void refresh();
    void writeHex (juce::Colour colour);

    KeyerObjectEditor& editor;
    KeyerObject savedKeyer;
    juce::Image lastPicture;
    juce::Rectangle<int> holderArea, screenArea;
    bool opened = false;

    JUCE_DECLARE_NON_COPYABLE (KeyerEditorComponent)
};

} // namespace tracks_db
