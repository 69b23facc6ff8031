#include "tracks/xmltracks/LibraryIdentification.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tracks
{

namespace
{
/** The rekordbox kind's further test: the first PRODUCT is an element ("<" before it) whose
    text up to its ">" (and a "/" in front of that), without spaces, holds Name="..." with a
    non-empty value free of < / > " and =. */
bool hasProductName (std::string_view text)
{
    const auto start = text.find ("PRODUCT");
    if (start == std::string_view::npos || start == 0 || text[start - 1] != '<')
        return false;

    auto end = text.find ('>', start);
    if (end == std::string_view::npos)
        end = text.size();
    if (end > start && text[end - 1] == '/')
        --end;

    std::string element;
    for (auto i = start; i < end; ++i)
        if (text[i] != ' ')
            element += text[i];

    const auto name = element.find ("Name=\"");
    if (name == std::string::npos)
        return false;
    const auto valueStart = name + 6;
    const auto valueEnd = element.find ('"', valueStart);
    if (valueEnd == std::string::npos || valueEnd == valueStart)
        return false;

    const auto value = std::string_view (element).substr (valueStart, valueEnd - valueStart);
    return value.find_first_of ("</>\"=") == std::string_view::npos;
}
} // namespace

juce::String identifyXmlLibraryBytes (const void* data, std::size_t size)
{
    // The search text is the whole zero-filled window, so a short file reads as its bytes.
    const std::string_view text (static_cast<const char*> (data), std::min (size, xmlLibraryIdentificationBytes));

    struct Kind
    {
        const char* scheme;
        std::vector<std::string_view> tokens;
    };
    static const Kind kinds[] = {
        { "rekordbox-tracks", { "xml", "DJ_PLAYLISTS", "PRODUCT", "COLLECTION" } },
        { "traktor-tracks", { "xml", "NML", "COMPANY", "PROGRAM", "Traktor" } },
        { "vdj-tracks", { "xml", "VirtualDJ_Database" } },
    };

    const Kind* found = nullptr;
    for (const auto& kind : kinds)
        if (std::all_of (kind.tokens.begin(), kind.tokens.end(), [text] (std::string_view t) { return text.find (t) != std::string_view::npos; }))
            found = &kind;

    if (found == nullptr)
        return {};
    if (found == &kinds[0] && ! hasProductName (text))
        return {};
    return found->scheme;
}

juce::String identifyXmlLibrary (const juce::File& file)
{
    juce::FileInputStream input (file);
    if (! input.openedOk())
        return {};

    std::vector<char> window (xmlLibraryIdentificationBytes, 0);
    std::size_t got = 0;
    while (got < window.size())
    {
        const auto n = input.read (window.data() + got, static_cast<int> (window.size() - got));
        if (n <= 0)
            break;
        got += static_cast<std::size_t> (n);
    }
    return identifyXmlLibraryBytes (window.data(), got);
}

} // namespace tracks
