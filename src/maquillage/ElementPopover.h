#pragma once

#include "maquillage/StyleProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace maquillage
{

class LayoutComponent;
class SkinSource;
class StylableCalloutBox;

/** The pop-over an element carries: a small tree of layout components built from a "popover"
    child element, shown in a callout box that points at the element. The content is built and
    removed through the layout manager's tree operations; the callout box is owned here. Message
    thread only. */
class ElementPopover
{
public:
    /** The owner is the element the pop-over points at; it must outlive this. */
    explicit ElementPopover (juce::Component& owner);
    ~ElementPopover();

    /** Builds the content from the popover element's children and the box around it; a later
        popover replaces an earlier one. Nothing changes when the element builds nothing. */
    void build (const juce::XmlElement& popover);

    /** A box that is modal leaves its modal state; the box is deleted, then the content. */
    void remove();

    void setStyle (SkinSource* source, bool repaint);

    /** Shows the box pointing at the target, on the desktop. */
    void show (juce::Component* target);

    /** Closes a shown pop-over when its element no longer shows. Called by itself whenever the
        visibility of the element or of one of its ancestors changes. */
    void ownerVisibilityChanged();

    LayoutComponent* getContent() const noexcept { return content; }
    StylableCalloutBox* getCalloutBox() const noexcept { return calloutBox.get(); }

private:
    class VisibilityWatcher;

    juce::Component& owner;
    std::unique_ptr<VisibilityWatcher> watcher;
    LayoutComponent* content = nullptr;
    StyleProperties style;
    std::unique_ptr<StylableCalloutBox> calloutBox;

    JUCE_DECLARE_NON_COPYABLE (ElementPopover)
};

} // namespace maquillage
