#include "lube/types/LogicValueEditor.h"

namespace lube
{

LogicValueEditor::LogicValueEditor()
{
    setToggleState (false, juce::dontSendNotification);
    setEnabled (false);
}

LogicValueEditor::~LogicValueEditor()
{
    removeListener (this);
}

bool LogicValueEditor::acceptsSubject (Value& value)
{
    return value.getType().isLogic (value.getData());
}

void LogicValueEditor::subjectAttached()
{
    setToggleState (subject->getLogic(), juce::dontSendNotification);
    setEnabled (true);
    addListener (this);
}

void LogicValueEditor::subjectDetached()
{
    removeListener (this);
    setToggleState (false, juce::dontSendNotification);
    setEnabled (false);
}

void LogicValueEditor::valueChanged (Value* value)
{
    if (value != nullptr && value == getSubject())
        setToggleState (value->getLogic(), juce::dontSendNotification);
}

void LogicValueEditor::buttonClicked (juce::Button*)
{
    if (hasSubject() && getToggleState() != subject->getLogic())
        subject->setLogic (getToggleState());
}

} // namespace lube
