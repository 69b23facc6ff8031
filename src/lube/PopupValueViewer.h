#pragma once

#include "core/Clonable.h"
#include "lube/AnyValueViewer.h"

namespace lube
{

/** A pop-up menu item that shows one value the way AnyValueViewer does, filling the item. While
    the menu highlights it, the inner viewer draws with a highlighted copy of the item's style.
    Clicking the item chooses it. Reference-counted by the menus that hold it. Message thread
    only. */
class PopupValueViewer : public CustomValueViewer<juce::PopupMenu::CustomComponent>,
                         public core::Clonable<PopupValueViewer>
{
public:
    PopupValueViewer();
    ~PopupValueViewer() override;

    /** Shows the value in the inner viewer; this item keeps no subject of its own. */
    bool setSubject (Value* value) override;
    void valueChanged (Value*) override {}

    /** The proposed size stays as it is. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    void resized() override;

    /** Swaps the inner viewer's style when the highlight changed since the last paint (JUCE 7
        has no highlight hook for custom items). */
    void paint (juce::Graphics& g, const Style& style) override;

    PopupValueViewer* clone() const override { return new PopupValueViewer(); }

    AnyValueViewer& getInner() noexcept { return inner; }

private:
    AnyValueViewer inner;
    bool shownHighlighted = false;
};

} // namespace lube
