#include "lube/types/BoolTypes.h"

#include "lube/Scanner.h"
#include "lube/Style.h"
#include "lube/TokenStream.h"
#include "lube/types/BoolEditors.h"

#include <algorithm>

namespace lube
{

const BoolType& BoolType::getInstance()
{
    static const BoolType instance;
    return instance;
}

int BoolType::compare (const ValueData& a, const ValueData& b) const
{
    return static_cast<int> (a.get<bool>()) - static_cast<int> (b.get<bool>());
}

Index BoolType::getItemIndex (const ValueData& data) const
{
    return Index (data.get<bool>() ? 1 : 0);
}

void BoolType::setItemIndex (ValueData& data, Index index) const
{
    data.set<bool> (index.getValue() != 0);
}

bool BoolType::getLogic (const ValueData& data) const
{
    return data.get<bool>();
}

void BoolType::setLogic (ValueData& data, bool state) const
{
    data.set<bool> (state);
}

bool BoolType::deserialize (ValueData& data, TokenStream& tokens) const
{
    const auto kind = tokens.peek();

    if (kind != ValueScanner::trueKeyword && kind != ValueScanner::falseKeyword)
        return false;

    tokens.skip();
    data.set<bool> (kind == ValueScanner::trueKeyword);
    return true;
}

//==============================================================================
const PrettyBoolType& PrettyBoolType::getInstance()
{
    static const PrettyBoolType instance;
    return instance;
}

ValueEditor* PrettyBoolType::createEditor (const ValueData&) const
{
    return new Editor();
}

bool PrettyBoolType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return dynamic_cast<Editor*> (editor) != nullptr;
}

void PrettyBoolType::getPreferredWidths (const ValueData& data, PreferredWidths& widths, const Style& style) const
{
    style.measure (data.get<bool>() ? "true" : "false", widths);
}

void PrettyBoolType::paint (const ValueData& data, juce::Graphics& g, const juce::Rectangle<int>& area,
                            const Style&) const
{
    const auto h = area.getHeight();
    const auto size = std::min (h - 4, 20);
    const auto top = area.getY() + (h - size) / 2;

    g.setColour (juce::Colour (0x22ffffffu));
    g.drawRect (area.getX() + 4, top, size, size, 1);

    if (data.get<bool>() && size > 8)
    {
        g.setColour (juce::Colour::fromRGB (230, 230, 230));
        g.fillRect (area.getX() + 8, top + 4, size - 8, size - 8);
    }
}

//==============================================================================
const PrettyBoolSelectorType& PrettyBoolSelectorType::getInstance()
{
    static const PrettyBoolSelectorType instance;
    return instance;
}

ValueEditor* PrettyBoolSelectorType::createEditor (const ValueData&) const
{
    return new PrettyBoolSelectorEditor();
}

bool PrettyBoolSelectorType::isEditorFor (const ValueData&, ValueEditor* editor) const
{
    return dynamic_cast<PrettyBoolSelectorEditor*> (editor) != nullptr;
}

juce::String PrettyBoolSelectorType::toString (const ValueData& data) const
{
    return juce::translate (data.get<bool>() ? "Yes" : "No");
}

//==============================================================================
PrettyBoolType::Editor::Editor() = default;

bool PrettyBoolType::Editor::acceptsSubject (Value& value)
{
    return value.isType<PrettyBoolType>();
}

//==============================================================================
PrettyBoolSelectorEditor::PrettyBoolSelectorEditor()
{
    addItem (juce::translate ("No"), noId);
    addItem (juce::translate ("Yes"), yesId);
    addListener (this);
}

PrettyBoolSelectorEditor::~PrettyBoolSelectorEditor()
{
    removeListener (this);
}

bool PrettyBoolSelectorEditor::acceptsSubject (Value& value)
{
    return value.isType<PrettyBoolSelectorType>();
}

void PrettyBoolSelectorEditor::subjectAttached()
{
    showSubject();
}

void PrettyBoolSelectorEditor::valueChanged (Value* value)
{
    if (value != nullptr && value == getSubject() && acceptsSubject (*value))
        showSubject();
}

void PrettyBoolSelectorEditor::comboBoxChanged (juce::ComboBox*)
{
    if (! hasSubject())
        return;

    subject->set<PrettyBoolSelectorType> (getSelectedId() != noId);
    notifyEdited();
}

void PrettyBoolSelectorEditor::showSubject()
{
    setSelectedId (subject->getBool() ? yesId : noId, juce::dontSendNotification);
}

} // namespace lube
