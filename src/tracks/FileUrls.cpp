#include "tracks/FileUrls.h"

#include "core/OutsideText.h"

#include <cstring>
#include <string>
#include <string_view>

namespace tracks
{

bool fileUrlFromPath (const juce::String& path, juce::String& output)
{
    output = {};
    if (path.isEmpty())
        return false;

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
    output = juce::String (url);
    return true;
}

namespace
{
int hexValue (juce::juce_wchar c) noexcept
{
    if (c >= '0' && c <= '9') return static_cast<int> (c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int> (c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int> (c - 'A' + 10);
    return -1;
}

juce::String percentDecoded (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    std::string bytes;
    bytes.reserve (utf8.size());

    for (std::size_t i = 0; i < utf8.size(); ++i)
    {
        auto byte = utf8[i];

        if (byte == '%' && i + 2 < utf8.size() && hexValue (static_cast<unsigned char> (utf8[i + 1])) >= 0
            && hexValue (static_cast<unsigned char> (utf8[i + 2])) >= 0)
        {
            byte = static_cast<char> (hexValue (static_cast<unsigned char> (utf8[i + 1])) * 16 + hexValue (static_cast<unsigned char> (utf8[i + 2])));
            i += 2;
        }

        if (byte == 0)
            break;

        bytes.push_back (byte);
    }

    return core::utf8OrLatin1Text (bytes.data(), bytes.size());
}

bool startsWithDriveLetter (const juce::String& text)
{
    return text.length() >= 2 && juce::CharacterFunctions::isLetter (text[0]) && text[0] < 128 && text[1] == ':';
}
bool isUrlCharacter (char c) noexcept
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;

    // A raw blank is no URL character, yet libraries written by hand or by older tools hold
    // it: it stands for itself.
    return c != 0 && std::strchr ("_-.!*'();:@&=+$,/?%#[]~\" ", c) != nullptr;
}
} // namespace

bool pathFromFileUrl (const juce::String& url, juce::String& path)
{
    static constexpr std::string_view prefix ("file://localhost/");
    const auto utf8 = url.toStdString();

    for (const auto c : utf8)
        if (! isUrlCharacter (c))
            return false;

    if (utf8.compare (0, prefix.size(), prefix) != 0)
        return false;

    std::string bytes;
    bytes.reserve (utf8.size() - prefix.size() + 1);

    for (std::size_t i = prefix.size(); i < utf8.size(); ++i)
    {
        if (utf8[i] != '%')
        {
            bytes.push_back (utf8[i]);
            continue;
        }

        int value = 0;
        bool anyDigit = false;

        for (std::size_t j = i + 1; j <= i + 2 && j < utf8.size(); ++j)
        {
            const auto digit = hexValue (static_cast<unsigned char> (utf8[j]));
            if (digit >= 0)
            {
                value = value * 16 + digit;
                anyDigit = true;
            }
        }

        i = juce::jmin (i + 2, utf8.size() - 1);

        if (anyDigit && value != 0)
            bytes.push_back (static_cast<char> (value));
    }

    auto decoded = core::utf8OrLatin1Text (bytes.data(), bytes.size()).replaceCharacter ('\\', '/');

    if (! startsWithDriveLetter (decoded))
        decoded = "/" + decoded;

    path = decoded;
    return true;
}

juce::String pathFromLibraryLocation (const juce::String& location)
{
    auto path = percentDecoded (location);
    const auto localhost = path.toLowerCase().lastIndexOf ("file://localhost/");

    if (localhost >= 0)
    {
        path = path.substring (localhost + 17);

        if (! startsWithDriveLetter (path))
            path = "/" + path;
    }
    else if (path.startsWithIgnoreCase ("file://"))
    {
        path = path.substring (7);

        if (! path.startsWithChar ('/'))
            path = "//" + path;
    }

    return path.replaceCharacter ('\\', '/');
}

juce::String fileNameOfLibraryPath (const juce::String& path)
{
    const auto last = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return last >= 0 ? path.substring (last + 1) : path;
}

} // namespace tracks
