#include "tracks/FileUrls.h"

namespace tracks
{

juce::String fileUrlFromPath (const juce::String& path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto utf8 = path.replaceCharacter ('\\', '/').toStdString();
    std::string url ("file://localhost/");
    url.reserve (url.size() + utf8.size() * 3);

    for (std::size_t i = (! utf8.empty() && utf8.front() == '/') ? 1 : 0; i < utf8.size(); ++i)
    {
        const auto byte = static_cast<unsigned char> (utf8[i]);

        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
                           || byte == '/' || byte == ':' || byte == '-' || byte == '_' || byte == '.' || byte == '~';

        if (plain)
            url.push_back (static_cast<char> (byte));
        else
        {
            url.push_back ('%');
            url.push_back (hex[byte >> 4]);
            url.push_back (hex[byte & 0x0f]);
        }
    }

    // Only ASCII is left.
    return juce::String (url);
}

} // namespace tracks
