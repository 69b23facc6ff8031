#include "lube/EnumerableValueEditor.h"

#include "lube/PopupValueViewer.h"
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
    const auto count = (size_t) juce::jmax<std::int64_t> (0, value.getItemCount().getValue());

    // Surplus items go, missing ones are made; the rest are reused.
    items.resize (count);

    clear (juce::dontSendNotification);

    for (size_t i = 0; i < count; ++i)
    {
        auto& item = items[i];

        if (item.value == nullptr)
            item.value = new Value();

        if (item.viewer == nullptr)
            item.viewer = new PopupValueViewer();

        *item.value = value;
        item.value->setItemIndex (Index ((std::int64_t) i));
        item.viewer->setSubject (item.value.get());

        // The menu takes a reference of its own on the counted viewer.
        getRootMenu()->addCustomItem ((int) i + 1, std::unique_ptr<juce::PopupMenu::CustomComponent> (item.viewer.get()),
                                      nullptr, elementText (*item.value));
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
    items.clear();
}

PopupValueViewer* EnumerableValueEditor::getItemViewer (int position) const
{
    return juce::isPositiveAndBelow (position, (int) items.size()) ? items[(size_t) position].viewer.get() : nullptr;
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
