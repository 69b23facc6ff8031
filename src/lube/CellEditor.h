#pragma once

#include "core/Notifier.h"
#include "core/Ref.h"
#include "lube/AnyValueViewer.h"
#include "lube/Cell.h"
#include "lube/ValueEditor.h"
#include "lube/custom_components/CustomSurface.h"

namespace lube
{

class TableEditor;

/** Edits the current cell of a table editor in place: a value editor laid over the cell that
    writes every change straight into the table. The cell editor lives in the list's row
    content, so it scrolls with the rows. It tells its value-editor listeners when the user has
    finished (and hides itself first). Message thread. */
class CellEditor : public CustomSurface<juce::Component>,
                   public CellListener,
                   public ValueEditorListener,
                   public ValueListener
{
public:
    explicit CellEditor (TableEditor& owner);
    ~CellEditor() override;

    /** The cell to edit (null for none). */
    virtual bool setSubject (Cell* cell);
    void clearSubject() { setSubject (nullptr); }
    Cell* getCell() const noexcept { return cell.get(); }

    /** Shows the editor and starts the user's edit. */
    void showAndBeginEditing();

    /** The owner's style, with the row's text colour and a font of the row height - 2 (at
        least 6). */
    void updateLook();

    AnyValueEditor& getValueEditor() noexcept { return valueEditor; }
    /** The copy being edited. */
    Value& getEditedValue() noexcept { return *value; }

    void addValueEditorListener (ValueEditorListener* listener) { editorListeners.addListener (listener); }
    void removeValueEditorListener (ValueEditorListener* listener) { editorListeners.removeListener (listener); }

    void cellValueChanged (Cell* changed) override;
    void cellMoved (Cell* moved) override;
    void valueChanged (Value* changed) override;
    void valueEdited (ValueEditor* editor) override;

    void paint (juce::Graphics& g, const Style& style) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void copyFromCell();
    bool isOddRow() const;

    AnyValueEditor valueEditor;
    core::Ref<Value> value;
    core::Ref<Cell> cell;
    TableEditor& owner;
    core::Notifier<ValueEditor, ValueEditorListener> editorListeners;
    bool listeningToValue = false;

    JUCE_DECLARE_NON_COPYABLE (CellEditor)
};

} // namespace lube
