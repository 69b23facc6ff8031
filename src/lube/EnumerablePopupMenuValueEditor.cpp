#include "lube/EnumerablePopupMenuValueEditor.h"

namespace lube
{

EnumerablePopupMenuValueEditor::EnumerablePopupMenuValueEditor (int itemWidthToUse, int itemHeightToUse)
    : CustomValueEditor<juce::Component> ("EnumerablePopupMenuValueEditor"), itemWidth (itemWidthToUse), itemHeight (itemHeightToUse)
{
}

EnumerablePopupMenuValueEditor::~EnumerablePopupMenuValueEditor() = default;

bool EnumerablePopupMenuValueEditor::isKindOf (const ValueEditor* editor) noexcept
{
    return dynamic_cast<const EnumerablePopupMenuValueEditor*> (editor) != nullptr;
}

} // namespace lube
