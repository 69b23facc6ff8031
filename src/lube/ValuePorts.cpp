#include "lube/ValuePorts.h"

#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/types/StringTypes.h"

namespace lube
{

bool ValuePort::getValueAsString (juce::String& text)
{
    update();
    text = value.toDisplayString();
    return true;
}

bool ValuePort::setValueAsString (const juce::String& text, bool notify)
{
    const auto before = value.toDisplayString();
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    const bool read = value.deserialize (tokens);
    bool accepted = read && tokens.peek() == ValueScanner::end;

    // A value read from the head of a longer text ("00ff00 junk") is refused whole: the value
    // goes back to what it was, read from its own text form.
    if (read && ! accepted)
    {
        StringTextSource previous (before);
        TokenStream previousTokens (previous, ValueScanner::getInstance());
        value.deserialize (previousTokens);
    }

    // Texts were once written unquoted ("Deep House", "/music/a.mp3"): for a string value a
    // text that is not one token is the whole text, as it was written.
    if (! accepted)
        if (const auto* stringType = dynamic_cast<const StringType*> (&value.getType()))
        {
            stringType->storeText (value, text);
            accepted = true;
        }

    if (notify)
        notifyChanged();

    return accepted;
}

} // namespace lube
