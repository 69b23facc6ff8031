#pragma once

#include "core/Clonable.h"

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

    /** A new component (owned by the caller) that shows and edits the value. The value must
        outlive the component. */
    virtual std::unique_ptr<juce::Component> createComponent (PropertyValue& value) = 0;
};

/** The editor of settings declared without one of their own: a text field showing the value's
    text form, which writes an edited text back through PropertyValue::setFromString when the
    user presses return or leaves the field. */
class DefaultPropertyEditor : public PropertyEditor
{
public:
    PropertyEditor* clone() const override { return new DefaultPropertyEditor (*this); }
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;
};

/** The editor of an integer setting that picks one of a list of names: a combo box whose item
    i stands for the value i. */
class ChoicePropertyEditor : public PropertyEditor
{
public:
    explicit ChoicePropertyEditor (const juce::StringArray& itemNames) : items (itemNames) {}

    PropertyEditor* clone() const override { return new ChoicePropertyEditor (*this); }
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;

    const juce::StringArray& getItems() const noexcept { return items; }

private:
    juce::StringArray items;
};

/** A check box for a boolean setting. */
class BoolPropertyEditor : public PropertyEditor
{
public:
    PropertyEditor* clone() const override { return new BoolPropertyEditor (*this); }
    std::unique_ptr<juce::Component> createComponent (PropertyValue& value) override;
};

/** A text field for a text setting: the value's text, written back on return or when the
    field loses the focus. */
class StringPropertyEditor : public DefaultPropertyEditor
{
public:
    PropertyEditor* clone() const override { return new StringPropertyEditor (*this); }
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
    writes the chosen folder or file into the value. The value must outlive the field. */
class FilePathField : public juce::Component
{
public:
    FilePathField (PropertyValue& valueToEdit, const FilePropertyEditor& editor);
    ~FilePathField() override;

    PropertyValue& getValue() const noexcept { return value; }
    juce::TextButton& getBrowseButton() noexcept { return browse; }
    bool choosesFolders() const noexcept { return folders; }
    const juce::String& getWildcard() const noexcept { return wildcard; }

    void resized() override;

private:
    void choose();

    PropertyValue& value;
    std::unique_ptr<juce::Component> field;
    juce::TextButton browse;
    juce::String title, wildcard;
    bool folders;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (FilePathField)
};

/** A slider for an integer (or double) setting, in displayed units: the value times the
    display scale. A double-click returns to the double-click value when it lies within the
    range. Slider styles are JUCE's slider style numbers (2 a linear bar with the value inside
    it, the default). */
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

} // namespace settings
