#include "tracks/remote/CloudProperties.h"

#include "core/OutsideXml.h"

#include <array>
#include <string>

namespace tracks
{

namespace
{
// The characters an XML attribute of juce::XmlElement's writer keeps as they are; it writes
// every other one as an entity.
constexpr bool keptInAttribute (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == ','
           || c == ';' || c == ':' || c == '-' || c == '(' || c == ')' || c == '_' || c == '+' || c == '=' || c == '?' || c == '!'
           || c == '$' || c == '#' || c == '@' || c == '[' || c == ']' || c == '/' || c == '|' || c == '*' || c == '%' || c == '~'
           || c == '{' || c == '}' || c == '\'' || c == '\\';
}

constexpr auto keptCharacters = []
{
    std::array<bool, 128> kept {};

    for (int c = 0; c < 128; ++c)
        kept[(std::size_t) c] = keptInAttribute ((unsigned char) c);

    return kept;
}();

void appendAttributeText (std::string& out, const juce::String& value)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (value.toRawUTF8());

    for (const auto* b = bytes; *b != 0;)
    {
        // The run of characters kept as they are goes in at once.
        const auto* run = b;

        while (*b < 0x80 && keptCharacters[*b])
            ++b;

        out.append (reinterpret_cast<const char*> (run), (std::size_t) (b - run));

        if (*b == 0)
            break;

        juce::juce_wchar code = *b;

        if (code >= 0x80)
        {
            // A juce::String holds valid UTF-8: one whole character.
            juce::CharPointer_UTF8 character (reinterpret_cast<const char*> (b));
            code = character.getAndAdvance();
            b = reinterpret_cast<const unsigned char*> (character.getAddress());
        }
        else
        {
            ++b;
        }

        switch (code)
        {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '>': out += "&gt;"; break;
            case '<': out += "&lt;"; break;
            default:
                out += "&#";
                out += std::to_string ((int) code);
                out += ';';
                break;
        }
    }
}
} // namespace

namespace
{
juce::String writeDocument (const remote_media::RemoteEntry& entry, const char* lineEnd)
{
    // The text juce::PropertySet::createXml ("cloudproperties") gives with XmlElement's default
    // format (header, CR LF line ends, children indented by two, attributes wrapped past 60
    // columns, which names this short never reach), written directly: a listing makes one per
    // row, and the element tree in between cost most of the rows' time.
    const std::pair<const char*, juce::String> values[] = {
        { "downloadID", entry.downloadId },
        { "serviceID", entry.service != nullptr ? entry.service->getName() : juce::String() },
        { "fullpath", entry.fullpath },
        { "internalID", entry.internalId },
        { "permalink", entry.properties["permalink"].toString() },
    };

    std::string out;
    out.reserve (320);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out += lineEnd;
    out += lineEnd;
    out += "<cloudproperties>";
    out += lineEnd;

    for (const auto& [key, value] : values)
    {
        out += "  <VALUE name=\"";
        out += key;
        out += "\" val=\"";
        appendAttributeText (out, value);
        out += "\"/>";
        out += lineEnd;
    }

    out += "</cloudproperties>";
    out += lineEnd;
    return juce::String::fromUTF8 (out.data(), (int) out.size());
}
} // namespace

juce::String writeCloudProperties (const remote_media::RemoteEntry& entry) { return writeDocument (entry, "\r\n"); }

juce::String writeCloudPropertiesValueText (const remote_media::RemoteEntry& entry) { return writeDocument (entry, "  "); }

CloudProperties readCloudProperties (const juce::String& document)
{
    CloudProperties read;

    core::XmlLimits limits;
    limits.maximumBytes = 256 * 1024;
    limits.maximumDepth = 8;
    const auto reading = core::readXml (document, limits);

    if (! reading)
        return read;

    read.isDocument = true;
    const std::pair<const char*, juce::String*> keys[] = { { "downloadID", &read.downloadId },
                                                           { "serviceID", &read.serviceId },
                                                           { "fullpath", &read.fullpath },
                                                           { "internalID", &read.internalId },
                                                           { "permalink", &read.permalink } };

    // The first VALUE of a key holds; later ones are ignored.
    juce::StringArray seen;

    for (auto* value : reading.root->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = value->getStringAttribute ("name");

        if (seen.contains (name))
            continue;

        for (const auto& [key, field] : keys)
            if (name == key)
            {
                *field = value->getStringAttribute ("val");
                seen.add (name);
            }
    }

    return read;
}

} // namespace tracks
