#include "lube/CellEditor.h"

#include "lube/LubeLookAndFeelColourCatalog.h"
#include "lube/TableEditor.h"

namespace lube
{

namespace
{
using Catalog = LubeLookAndFeelColourCatalog;
using EditedNotification = core::NullaryNotification<ValueEditor, ValueEditorListener, &ValueEditorListener::valueEdited>;
} // namespace

CellEditor::CellEditor (TableEditor& ownerEditor) : value (new Value()), owner (ownerEditor)
{
    addAndMakeVisible (valueEditor);
    setInterceptsMouseClicks (false, true);
    valueEditor.setSubject (value.get());
    valueEditor.addValueEditorListener (this);
}

CellEditor::~CellEditor()
{
    valueEditor.removeValueEditorListener (this);
    valueEditor.clearSubject();

    if (cell != nullptr)
        cell->removeCellListener (this);

    value->removeListener (this);
}

bool CellEditor::setSubject (Cell* newCell)
{
    if (cell != nullptr)
    {
        valueEditor.clearSubject();
        cell->removeCellListener (this);
        value->removeListener (this);
        listeningToValue = false;
    }

    cell = newCell;

    if (cell != nullptr)
    {
        cell->addCellListener (this);
        cell->getValue (*value);
        value->addListener (this);
        listeningToValue = true;
        valueEditor.setSubject (value.get());
    }

    return true;
}

void CellEditor::copyFromCell()
{
    // The copy must not echo back into the table as an edit.
    value->removeListener (this);
    cell->getValue (*value);
    value->addListener (this);
    listeningToValue = true;
    valueEditor.setSubject (value.get());
}

void CellEditor::cellValueChanged (Cell*)
{
    updateLook();
    copyFromCell();
}

void CellEditor::cellMoved (Cell* moved)
{
    value->removeListener (this);
    listeningToValue = false;

    if (moved->getAddress().isValid())
    {
        updateLook();
        copyFromCell();
    }
}

void CellEditor::valueChanged (Value* changed)
{
    if (cell != nullptr && changed == value.get())
        cell->commit (*changed);
}

void CellEditor::valueEdited (ValueEditor*)
{
    setVisible (false);
    editorListeners.notify (&valueEditor, EditedNotification());
}

void CellEditor::showAndBeginEditing()
{
    setVisible (true);
    valueEditor.beginEdit();
}

bool CellEditor::isOddRow() const
{
    return cell != nullptr && (cell->getRow().getValue() & 1) != 0;
}

void CellEditor::updateLook()
{
    auto style = owner.getStyle();
    style.setColour (owner.findColour (isOddRow() ? Catalog::tableEditorRowAlternateTextColourId : Catalog::tableEditorRowTextColourId));
    style.setFont (juce::Font (static_cast<float> (std::max (owner.getRowHeight() - 2, 6)), juce::Font::plain));
    setStyle (style);
}

void CellEditor::paint (juce::Graphics& g, const Style&)
{
    g.fillAll (owner.findColour (isOddRow() ? Catalog::tableEditorRowAlternateBackgroundColourId
                                            : Catalog::tableEditorRowBackgroundColourId));
}

void CellEditor::resized()
{
    updateLook();
    valueEditor.setBounds (getLocalBounds());
}

void CellEditor::visibilityChanged()
{
    if (isVisible())
        updateLook();
}

} // namespace lube
