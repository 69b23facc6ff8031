#include "maquillage/SkinSource.h"

#include "maquillage/SkinData.h"

#include <string>

namespace maquillage
{

namespace
{
// One pass over the text (JUCE's replace copies the whole text at every occurrence); false,
// leaving the text unchanged, when the result would hold more than the limit of bytes.
bool replaceWithin (juce::String& text, const juce::String& name, const juce::String& value, std::int64_t limit)
{
    const auto source = text.toStdString(), from = name.toStdString(), to = value.toStdString();
    std::string result;
    std::size_t start = 0;

    for (auto found = source.find (from); found != std::string::npos; found = source.find (from, start))
    {
        result.append (source, start, found - start).append (to);
        start = found + from.size();

        if ((std::int64_t) (result.size() + source.size() - start) > limit)
            return false;
    }

    if (start == 0)
        return true;

    result.append (source, start, std::string::npos);
    text = juce::String::fromUTF8 (result.data(), (int) result.size());
    return true;
}
} // namespace

juce::String SkinSource::getTextWithParameters (const juce::URL& address)
{
    auto text = getText (address.toString (false));

    const auto& names = address.getParameterNames();
    const auto& values = address.getParameterValues();

    for (int i = 0; i < names.size(); ++i)
    {
        if (names[i].isEmpty())
            continue;

        // A value that holds its own name doubles the text at every parameter: past the size
        // of any skin file the document is missing.
        if (! replaceWithin (text, names[i], values[i], skindata::maxTextBytes))
            return {};
    }

    return text;
}

juce::Image SkinSource::getImage (const juce::String& path)
{
    auto image = loadImage (path);

    // Only the program's own skin may name images elsewhere: a downloaded one reads nothing
    // outside itself.
    if (image.isNull() && isBuiltIn() && juce::File::isAbsolutePath (path))
    {
        // The same cache key as JUCE's own file lookups, with the checked decoder.
        const juce::File file (path);
        const auto key = file.hashCode64() + (juce::int64) file.getLastModificationTime().toMilliseconds();
        image = skindata::cachedImage (key, [&file] { return skindata::readFileBounded (file, skindata::maxImageBytes); });
    }

    return image;
}

std::unique_ptr<juce::Drawable> SkinSource::getDrawable (const juce::String& path)
{
    return createDrawable (path);
}

bool SkinSource::isBuiltIn() const
{
    return true;
}

} // namespace maquillage
