#include "stuff/GroupingType.h"

#include "lube/Value.h"

namespace stuff
{

GroupingType::Editor::Editor()
{
    setEditableText (false);
    addItem ("N/I", 1);
    addListener (this);
}

GroupingType::Editor::~Editor()
{
    removeListener (this);
}

void GroupingType::Editor::showSubjectText()
{
    const auto* value = getSubject();
    setText (value != nullptr ? value->toString() : juce::String(), juce::dontSendNotification);
}

bool GroupingType::Editor::acceptsSubject (lube::Value& value)
{
    return value.isType<GroupingType>();
}

void GroupingType::Editor::subjectAttached() { showSubjectText(); }

void GroupingType::Editor::valueChanged (lube::Value*) { showSubjectText(); }

void GroupingType::Editor::comboBoxChanged (juce::ComboBox*)
{
    auto* value = getSubject();

    if (value == nullptr || getSelectedId() == 0)
        return;

    const auto text = getText();

    if (value->toString() != text)
        GroupingType::getInstance().storeText (*value, text);

    notifyEdited();
}

const GroupingType& GroupingType::getInstance()
{
    static const GroupingType instance;
    return instance;
}

lube::ValueEditor* GroupingType::createEditor (const lube::ValueData&) const
{
    return new Editor();
}

void GroupingType::storeText (lube::Value& value, const juce::String& text) const
{
    value.set<GroupingType> (text);
}

bool GroupingType::isEditorFor (const lube::ValueData&, lube::ValueEditor* editor) const
{
    return dynamic_cast<Editor*> (editor) != nullptr;
}

} // namespace stuff
