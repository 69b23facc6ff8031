#include "settings/PropertyEditor.h"

#include "settings/PropertyValue.h"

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
} // namespace

std::unique_ptr<juce::Component> DefaultPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<ValueTextField> (value);
}

std::unique_ptr<juce::Component> ChoicePropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<ValueChoiceBox> (value, items);
}

} // namespace settings
