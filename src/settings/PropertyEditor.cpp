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
} // namespace

std::unique_ptr<juce::Component> DefaultPropertyEditor::createComponent (PropertyValue& value)
{
    return std::make_unique<ValueTextField> (value);
}

} // namespace settings
