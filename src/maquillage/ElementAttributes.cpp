#include "maquillage/ElementAttributes.h"

#include "maquillage/LayoutComponent.h"

#include <initializer_list>

namespace maquillage
{

namespace
{
using S = LayoutComponent::Script;
using A = LayoutComponent::Address;

template <typename Binding>
struct Rule
{
    const char* attribute;
    std::initializer_list<Binding> bindings;
};

// In the order they apply: a later attribute overrides an earlier one on the same binding.
const Rule<A> addressRules[] = {
    { "controlAddress", { LayoutComponent::addressIn, LayoutComponent::addressOnClick } },
    { "controlAddressIn", { LayoutComponent::addressIn } },
    { "onClickControlAddressOut", { LayoutComponent::addressOnClick } },
    { "onDblClickControlAddressOut", { LayoutComponent::addressOnDblClick } },
    { "onMouseUpControlAddressOut", { LayoutComponent::addressOnLeftMouseUp, LayoutComponent::addressOnRightMouseUp } },
    { "onMouseDownControlAddressOut",
      { LayoutComponent::addressOnLeftMouseDown, LayoutComponent::addressOnRightMouseDown } },
    { "onLeftMouseUpControlAddressOut", { LayoutComponent::addressOnLeftMouseUp } },
    { "onRightMouseUpControlAddressOut", { LayoutComponent::addressOnRightMouseUp } },
    { "onLeftMouseDownControlAddressOut", { LayoutComponent::addressOnLeftMouseDown } },
    { "onRightMouseDownControlAddressOut", { LayoutComponent::addressOnRightMouseDown } },
    { "onMouseDragControlAddressOut", { LayoutComponent::addressOnMouseDrag } },
    { "onMouseEnterControlAddressOut", { LayoutComponent::addressOnMouseEnter } },
    { "onMouseExitControlAddressOut", { LayoutComponent::addressOnMouseExit } },
    { "onItemDragEnterControlAddressOut", { LayoutComponent::addressOnItemDragEnter } },
    { "onItemDragExitControlAddressOut", { LayoutComponent::addressOnItemDragExit } },
    { "onValueChangedControlAddressOut", { LayoutComponent::addressOnValueChanged } },
};

const Rule<S> scriptRules[] = {
    { "onResized", { LayoutComponent::onResized } },
    { "onVisibilityChanged", { LayoutComponent::onVisibilityChanged } },
    { "onClick", { LayoutComponent::onClick } },
    { "onDblClick", { LayoutComponent::onDblClick } },
    { "onMouseUp", { LayoutComponent::onLeftMouseUp, LayoutComponent::onRightMouseUp } },
    { "onMouseDown", { LayoutComponent::onLeftMouseDown, LayoutComponent::onRightMouseDown } },
    { "onLeftMouseUp", { LayoutComponent::onLeftMouseUp } },
    { "onLeftMouseDown", { LayoutComponent::onLeftMouseDown } },
    { "onRightMouseUp", { LayoutComponent::onRightMouseUp } },
    { "onRightMouseDown", { LayoutComponent::onRightMouseDown } },
    { "onMouseEnter", { LayoutComponent::onMouseEnter } },
    { "onMouseExit", { LayoutComponent::onMouseExit } },
    { "onMouseDrag", { LayoutComponent::onMouseDrag } },
    { "onItemDragEnter", { LayoutComponent::onItemDragEnter } },
    { "onItemDragExit", { LayoutComponent::onItemDragExit } },
    { "onValueChanged", { LayoutComponent::onValueChanged } },
    { "onSubmit", { LayoutComponent::onSubmit } },
    { "onEscape", { LayoutComponent::onEscape } },
    { "onDropped", { LayoutComponent::onDropped } },
    { "onFileDropped", { LayoutComponent::onFileDropped } },
    { "canDrag", { LayoutComponent::canDrag } },
    { "isInterestedInDrop", { LayoutComponent::isInterestedInDrop } },
    { "isInterestedInFileDrop", { LayoutComponent::isInterestedInFileDrop } },
    { "dragDescription", { LayoutComponent::dragDescription } },
};

// juce::XmlElement matches attribute names with letter case, skins do not.
const juce::String* findAttribute (const juce::XmlElement& element, const char* name)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).equalsIgnoreCase (name))
            return &element.getAttributeValue (i);

    return nullptr;
}

template <typename Binding, size_t count, typename Setter>
void applyRules (const Rule<Binding> (&rules)[count], const juce::XmlElement& element, bool clearMode, Setter&& set)
{
    for (const auto& rule : rules)
        if (const auto* value = findAttribute (element, rule.attribute))
            for (const auto binding : rule.bindings)
                set (binding, clearMode ? juce::String() : *value);
}
} // namespace

void applyControlAddressAttributes (LayoutComponent& component, const juce::XmlElement& element, bool clearMode)
{
    applyRules (addressRules, element, clearMode,
                [&] (A which, const juce::String& value) { component.setAddress (which, value); });
}

void applyEventAttributes (LayoutComponent& component, const juce::XmlElement& element, bool clearMode)
{
    applyRules (scriptRules, element, clearMode,
                [&] (S which, const juce::String& value) { component.setScript (which, value); });

    if (findAttribute (element, "dragDescription") != nullptr)
        component.createDragHighlightPainter();

    const bool interested = component.getScript (LayoutComponent::isInterestedInDrop).isNotEmpty()
                            || component.getScript (LayoutComponent::isInterestedInFileDrop).isNotEmpty();

    if (interested)
        component.createDropHighlightPainters();

    if (interested || component.getScript (LayoutComponent::dragDescription).isNotEmpty())
        component.setMouseEventsEnabled (! clearMode);
}

void applyDataSourceAttribute (LayoutComponent& component, const juce::XmlElement& element)
{
    if (const auto* value = findAttribute (element, "dataSource"))
    {
        component.setDataSourceText (*value);
        component.bindDataSource();
    }
}

void applyElementAttributes (LayoutComponent& component, const juce::XmlElement& element)
{
    applyControlAddressAttributes (component, element, false);
    applyEventAttributes (component, element, false);
    applyDataSourceAttribute (component, element);
}

void clearElementAttributes (LayoutComponent& component, const juce::XmlElement& element)
{
    applyControlAddressAttributes (component, element, true);
    applyEventAttributes (component, element, true);
}

} // namespace maquillage
