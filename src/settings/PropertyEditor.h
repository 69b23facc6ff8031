#pragma once

#include "core/Clonable.h"
#include "settings/PropertyComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace settings
{

class PropertyValue;

/** Knows how to edit one kind of setting: each declaration owns one, and a preferences page
    asks it for a component bound to the setting's current value. Clonable, since a
    declaration is copied with its editor. Message thread only. */
class PropertyEditor : public core::Clonable<PropertyEditor>
{
public:
    ~PropertyEditor() override = default;

    /** Whether the editor can edit a value of this kind (createComponent does not check). */
    virtual bool accepts (const PropertyValue& value) const = 0;

    /** A new component (owned by the caller) that shows and edits the value. The value must
        outlive the component. */
    virtual std::unique_ptr<juce::Component> createComponent (PropertyValue& value) = 0;

    /** Whether the editor gives its row a height of its own (getPreferredHeight); the
        declaring provider gives the row's height otherwise. */
    virtual bool hasOwnHeight() const { return false; }
    virtual int getPreferredHeight() const { return 0; }
};

/** The editor of settings declared without one of their own: a text field over the value's
    text form (a StringPropertyEditorComponent in text mode). */
class DefaultPropertyEditor : public PropertyEditor
{
public:
    PropertyEditor* clone() const override { return new DefaultPropertyEditor (*this); }
    bool accepts (const PropertyValue& value) const override;
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;
};

/** A list of item texts for an integer setting (the value is the item's index) or a text
    setting (the value is the chosen item's shown, translated text). Keeps its own copy of the
    items. */
class ListPropertyEditor : public PropertyEditor
{
public:
    explicit ListPropertyEditor (const juce::StringArray& itemNames) : items (itemNames) {}

    PropertyEditor* clone() const override { return new ListPropertyEditor (*this); }
    bool accepts (const PropertyValue& value) const override;
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;

    const juce::StringArray& getItems() const noexcept { return items; }

private:
    juce::StringArray items;
};

/** A tick box (or, as a text button, a toggling button) for a boolean setting. The button text
    is translated; an empty text gives a bare 30 x 30 tick box. Inverted, the box is ticked
    while the setting is false. */
class BoolPropertyEditor : public PropertyEditor
{
public:
    explicit BoolPropertyEditor (const juce::String& buttonText = {}, bool asTextButton = false, bool inverted = false)
        : text (buttonText), textButton (asTextButton), invert (inverted)
    {
    }

    PropertyEditor* clone() const override { return new BoolPropertyEditor (*this); }
    bool accepts (const PropertyValue& value) const override;
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;

    const juce::String& getButtonText() const noexcept { return text; }
    bool isTextButton() const noexcept { return textButton; }
    bool isInverted() const noexcept { return invert; }

private:
    juce::String text;
    bool textButton, invert;
};

/** A text field for a text setting: the value's text, written back on return or when the
    field loses the focus. */
class StringPropertyEditor : public PropertyEditor
{
public:
    PropertyEditor* clone() const override { return new StringPropertyEditor (*this); }
    bool accepts (const PropertyValue& value) const override;
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;
};

/** A folder or file path: the path's text field and a browse button that opens a chooser with
    the title, starting at the current path. The flag word chooses what is picked: 0 a folder,
    chooseFile a file matching the wildcard ("*.xml"; empty: any file). The last text is the
    browse button's text, "..." when empty. The component it makes is a FilePathField. */
class FilePropertyEditor : public PropertyEditor
{
public:
    /** The flag of a file chooser (without it the chooser picks a folder). */
    static constexpr int chooseFile = 1;

    FilePropertyEditor (const juce::String& chooserTitle, int chooserFlags, const juce::String& wildcard,
                        const juce::String& browseButtonText)
        : title (chooserTitle), flags (chooserFlags), pattern (wildcard), browseText (browseButtonText)
    {
    }

    PropertyEditor* clone() const override { return new FilePropertyEditor (*this); }
    bool accepts (const PropertyValue& value) const override;
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;

    const juce::String& getTitle() const noexcept { return title; }
    int getFlags() const noexcept { return flags; }
    bool choosesFolders() const noexcept { return (flags & chooseFile) == 0; }
    const juce::String& getWildcard() const noexcept { return pattern; }
    /** The browse button's text as given (empty: "..."). */
    const juce::String& getBrowseButtonText() const noexcept { return browseText; }

private:
    juce::String title;
    int flags;
    juce::String pattern, browseText;
};

/** The path field of a FilePropertyEditor: the value's text field and the browse button, which
    writes the chosen folder or file into the value. Enabled exactly while the value's enabled
    flag is set, from its construction on. The value must outlive the field. */
class FilePathField : public juce::Component,
                      public PropertyComponent
{
public:
    FilePathField (PropertyValue& valueToEdit, const FilePropertyEditor& editor);
    ~FilePathField() override;

    juce::TextButton& getBrowseButton() noexcept { return browse; }
    bool choosesFolders() const noexcept { return folders; }
    const juce::String& getWildcard() const noexcept { return wildcard; }

    using juce::Component::enablementChanged;

    /** Nothing: the text field inside follows the value itself. */
    void valueChanged (PropertyValue&) override {}
    void enablementChanged (PropertyValue& changed) override;
    void resized() override;

private:
    void choose();

    std::unique_ptr<juce::Component> field;
    juce::TextButton browse;
    juce::String title, wildcard;
    bool folders;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (FilePathField)
};

/** A slider for an integer (or double) setting, in displayed units: the value times the
    display scale. A double-click returns to the double-click value when it lies within the
    range. Slider styles are numbered as the settings table has them: 2 a linear bar with the
    value inside it (the default), 4 a rotary knob dragged horizontally, 5 one dragged
    vertically (without a text box); see toJuceSliderStyle. */
class IntPropertyEditor : public PropertyEditor
{
public:
    /** No double-click reset (its value is minimum - 1), scale 1. */
    IntPropertyEditor (int minimum, int maximum) : IntPropertyEditor (minimum, maximum, minimum - 1, 1.0) {}
    IntPropertyEditor (int minimum, int maximum, int doubleClickValue, double displayScale)
        : minimum (minimum), maximum (maximum), doubleClickValue (doubleClickValue), scale (displayScale)
    {
    }

    PropertyEditor* clone() const override { return new IntPropertyEditor (*this); }
    bool accepts (const PropertyValue& value) const override;
    /** The slider itself, bound to the value. */
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;

    void setSliderStyle (int style) noexcept { sliderStyle = style; }

    int getMinimum() const noexcept { return minimum; }
    int getMaximum() const noexcept { return maximum; }
    int getDoubleClickValue() const noexcept { return doubleClickValue; }
    double getDisplayScale() const noexcept { return scale; }
    int getSliderStyle() const noexcept { return sliderStyle; }

private:
    int minimum, maximum, doubleClickValue;
    double scale;
    int sliderStyle = 2;
};

/** A slider for a real setting from minimum to maximum in steps of the interval, a rotary knob
    dragged horizontally; a double-click returns it to the middle of the range. An integer
    setting receives the slider value taken to the nearest integer. */
class DoublePropertyEditor : public PropertyEditor
{
public:
    DoublePropertyEditor (double minimum, double maximum, double interval)
        : minimum (minimum), maximum (maximum), interval (interval)
    {
    }

    PropertyEditor* clone() const override { return new DoublePropertyEditor (*this); }
    bool accepts (const PropertyValue& value) const override;
    /** The slider itself, bound to the value. */
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;

    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }
    double getInterval() const noexcept { return interval; }

private:
    double minimum, maximum, interval;
};

/** The JUCE slider style of a settings-table style number. The table's numbers follow an older
    JUCE order (JUCE 7 inserted LinearBarVertical at 3), so they are mapped, never cast:
    2 LinearBar, 4 RotaryHorizontalDrag, 5 RotaryVerticalDrag; any other number LinearBar. */
juce::Slider::SliderStyle toJuceSliderStyle (int style) noexcept;

} // namespace settings
