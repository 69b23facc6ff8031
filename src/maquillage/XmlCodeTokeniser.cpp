#include "maquillage/XmlCodeTokeniser.h"

namespace maquillage
{

namespace
{
using Cpp = juce::CPlusPlusCodeTokeniser;

struct TypeEntry
{
    const char* name;
    int frameworkType;
};

// In our type order: the name shown and the framework's type of the same kind.
constexpr TypeEntry types[XmlCodeTokeniser::numTokenTypes] = {
    { "Error", Cpp::tokenType_error },
    { "Comment", Cpp::tokenType_comment },
    { "Keyword", Cpp::tokenType_keyword },
    { "Identifier", Cpp::tokenType_identifier },
    { "Integer literal", Cpp::tokenType_integer },
    { "Float literal", Cpp::tokenType_float },
    { "String literal", Cpp::tokenType_string },
    { "Operator", Cpp::tokenType_operator },
    { "Bracket", Cpp::tokenType_bracket },
    { "Punctuation", Cpp::tokenType_punctuation },
    { "Preprocessor line", Cpp::tokenType_preprocessor },
};

int fromFrameworkType (int frameworkType)
{
    for (int i = 0; i < XmlCodeTokeniser::numTokenTypes; ++i)
        if (types[i].frameworkType == frameworkType)
            return i;

    return XmlCodeTokeniser::errorToken;
}
} // namespace

int XmlCodeTokeniser::readNextToken (juce::CodeDocument::Iterator& source)
{
    return fromFrameworkType (juce::CppTokeniserFunctions::readNextToken (source));
}

juce::StringArray XmlCodeTokeniser::getTokenTypes() const
{
    juce::StringArray names;

    for (const auto& type : types)
        names.add (type.name);

    return names;
}

juce::Colour XmlCodeTokeniser::getDefaultColour (int tokenType) const
{
    if (tokenType < 0 || tokenType >= numTokenTypes)
        return juce::Colours::black;

    // The framework's scheme lists its colours in its own type order.
    const auto scheme = Cpp().getDefaultColourScheme();
    const auto index = types[tokenType].frameworkType;
    return juce::isPositiveAndBelow (index, scheme.types.size()) ? scheme.types.getReference (index).colour
                                                                  : juce::Colours::black;
}

juce::CodeEditorComponent::ColourScheme XmlCodeTokeniser::getDefaultColourScheme()
{
    juce::CodeEditorComponent::ColourScheme scheme;

    for (int i = 0; i < numTokenTypes; ++i)
        scheme.set (types[i].name, getDefaultColour (i));

    return scheme;
}

} // namespace maquillage
