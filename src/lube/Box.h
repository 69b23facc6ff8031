#pragma once

#include "core/Notifier.h"
#include "lube/LinearLayout.h"
#include "lube/custom_components/CustomSurface.h"

#include <memory>
#include <vector>

namespace lube
{

class Box;

/** Hears of changes to a box's children. Nothing sends through it yet. */
class BoxListener
{
public:
    virtual ~BoxListener() = default;
};

/** A surface that holds other surfaces: by default, the components of the surface's component
    stand for its children. Message thread only. */
class Box : public virtual Surface
{
public:
    virtual int getMaximumNumberOfChildren() const { return 2147483647; }

    virtual int getNumChildren() const;

    /** The surface of the component's child at index (made on first request, then reused);
        null for an index out of range. */
    virtual Surface* getChild (int index) const;

    /** The index of the child's component among the component's children, -1 if absent. */
    virtual int indexOfChild (Surface& child) const;

    /** Adds the child's component at the end, without making it visible. */
    virtual void addChild (Surface& child);

    virtual void deleteAllChildren() = 0;

    /** Hands every child, in order, to the target's addChild. */
    virtual void moveChildrenTo (Box& target) = 0;

    void addBoxListener (BoxListener* listener) { boxListeners.addListener (listener); }
    void removeBoxListener (BoxListener* listener) { boxListeners.removeListener (listener); }

private:
    core::Notifier<Box, BoxListener> boxListeners;
};

/** A box over a JUCE component class; only juce::Component is used. */
template <class T>
class CustomBox : public CustomSurface<T>, public Box
{
public:
    CustomBox() = default;

    juce::Component* getComponent() const override { return CustomSurface<T>::getComponent(); }
    juce::String getDisplayName() const override { return CustomSurface<T>::getDisplayName(); }
    void paint (juce::Graphics& g, const Style& style) override { CustomSurface<T>::paint (g, style); }
    void paint (juce::Graphics& g) override { CustomSurface<T>::paint (g); }
    void relayout() override { CustomSurface<T>::relayout(); }
};

/** A box that lines its children up with a linear layout (margin 4, spacing 4) in the
    surface's orientation, on every resize and every added child. It does not own its
    children's components: the caller deletes them (deleteAllChildren) or moves them on. */
class LayoutBox : public CustomBox<juce::Component>
{
public:
    LayoutBox();
    ~LayoutBox() override;

    /** Adds the child's component visibly at the end and lays out at once. */
    void addChild (Surface& child) override;

    void deleteAllChildren() override;

    /** Hands every child in order of addition to the target; this box is left empty. */
    void moveChildrenTo (Box& target) override;

    void resized() override;

    const std::vector<Surface*>& getChildren() const noexcept { return children; }

private:
    std::unique_ptr<LinearLayout> layout;
    std::vector<Surface*> children;

    JUCE_DECLARE_NON_COPYABLE (LayoutBox)
};

} // namespace lube
