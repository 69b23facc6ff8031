// The script host as the listener of the skin's components and widgets: each event runs the
// element's text for it and sends its action to the element's control address.
#include "maquillage/GuiActionManager.h"

#include "control/AliasTranslator.h"
#include "control/ControlCommand.h"
#include "control/Modifiers.h"
#include "maquillage/ComponentAdditionalBehaviour.h"
#include "maquillage/LayoutManager.h"

namespace maquillage
{

namespace
{
using Action = control::ControlAction;
using Value = control::ControlValue;

LayoutComponent* layoutParentOf (const juce::Component& widget)
{
    return dynamic_cast<LayoutComponent*> (widget.getParentComponent());
}

// An editor inside an element component (its parent carries the mix-in) reports to that
// component's layout component.
LayoutComponent* layoutOfEditor (const juce::TextEditor& editor)
{
    if (auto* layout = layoutParentOf (editor))
        return layout;

    auto* parent = editor.getParentComponent();
    return parent != nullptr && dynamic_cast<ComponentAdditionalBehaviour*> (parent) != nullptr ? layoutParentOf (*parent)
                                                                                                : nullptr;
}

bool endsAsACall (const juce::String& text)
{
    return text.endsWith ("();");
}
} // namespace

//==================================================================================================
void GuiActionManager::runEventText (const juce::String& text)
{
    juce::String ignored;
    executeSnippet (text, ignored, 0);
}

void GuiActionManager::send (const control::ControlAddress& address, const control::ControlAction& action)
{
    if (address.getSpace() == control::ControlAddress::nilSpace)
        return;

    if (auto* centre = control::ControlCenter::getInstance())
        centre->perform (control::ControlCommand (address, action), control::Modifiers());
}

control::ControlAddress GuiActionManager::readAddress (const juce::String& text, bool aliasFallback) const
{
    control::ControlAddress address;

    if (! address.parse (text) || address.getSpace() == control::ControlAddress::nilSpace)
    {
        address = {};

        if (aliasFallback && aliasTranslator != nullptr)
            aliasTranslator->getAddressForAlias (text, address);
    }

    return address;
}

void GuiActionManager::mouseEvent (LayoutComponent* component, int script, int address, bool value)
{
    if (component == nullptr)
        return;

    // Copied: the text may remove the component.
    const auto addressText = component->getAddress ((LayoutComponent::Address) address);

    if (const auto& text = component->getScript ((LayoutComponent::Script) script); text.isNotEmpty())
        runEventText (text);

    if (addressText.isNotEmpty())
        send (readAddress (addressText, false), Action (Action::setLogic, Value::makeLogic (value)));
}

void GuiActionManager::leftMouseUp (LayoutComponent* c) { mouseEvent (c, LayoutComponent::onLeftMouseUp, LayoutComponent::addressOnLeftMouseUp, false); }
void GuiActionManager::leftMouseDown (LayoutComponent* c) { mouseEvent (c, LayoutComponent::onLeftMouseDown, LayoutComponent::addressOnLeftMouseDown, true); }
void GuiActionManager::rightMouseUp (LayoutComponent* c) { mouseEvent (c, LayoutComponent::onRightMouseUp, LayoutComponent::addressOnRightMouseUp, false); }
void GuiActionManager::rightMouseDown (LayoutComponent* c) { mouseEvent (c, LayoutComponent::onRightMouseDown, LayoutComponent::addressOnRightMouseDown, true); }
void GuiActionManager::mouseEntered (LayoutComponent* c) { mouseEvent (c, LayoutComponent::onMouseEnter, LayoutComponent::addressOnMouseEnter, true); }
// An exit sends true as an entry does: skins rely on it.
void GuiActionManager::mouseExited (LayoutComponent* c) { mouseEvent (c, LayoutComponent::onMouseExit, LayoutComponent::addressOnMouseExit, true); }
void GuiActionManager::itemDragEntered (LayoutComponent* c) { mouseEvent (c, LayoutComponent::onItemDragEnter, LayoutComponent::addressOnItemDragEnter, true); }
void GuiActionManager::itemDragExited (LayoutComponent* c) { mouseEvent (c, LayoutComponent::onItemDragExit, LayoutComponent::addressOnItemDragExit, true); }

void GuiActionManager::doubleClicked (LayoutComponent* component)
{
    if (component == nullptr)
        return;

    const auto addressText = component->getAddress (LayoutComponent::addressOnDblClick);

    if (const auto& text = component->getScript (LayoutComponent::onDblClick); text.isNotEmpty())
        runEventText (text);

    auto* centre = control::ControlCenter::getInstance();

    if (addressText.isEmpty() || centre == nullptr)
        return;

    const auto address = readAddress (addressText, false);

    switch (centre->getValueType (address))
    {
        case Value::triggerType: send (address, Action (Action::trigger)); break;
        case Value::logicType: send (address, Action (Action::setLogic, Value::makeLogic (true))); break;
        case Value::integerType: send (address, Action (Action::reset)); break;
        default: break;
    }
}

void GuiActionManager::mouseDragged (LayoutComponent* component)
{
    if (component != nullptr)
        mouseDraggedAt (*component, component->getMouseXYRelative().toFloat());
}

void GuiActionManager::mouseDraggedAt (LayoutComponent& component, juce::Point<float> position)
{
    // Without area there is no fraction: the script would get inf or NaN, and a NaN would
    // reach the control.
    if (component.getWidth() <= 0 || component.getHeight() <= 0)
        return;

    const double x = position.x / (double) component.getWidth();
    const double y = 1.0 - position.y / (double) component.getHeight();
    const auto addressText = component.getAddress (LayoutComponent::addressOnMouseDrag);

    if (const auto& text = component.getScript (LayoutComponent::onMouseDrag); text.isNotEmpty())
        runEventText (text + "(" + formatNumber (x) + ", " + formatNumber (y) + ");");

    if (addressText.isEmpty())
        return;

    const auto tokens = juce::StringArray::fromTokens (addressText, ";", {});

    for (int i = 0; i < tokens.size(); ++i)
        send (readAddress (tokens[i], false), Action (Action::setNormal, Value::makeNormal (i == 0 ? x : y)));
}

//==================================================================================================
void GuiActionManager::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (auto* layout = dynamic_cast<LayoutComponent*> (&component); layout != nullptr && wasResized)
        if (const auto& text = layout->getScript (LayoutComponent::onResized); text.isNotEmpty())
            runEventText (text);
}

void GuiActionManager::componentVisibilityChanged (juce::Component& component)
{
    if (auto* layout = dynamic_cast<LayoutComponent*> (&component))
        if (const auto& text = layout->getScript (LayoutComponent::onVisibilityChanged); text.isNotEmpty())
            runEventText (text);
}

void GuiActionManager::buttonClicked (juce::Button* button)
{
    auto* layout = button != nullptr ? layoutParentOf (*button) : nullptr;

    if (layout == nullptr)
        return;

    const juce::Component::SafePointer<juce::Button> alive (button);
    const auto addressText = layout->getAddress (LayoutComponent::addressOnClick);

    if (const auto& text = layout->getScript (LayoutComponent::onClick); text.isNotEmpty())
        runEventText (text);

    auto* centre = control::ControlCenter::getInstance();

    if (addressText.isEmpty() || centre == nullptr || alive == nullptr)
        return;

    const auto address = readAddress (addressText, true);

    if (address.getSpace() == control::ControlAddress::applicationSpace)
    {
        send (address, Action (Action::trigger));
        return;
    }

    auto* imageButton = dynamic_cast<StylableImageButtonComponent*> (button);

    switch (centre->getValueType (address))
    {
        case Value::triggerType: send (address, Action (Action::trigger)); break;
        case Value::logicType: send (address, Action (Action::toggleLogic)); break;

        case Value::integerType:
            if (imageButton != nullptr)
            {
                if (const auto& delta = imageButton->getControlValueDelta(); delta.has_value())
                    send (address, Action (Action::addInteger, *delta));
                else
                    send (address, Action (Action::setInteger, Value::makeInteger (imageButton->getSelectedId())));
            }
            break;

        case Value::normalType:
            if (imageButton != nullptr)
                send (address, Action (Action::setNormal, imageButton->getControlValue()));
            break;

        default: break;
    }
}

void GuiActionManager::imageButtonSelectionChanged (StylableImageButtonComponent* button)
{
    auto* layout = button != nullptr ? layoutParentOf (*button) : nullptr;

    if (layout == nullptr)
        return;

    const auto id = juce::String (button->getSelectedId());
    const auto valueChanged = layout->getScript (LayoutComponent::onValueChanged);
    const auto submit = layout->getScript (LayoutComponent::onSubmit);
    const auto addressText = layout->getAddress (LayoutComponent::addressOnClick);

    if (valueChanged.isNotEmpty())
        runEventText (valueChanged + "(" + id + ")");

    if (submit.isNotEmpty())
        runEventText (submit + "(" + id + ")");

    if (addressText.isNotEmpty())
        send (readAddress (addressText, true), Action (Action::setInteger, Value::makeInteger (id.getIntValue())));
}

void GuiActionManager::sliderValueChanged (juce::Slider* slider)
{
    sliderChanged (slider, true, true);
}

void GuiActionManager::sliderChanged (juce::Slider* slider, bool runScript, bool sendToControl)
{
    auto* layout = slider != nullptr ? layoutParentOf (*slider) : nullptr;
    auto* behaviour = dynamic_cast<ComponentAdditionalBehaviour*> (slider);

    if (layout == nullptr || behaviour == nullptr)
        return;

    const auto value = behaviour->getControlValue();
    const auto text = layout->getScript (LayoutComponent::onValueChanged);
    const auto addressText = layout->getAddress (LayoutComponent::addressOnValueChanged);

    if (sendToControl && addressText.isNotEmpty() && aliasTranslator != nullptr)
        send (readAddress (addressText, false), Action (Action::setNormal, value));

    if (runScript && text.isNotEmpty())
        runEventText (text + "(" + formatNumber (value.getDouble()) + ", '" + escapeQuotes (layout->getContentName())
                      + "' )");
}

void GuiActionManager::textEditorTextChanged (juce::TextEditor& editor)
{
    auto* layout = layoutOfEditor (editor);

    if (layout == nullptr)
        return;

    const juce::Component::SafePointer<LayoutComponent> alive (layout);
    const auto addressText = layout->getAddress (LayoutComponent::addressOnValueChanged);

    if (const auto text = layout->getScript (LayoutComponent::onValueChanged); text.isNotEmpty())
        runEventText (text + quotedCallSuffix (editor.getText()));

    if (alive != nullptr && addressText.isNotEmpty() && aliasTranslator != nullptr)
        send (readAddress (addressText, false), Action (Action::setString, alive->getValue()));
}

void GuiActionManager::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    auto* layout = layoutParentOf (editor);

    if (layout == nullptr)
        return;

    const juce::Component::SafePointer<LayoutComponent> alive (layout);
    const auto addressText = layout->getAddress (LayoutComponent::addressOnValueChanged);

    if (const auto text = layout->getScript (LayoutComponent::onSubmit); text.isNotEmpty())
        runEventText (endsAsACall (text) ? text : text + quotedCallSuffix (editor.getText()));

    if (alive != nullptr && addressText.isNotEmpty() && aliasTranslator != nullptr)
        send (readAddress (addressText, false), Action (Action::setString, alive->getValue()));
}

void GuiActionManager::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    auto* layout = layoutParentOf (editor);

    if (layout == nullptr)
        return;

    if (const auto text = layout->getScript (LayoutComponent::onEscape); text.isNotEmpty())
        runEventText (endsAsACall (text) ? text : text + quotedCallSuffix (editor.getText()));
}

} // namespace maquillage
