#include "settings/SettingsStore.h"

#include "core/OutsideText.h"
#include "core/OutsideXml.h"

#include <limits>

namespace settings
{

namespace
{
// JUCE's single-line format writes a null line end for an element that follows text (and so
// crashes on such a value); no line ends and no wrapping gives the same one line safely.
juce::XmlElement::TextFormat nestedValueFormat()
{
    juce::XmlElement::TextFormat format;
    format.addDefaultHeader = false;
    format.newLineChars = "";
    format.lineWrapLength = std::numeric_limits<int>::max();
    return format;
}
} // namespace

SettingsStore::SettingsStore (const juce::File& settingsFile)
    : juce::PropertySet (false), file (settingsFile)
{
    reload();
}

std::optional<juce::StringPairArray> SettingsStore::parse (const void* data, std::size_t size, juce::String* error)
{
    core::XmlLimits limits;
    limits.maximumBytes = maximumFileBytes;
    limits.maximumDepth = 64;
    auto reading = core::readXml (data, size, limits);

    if (! reading)
    {
        if (error != nullptr)
            *error = reading.error;

        return std::nullopt;
    }

    if (! reading.root->hasTagName ("PROPERTIES"))
    {
        if (error != nullptr)
            *error = "the root element is not PROPERTIES";

        return std::nullopt;
    }

    juce::StringPairArray entries (false);

    for (auto* value : reading.root->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = value->getStringAttribute ("name");

        if (name.isEmpty())
            continue;

        const auto* child = value->getFirstChildElement();
        const bool nested = child != nullptr && ! child->isTextElement();
        entries.set (name, nested ? child->toString (nestedValueFormat()) : value->getStringAttribute ("val"));
    }

    return entries;
}

bool SettingsStore::reload()
{
    clear();
    unreadable = false;
    readError.clear();

    if (! file.exists())
    {
        needsWriting = false;
        return true;
    }

    std::optional<juce::StringPairArray> entries;

    if (const auto bytes = core::readFileBytes (file, maximumFileBytes))
        entries = parse (bytes->getData(), bytes->getSize(), &readError);
    else
        readError = "the file cannot be read or is larger than " + juce::String (static_cast<juce::int64> (maximumFileBytes)) + " bytes";

    if (! entries.has_value())
    {
        unreadable = true;
        needsWriting = false;
        return false;
    }

    {
        const juce::ScopedLock hold (getLock());
        getAllProperties() = *entries;
    }

    needsWriting = false;
    return true;
}

bool SettingsStore::save()
{
    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement root ("PROPERTIES");

    {
        const juce::ScopedLock hold (getLock());
        const auto& entries = getAllProperties();

        for (int i = 0; i < entries.size(); ++i)
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", entries.getAllKeys()[i]);
            value->setAttribute ("val", entries.getAllValues()[i]);
        }
    }

    // writeTo builds a temporary file beside the target and renames it over it.
    if (! root.writeTo (file, {}))
        return false;

    needsWriting = false;
    unreadable = false;
    return true;
}

} // namespace settings
