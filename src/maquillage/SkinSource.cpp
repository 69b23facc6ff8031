#include "maquillage/SkinSource.h"

#include "maquillage/SkinData.h"

namespace maquillage
{

juce::String SkinSource::getTextWithParameters (const juce::URL& address)
{
    auto text = getText (address.toString (false));

    const auto& names = address.getParameterNames();
    const auto& values = address.getParameterValues();

    for (int i = 0; i < names.size(); ++i)
        if (names[i].isNotEmpty())
            text = text.replace (names[i], values[i]);

    return text;
}

juce::Image SkinSource::getImage (const juce::String& path)
{
    auto image = loadImage (path);

    if (image.isNull() && juce::File::isAbsolutePath (path))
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
