#include "maquillage/SkinSource.h"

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
        image = juce::ImageCache::getFromFile (juce::File (path));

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
