#include "settings/PropertyEditor.h"

#include "settings/PropertyValue.h"

#include <cmath>

namespace settings
{

namespace
{
class ValueTextField : public juce::TextEditor,
                       private PropertyValueListener
{
public:
    explicit ValueTextField (PropertyValue& valueToEdit) : value (valueToEdit)
    {
        setText (value.toString(), false);
        onReturnKey = [this] { commit(); };
        onFocusLost = [this] { commit(); };
        value.addListener (this);
    }

    ~ValueTextField() override { value.removeListener (this); }

    PropertyValue& getValue() noexcept { return value; }

private:
    void commit() { value.setFromString (getText()); }

    void propertyValueChanged (PropertyValue*) override
    {
        setText (value.toString(), false);
    }

    PropertyValue& value;
};

class ValueChoiceBox : public juce::ComboBox,
                       private PropertyValueListener
{
public:
    ValueChoiceBox (PropertyValue& valueToEdit, const juce::StringArray& items) : value (valueToEdit)
    {
        addItemList (items, 1);
        show();
        onChange = [this] {
            if (getSelectedItemIndex() >= 0 && getSelectedItemIndex() != value.getInt())
                value.setInt (getSelectedItemIndex());
        };
        value.addListener (this);
    }

    ~ValueChoiceBox() override { value.removeListener (this); }

private:
    void show() { setSelectedItemIndex (value.getInt(), juce::dontSendNotification); }
    void propertyValueChanged (PropertyValue*) override { show(); }

    PropertyValue& value;
};
class ValueSlider : public juce::Slider,
                    private PropertyValueListener
{
public:
    ValueSlider (PropertyValue& valueToEdit, const IntPropertyEditor& editor)
        : juce::Slider (static_cast<juce::Slider::SliderStyle> (editor.getSliderStyle()),
                        editor.getSliderStyle() == juce::Slider::RotaryVerticalDrag ? juce::Slider::NoTextBox
                                                                                     : juce::Slider::TextBoxLeft),
          value (valueToEdit), scale (editor.getDisplayScale())
    {
        if (editor.getSliderStyle() == juce::Slider::RotaryVerticalDrag)
            setTextBoxIsEditable (false);

        setRange (editor.getMinimum(), editor.getMaximum(), 1.0);

        if (editor.getDoubleClickValue() >= editor.getMinimum() && editor.getDoubleClickValue() <= editor.getMaximum())
            setDoubleClickReturnValue (true, editor.getDoubleClickValue());

        show();
        onValueChange = [this] {
            if (value.isInt())
                value.setInt (static_cast<int> (std::nearbyint (getValue() / scale)));
            else
                value.setDouble (getValue() / scale);
        };
        value.addListener (this);
    }

    ~ValueSlider() override { value.removeListener (this); }

private:
    void show() { setValue ((value.isInt() ? value.getInt() : value.getDouble()) * scale, juce::dontSendNotification); }
    void propertyValueChanged (PropertyValue*) override { show(); }

    PropertyValue& value;
    double scale;
};
class ValueToggle : public juce::ToggleButton,
                    private PropertyValueListener
{
public:
    explicit ValueToggle (PropertyValue& valueToEdit) : value (valueToEdit)
    {
        show();
        onClick = [this] {
            if (getToggleState() != value.getBool())
                value.setBool (getToggleState());
        };
        value.addListener (this);
    }

    ~ValueToggle() override { value.removeListener (this); }

private:
    void show() { setToggleState (value.getBool(), juce::dontSendNotification); }
    void propertyValueChanged (PropertyValue*) override { show(); }

    PropertyValue& value;
};

} // namespace

std::unique_ptr<juce::Component> DefaultPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<ValueTextField> (value);
}

std::unique_ptr<juce::Component> ChoicePropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<ValueChoiceBox> (value, items);
}

std::unique_ptr<juce::Component> IntPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<ValueSlider> (value, *this);
}

std::unique_ptr<juce::Component> BoolPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<ValueToggle> (value);
}

std::unique_ptr<juce::Component> FilePropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<FilePathField> (value, *this);
}

//==============================================================================
FilePathField::FilePathField (PropertyValue& valueToEdit, const FilePropertyEditor& editor)
    : value (valueToEdit),
      field (std::make_unique<ValueTextField> (valueToEdit)),
      browse (editor.getBrowseButtonText().isNotEmpty() ? editor.getBrowseButtonText() : juce::String ("...")),
      title (editor.getTitle()),
      wildcard (editor.getWildcard()),
      folders (editor.choosesFolders())
{
    addAndMakeVisible (*field);
    addAndMakeVisible (browse);
    browse.onClick = [this] { choose(); };
}

FilePathField::~FilePathField() = default;

void FilePathField::resized()
{
    auto area = getLocalBounds();
    // "..." takes 30 pixels; a word its width and a margin; never more than a third.
    const auto text = browse.getButtonText();
    const int wanted = text == "..." ? 30 : juce::Font (juce::jmin (15.0f, (float) getHeight() * 0.6f)).getStringWidth (text) + 12;
    browse.setBounds (area.removeFromRight (juce::jmin (wanted, area.getWidth() / 3)));
    field->setBounds (area);
}

void FilePathField::choose()
{
    chooser = std::make_unique<juce::FileChooser> (title, juce::File (value.toString()), folders ? juce::String() : wildcard);
    const int mode = juce::FileBrowserComponent::openMode
                     | (folders ? juce::FileBrowserComponent::canSelectDirectories : juce::FileBrowserComponent::canSelectFiles);
    juce::Component::SafePointer<FilePathField> self (this);
    chooser->launchAsync (mode, [self] (const juce::FileChooser& done) {
        if (self == nullptr || done.getResult() == juce::File())
            return;
        self->value.setString (done.getResult().getFullPathName());
    });
}

} // namespace settings
