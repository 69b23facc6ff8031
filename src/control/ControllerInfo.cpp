#include "control/ControllerInfo.h"

#include "core/StandInLog.h"

#include <algorithm>
#include <atomic>

namespace control
{

namespace
{
std::atomic<const void*> pictureData { nullptr };
std::atomic<std::size_t> pictureSize { 0 };

constexpr const char* fieldNames[ControllerInfo::numFields] = {
    "Model", "Manufacturer", "Version", "Publisher", "PCDevice", "MacDevice", "HiRes"
};

juce::Image blankIcon()
{
    return juce::Image (juce::Image::ARGB, ControllerInfo::iconSize, ControllerInfo::iconSize, true);
}
} // namespace

ControllerInfo::ControllerInfo (const ControllerInfo& other)
{
    *this = other;
}

ControllerInfo& ControllerInfo::operator= (const ControllerInfo& other)
{
    if (this != &other)
    {
        std::copy (std::begin (other.fields), std::end (other.fields), std::begin (fields));
        icon = {};
        setIcon (other.icon);
    }
    return *this;
}

juce::String ControllerInfo::getFieldName (int index)
{
    return juce::isPositiveAndBelow (index, (int) numFields) ? juce::String (fieldNames[index]) : juce::String();
}

juce::String ControllerInfo::getField (int index) const
{
    return juce::isPositiveAndBelow (index, (int) numFields) ? fields[index] : juce::String();
}

void ControllerInfo::setField (int index, const juce::String& text)
{
    if (juce::isPositiveAndBelow (index, (int) numFields))
        fields[index] = text;
}

void ControllerInfo::setIcon (const juce::Image& image)
{
    if (! image.isValid())
        return;

    const int w = image.getWidth();
    const int h = image.getHeight();

    if (w == iconSize && h == iconSize)
    {
        icon = image;
        return;
    }

    if (w > iconSize && h > iconSize)
    {
        const int side = std::min (w, h);
        juce::Image square (juce::Image::ARGB, side, side, true);
        square.clear (square.getBounds());
        {
            juce::Graphics g (square);
            g.drawImage (image, 0, 0, side, side, (w - side) / 2, (h - side) / 2, side, side);
        }
        icon = square.rescaled (iconSize, iconSize, juce::Graphics::mediumResamplingQuality);
        return;
    }

    auto result = blankIcon();
    {
        juce::Graphics g (result);
        if (w <= iconSize && h <= iconSize)
            g.drawImageAt (image, (iconSize - w) / 2, (iconSize - h) / 2);
        else if (w > iconSize)
            g.drawImage (image, 0, (iconSize - h) / 2, iconSize, h, (w - iconSize) / 2, 0, iconSize, h);
        else
            g.drawImage (image, (iconSize - w) / 2, 0, w, iconSize, 0, (h - iconSize) / 2, w, iconSize);
    }
    icon = result;
}

void ControllerInfo::fillDefaults()
{
    const juce::String defaults[numFields] = {
        "Model", "Manufacturer", juce::StringArray ({ "0", "0" }).joinIntoString ("."), "Publisher", {}, {}, "off"
    };

    for (int i : { (int) model, (int) manufacturer, (int) version, (int) publisher, (int) hiRes })
        if (fields[i].isEmpty())
            fields[i] = defaults[i];

    if (! icon.isValid())
        if (auto* data = getDefaultPictureData())
            setIcon (juce::ImageCache::getFromMemory (data, (int) getDefaultPictureSize()));
}

void ControllerInfo::setDefaultPicture (const void* data, std::size_t size)
{
    core::logStandInCall ("control::ControllerInfo::setDefaultPicture");
    pictureData = data;
    pictureSize = size;
}

const void* ControllerInfo::getDefaultPictureData() noexcept
{
    return pictureData;
}

std::size_t ControllerInfo::getDefaultPictureSize() noexcept
{
    return pictureSize;
}

} // namespace control
