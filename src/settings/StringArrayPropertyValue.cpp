#include "settings/StringArrayPropertyValue.h"

namespace settings
{

void StringArrayPropertyValue::fromString (const juce::String& text)
{
    strings.clear();

    juce::String piece;
    bool inPiece = false;    // a piece has begun, even if empty so far (an empty quoted run)
    bool quoted = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '"')
        {
            quoted = ! quoted;
            inPiece = true;
        }
        else if (! quoted && (c == ' ' || c == '\n' || c == '\r' || c == '\t'))
        {
            if (inPiece)
                strings.add (piece);

            piece.clear();
            inPiece = false;
        }
        else
        {
            piece += juce::String::charToString (c);
            inPiece = true;
        }
    }

    if (inPiece)
        strings.add (piece);
}

juce::String StringArrayPropertyValue::toString() const
{
    juce::String result;

    for (int i = 0; i < strings.size(); ++i)
    {
        if (i > 0)
            result << ' ';

        const auto& s = strings[i];
        if (s.containsChar (' '))
            result << '"' << s << '"';
        else
            result << s;
    }

    return result;
}

} // namespace settings
