#include "lube/ValuePorts.h"

#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"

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
    StringTextSource source (text);
    TokenStream tokens (source, ValueScanner::getInstance());
    const bool accepted = value.deserialize (tokens);

    if (notify)
        notifyChanged();

    return accepted;
}

} // namespace lube
