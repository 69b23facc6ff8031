#include "lube/EnumerablePopupMenuValueEditor.h"

#include "lube/EnumerableValueEditor.h"
#include "lube/LubeLookAndFeel.h"

namespace lube
{

EnumerablePopupMenuItem::EnumerablePopupMenuItem (EnumerablePopupMenuValueEditor& owner, const Value& element)
    : juce::PopupMenu::CustomComponent (true), editor (owner), value (element)
{
}

void EnumerablePopupMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = editor.getItemWidth();
    idealHeight = editor.getItemHeight();
}

void EnumerablePopupMenuItem::paint (juce::Graphics& g)
{
    const int h = getHeight();
    const int w = getWidth();
    auto& lookAndFeel = getLookAndFeel();
    const bool highlighted = isItemHighlighted();

    if (highlighted)
        g.fillAll (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId));

    const int a = (5 * h) / 4;

    if (auto* edited = editor.getSubject(); edited != nullptr && value == *edited)
    {
        const auto tick = lookAndFeel.getTickShape (1.0f);
        const auto t = (float) (h - 4) * 0.75f;
        const juce::Rectangle<float> box (2.0f, ((float) h - t) * 0.5f, (float) (a - 4), t);
        g.setColour (lookAndFeel.findColour (highlighted ? juce::PopupMenu::highlightedTextColourId
                                                         : juce::PopupMenu::textColourId));
        g.fillPath (tick, tick.getTransformToScaleToFit (box, true));
    }

    paintValueText (value, g, { a, 0, w - a, h }, editor.getStyle());
}

//==============================================================================
EnumerablePopupMenuValueEditor::EnumerablePopupMenuValueEditor (int itemWidthToUse, int itemHeightToUse, int)
    : CustomValueEditor<juce::Component> ("EnumerablePopupMenuValueEditor"), itemWidth (itemWidthToUse), itemHeight (itemHeightToUse)
{
}

EnumerablePopupMenuValueEditor::~EnumerablePopupMenuValueEditor()
{
    stopTimer();
}

bool EnumerablePopupMenuValueEditor::isKindOf (const ValueEditor* editor) noexcept
{
    return dynamic_cast<const EnumerablePopupMenuValueEditor*> (editor) != nullptr;
}

bool EnumerablePopupMenuValueEditor::acceptsSubject (Value& value)
{
    return EnumerableValueEditor::isAcceptable (value);
}

void EnumerablePopupMenuValueEditor::subjectAttached()
{
    menu.clear();
    auto& value = *getSubject();
    const auto count = value.getItemCount().getValue();

    for (std::int64_t i = 0; i < count; ++i)
    {
        Value element (value);
        element.setItemIndex (Index (i));
        const auto title = element.toString();
        menu.addCustomItem ((int) i + 1, std::make_unique<EnumerablePopupMenuItem> (*this, element), nullptr, title);
    }

    repaint();
}

void EnumerablePopupMenuValueEditor::subjectDetached()
{
    menu.clear();
}

void EnumerablePopupMenuValueEditor::beginEdit()
{
    startTimer (150);
}

void EnumerablePopupMenuValueEditor::timerCallback()
{
    stopTimer();
    showMenu();
}

void EnumerablePopupMenuValueEditor::paint (juce::Graphics& g, const Style& style)
{
    if (auto* value = getSubject())
        paintValueText (*value, g, { 0, 0, getWidth(), getHeight() }, style);
}

void EnumerablePopupMenuValueEditor::mouseDown (const juce::MouseEvent& event)
{
    stopTimer();

    if (isEnabled() && ! event.mods.isRightButtonDown() && event.eventComponent == this)
        showMenu();
}

void EnumerablePopupMenuValueEditor::showMenu()
{
    if (menuShown)
        return;

    menuShown = true;
    ++menuOpenCount;
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        juce::ModalCallbackFunction::forComponent (
                            +[] (int result, EnumerablePopupMenuValueEditor* editor)
                            {
                                if (editor != nullptr)
                                    editor->menuItemChosen (result);
                            },
                            this));
}

void EnumerablePopupMenuValueEditor::menuItemChosen (int result)
{
    menuShown = false;
    auto* value = getSubject();

    if (result <= 0 || value == nullptr)
        return;

    Value copy (*value);
    copy.setItemIndex (Index (result - 1));

    if (copy != *value)
    {
        *value = copy;
        repaint();
        notifyEdited();
    }
}

} // namespace lube
