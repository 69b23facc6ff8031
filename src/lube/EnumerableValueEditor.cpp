#include "lube/EnumerableValueEditor.h"

#include "lube/Type.h"

namespace lube
{

EnumerableValueEditor::EnumerableValueEditor()
{
    setName ("EnumerableValueEditor");
    setTextWhenNothingSelected ({});
    setTextWhenNoChoicesAvailable ({});
    setEditableText (false);
    setEnabled (false);
}

EnumerableValueEditor::~EnumerableValueEditor()
{
    removeListener (this);
}

bool EnumerableValueEditor::isAcceptable (const Value& value)
{
    return value.getType().isEnumerable (value.getData()) && value.getItemCount().getValue() <= maxElements;
}

bool EnumerableValueEditor::acceptsSubject (Value& value)
{
    return isAcceptable (value);
}

juce::String EnumerableValueEditor::elementText (const Value& element)
{
    const auto& type = element.getType();
    return type.isPrettyPrintable (element.getData()) ? element.toString() : type.serialize (element.getData());
}

void EnumerableValueEditor::subjectAttached()
{
    auto& value = *getSubject();
    clear (juce::dontSendNotification);

    const auto count = value.getItemCount().getValue();

    for (std::int64_t i = 0; i < count; ++i)
    {
        Value element (value);
        element.setItemIndex (Index (i));
        addItem (elementText (element), (int) i + 1);
    }

    setSelectedItemIndex ((int) value.getItemIndex().getValue(), juce::dontSendNotification);
    setEnabled (true);
    addListener (this);
}

void EnumerableValueEditor::subjectDetached()
{
    removeListener (this);
    setEnabled (false);
    clear (juce::dontSendNotification);
}

void EnumerableValueEditor::valueChanged (Value*)
{
    if (auto* value = getSubject(); value != nullptr && value->getItemIndex().getValue() != getSelectedItemIndex())
        setSelectedItemIndex ((int) value->getItemIndex().getValue(), juce::dontSendNotification);
}

void EnumerableValueEditor::beginEdit()
{
    if (getSubject() != nullptr)
        showPopup();
}

void EnumerableValueEditor::comboBoxChanged (juce::ComboBox*)
{
    auto* value = getSubject();

    if (value == nullptr || getSelectedItemIndex() < 0)
        return;

    Value copy (*value);
    copy.setItemIndex (Index (getSelectedItemIndex()));

    if (copy != *value)
        *value = copy;
}

} // namespace lube
