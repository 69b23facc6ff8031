#pragma once

#include "lube/custom_components/CustomValueEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** The editor that lets the user pick one item of an enumerable value from a pop-up menu, each
    menu item sized itemWidth x itemHeight pixels.

    So far the component with its item size and its kind test; binding a value, painting it and
    the menu come with the widget toolkit's editors. Message thread only. */
class EnumerablePopupMenuValueEditor : public CustomValueEditor<juce::Component>
{
public:
    /** Named "EnumerablePopupMenuValueEditor". */
    EnumerablePopupMenuValueEditor (int itemWidth, int itemHeight);
    ~EnumerablePopupMenuValueEditor() override;

    int getItemWidth() const noexcept { return itemWidth; }
    int getItemHeight() const noexcept { return itemHeight; }

    /** The kind test of the objects and types that make this editor: true when the editor is
        one of these, so that it can be reused. */
    static bool isKindOf (const ValueEditor* editor) noexcept;

private:
    const int itemWidth;
    const int itemHeight;

    JUCE_DECLARE_NON_COPYABLE (EnumerablePopupMenuValueEditor)
};

} // namespace lube
