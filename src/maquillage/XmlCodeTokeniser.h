#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace maquillage
{

/** Colours the debug window's layout and style texts as program source: element and attribute
    names come out as identifiers, quoted values as string literals, "<", ">", "/" and "=" as
    operators. The lexing and the colours are the framework's C++ tokeniser's; only the type
    numbers are the skin engine's own, so that they stay put whatever order the framework
    keeps its types in. Stateless. Message thread only (as the code editor that uses it). */
class XmlCodeTokeniser : public juce::CodeTokeniser
{
public:
    enum TokenType
    {
        errorToken = 0,
        commentToken,
        keywordToken,
        identifierToken,
        integerToken,
        floatToken,
        stringToken,
        operatorToken,
        bracketToken,
        punctuationToken,
        preprocessorToken
    };

    static constexpr int numTokenTypes = 11;

    /** Reads the token at the iterator, leaves the iterator after it and answers its type. */
    int readNextToken (juce::CodeDocument::Iterator& source) override;

    /** The eleven type names, in type order. */
    juce::StringArray getTokenTypes() const;

    /** The colour of a type; black for a number that is no type. */
    juce::Colour getDefaultColour (int tokenType) const;

    /** The colours of getDefaultColour under the names of getTokenTypes, in type order. */
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;
};

} // namespace maquillage
