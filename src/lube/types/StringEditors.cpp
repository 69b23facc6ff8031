#include "lube/types/StringEditors.h"

namespace lube
{

StringType::Editor::Editor() : Editor (false, 0)
{
}

StringType::Editor::Editor (bool multiLine, int maxLength)
{
    setMultiLine (multiLine, true);

    if (maxLength > 0)
        setInputRestrictions (maxLength, {});
}

bool StringType::Editor::accepts (const Value& value) const
{
    return dynamic_cast<const StringType*> (&value.getType()) != nullptr
           && value.getType().isEditorFor (value.getData(), const_cast<Editor*> (this));
}

juce::String StringType::Editor::toText (const Value& value) const
{
    return value.getString();
}

bool StringType::Editor::fromText (const juce::String& text, Value& value)
{
    if (text != value.getString())
        if (const auto* type = dynamic_cast<const StringType*> (&value.getType()))
            type->storeText (value, text);

    return true;
}

CaseInsensitiveStringType::Editor::Editor() : StringType::Editor (false, 0)
{
}

LimitedInsensitiveStringType::Editor::Editor() : StringType::Editor (false, lengthLimit)
{
}

TextType::Editor::Editor() : StringType::Editor (true, 0)
{
}

LimitedTextType::Editor::Editor() : StringType::Editor (true, lengthLimit)
{
}

} // namespace lube
