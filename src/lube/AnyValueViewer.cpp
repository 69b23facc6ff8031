#include "lube/AnyValueViewer.h"

namespace lube
{

AnyValueViewer::AnyValueViewer()
{
    setInterceptsMouseClicks (false, true);
}

AnyValueViewer::~AnyValueViewer()
{
    removeAllChildren();
}

bool AnyValueViewer::setSubject (Value* value)
{
    removeAllChildren();
    shown = nullptr;
    presentable.clearSubject();
    prettyPrintable.clearSubject();
    serializable.clearSubject();

    if (value == nullptr)
        return false;

    for (auto* viewer : std::initializer_list<CustomValueViewer<juce::Component>*> { &presentable, &prettyPrintable, &serializable })
    {
        if (viewer->setSubject (value))
        {
            addAndMakeVisible (viewer);
            viewer->setBounds (getLocalBounds());
            shown = viewer;
            return true;
        }
    }

    return false;
}

void AnyValueViewer::valueChanged (Value* value)
{
    setSubject (value);
}

void AnyValueViewer::resized()
{
    if (shown != nullptr)
        shown->setBounds (getLocalBounds());
}

ValueViewer* AnyValueViewer::getShownViewer() const noexcept
{
    return dynamic_cast<ValueViewer*> (shown);
}

//==============================================================================
AnyValueEditor::AnyValueEditor() : editors { &editable, &logic, &enumerable, &numeric, &serializable }
{
    for (auto* editor : editors)
    {
        addChildComponent (componentOf (*editor));
        editor->addValueEditorListener (this);
    }

    setInterceptsMouseClicks (false, true);
}

AnyValueEditor::~AnyValueEditor()
{
    for (auto* editor : editors)
        editor->removeValueEditorListener (this);

    removeAllChildren();

    for (auto* editor : editors)
        editor->clearSubject();
}

juce::Component& AnyValueEditor::componentOf (ValueEditor& editor)
{
    return *dynamic_cast<juce::Component*> (&editor);
}

bool AnyValueEditor::setSubject (Value* value)
{
    ValueEditor* chosen = nullptr;

    if (value != nullptr)
    {
        for (auto* editor : editors)
        {
            if (editor->setSubject (value))
            {
                chosen = editor;
                break;
            }
        }
    }

    if (chosen != nullptr && chosen == shown)
        return true;

    for (auto* editor : editors)
    {
        componentOf (*editor).setVisible (false);

        if (editor != chosen)
            editor->clearSubject();
    }

    shown = chosen;
    lastValue = value;

    if (chosen == nullptr)
        return false;

    auto& component = componentOf (*chosen);
    component.setBounds (getLocalBounds());
    component.setVisible (true);
    return true;
}

void AnyValueEditor::beginEdit()
{
    if (shown != nullptr)
        shown->beginEdit();
}

void AnyValueEditor::resized()
{
    if (shown != nullptr)
        componentOf (*shown).setBounds (getLocalBounds());
}

void AnyValueEditor::valueEdited (ValueEditor*)
{
    notifyEdited();
}

} // namespace lube
