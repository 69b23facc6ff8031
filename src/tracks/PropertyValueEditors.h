#pragma once

#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace lube
{
class Type;
}

namespace tracks
{

// The editors that a table cell or a property panel places over a track property of the value
// types in TrackPropertyTypes.h. Each is made by its type on request and owned by whoever asked.
// An editor recognises its values by their type object, shows the attached value without the
// widget's change message, and writes back only on a choice of the user; while no value is
// attached the user's changes go nowhere. Message thread only; not copyable.

/** A fixed, non-typable list whose item id is the stored number plus one. Choosing an item
    stores its id minus one and tells the editor listeners. */
class NumberChoiceEditor : public lube::CustomValueEditor<juce::ComboBox>
{
public:
    ~NumberChoiceEditor() override;

    bool acceptsSubject (lube::Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (lube::Value* value) override;

protected:
    /** Fills the list with the type's display text of each number, in the given order. */
    NumberChoiceEditor (const juce::String& name, const lube::Type& type, const std::vector<int>& numbers);

    /** Selects the item of the attached number. */
    virtual void showSubject();

    const lube::Type& type;

private:
    void itemChosen();
};

/** A sample-bank pad: "No Index", a separator, "1" to "8". Shows a pad of 0 as an empty field
    when attached; a later change to 0 selects "No Index". */
class SamplePadIndexEditor : public NumberChoiceEditor
{
public:
    SamplePadIndexEditor();

    void subjectAttached() override;
};

/** "Master Tempo", "Speed", "None (disabled)". */
class WarpModeEditor : public NumberChoiceEditor
{
public:
    WarpModeEditor();
};

/** The twelve roll frequencies, "1/32" to "Full". */
class RollingFrequencyEditor : public NumberChoiceEditor
{
public:
    RollingFrequencyEditor();
};

/** "Loop", "1-Shot", "Hold". */
class PlaybackModeEditor : public NumberChoiceEditor
{
public:
    PlaybackModeEditor();
};

/** A list rebuilt on every refresh from an enumerable type; choosing a position stores it as
    the value's index. */
class EnumerationEditor : public lube::CustomValueEditor<juce::ComboBox>
{
public:
    ~EnumerationEditor() override;

    bool acceptsSubject (lube::Value& value) override;
    void subjectAttached() override;
    void valueChanged (lube::Value* value) override;

protected:
    EnumerationEditor (const juce::String& name, const lube::Type& type);

    /** Clears and fills the list and selects the attached value. */
    virtual void rebuild();
    /** Selects the position of the attached value. */
    virtual void showSubject();

    const lube::Type& type;

private:
    void itemChosen();
};

/** The 26 file formats. */
class FileFormatTypeEditor : public EnumerationEditor
{
public:
    FileFormatTypeEditor();
};

/** "Music", "Video", "Unknown". */
class MediaTypeEditor : public EnumerationEditor
{
public:
    MediaTypeEditor();
};

/** The rows of a text-choice type by label. A stored text in none of the rows selects the first
    row and stays as it is: showing an editor never writes. */
class TextChoiceEditor : public EnumerationEditor
{
protected:
    /** matchLabels: on refresh the stored text is compared with the rows' labels instead of
        their stored texts. */
    TextChoiceEditor (const juce::String& name, const lube::Type& type, bool matchLabels);

    void rebuild() override;
    void showSubject() override;

private:
    int positionOf (const juce::String& text, bool byLabel) const;

    const bool matchLabels;
};

/** "Unknown", "FullHD 1080p", "HDTV 720p", "SDTV 480p", "LDTV 240p". */
class ResolutionEditor : public TextChoiceEditor
{
public:
    ResolutionEditor();
};

/** "Unknown", "8 bits", "10 bits", "16 bits", "24 bits". */
class ColorBitDepthEditor : public TextChoiceEditor
{
public:
    ColorBitDepthEditor();
};

/** "3:2", "4:3", "5:4", "16:9". An empty ratio shows "3:2" but is not written until the user
    picks one. */
class AspectRatioEditor : public TextChoiceEditor
{
public:
    AspectRatioEditor();
};

/** The 148 genre names of the ID3v1 table with Winamp's extensions, sorted, in a list whose text
    can also be typed: a chosen or typed genre is stored as it is. Tells the editor listeners
    after each store and when it loses the keyboard focus. */
class GenreEditor : public lube::CustomValueEditor<juce::ComboBox>
{
public:
    GenreEditor();
    ~GenreEditor() override;

    /** The list's names, in list order. */
    static const juce::StringArray& getGenreNames();

    bool acceptsSubject (lube::Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (lube::Value* value) override;
    /** Opens the text field for typing. */
    void beginEdit() override;

    void focusLost (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;

private:
    void textChosen();
};

/** A rotary knob of the track gain, -12 to 12 dB in steps of 0.1, with an editable text box to
    its right. Turning it stores the gain; losing the keyboard focus tells the editor listeners. */
class GainEditor : public lube::CustomValueEditor<juce::Component>
{
public:
    GainEditor();
    ~GainEditor() override;

    juce::Slider& getKnob() noexcept { return knob; }

    bool acceptsSubject (lube::Value& value) override;
    void subjectAttached() override;
    void subjectDetached() override;
    void valueChanged (lube::Value* value) override;

    void resized() override;
    void focusLost (FocusChangeType cause) override;
    void focusOfChildComponentChanged (FocusChangeType cause) override;

private:
    /** The knob at the number, 0 for not-a-number, without the knob's change message. */
    void showNumber (double number);
    void knobTurned();

    juce::Slider knob;
    juce::Rectangle<int> lastSize;
};

/** The recording path of a history list: editing it moves the collection's node dock to that
    list's recording. Attaching starts the edit; 150 ms later the editor tells its listeners
    (whose owner closes it) and, for a non-empty path, runs "cdNodeDock" with the path under the
    open collection's root. */
class RecordSessionPathEditor : public lube::CustomValueEditor<juce::Label>, private juce::Timer
{
public:
    static constexpr int delayMs = 150;

    RecordSessionPathEditor();
    ~RecordSessionPathEditor() override;

    bool acceptsSubject (lube::Value& value) override;
    void subjectAttached() override;
    void beginEdit() override;

private:
    void timerCallback() override;
};

} // namespace tracks
