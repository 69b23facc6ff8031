#include "tracks/TrackStatusItems.h"

#include <memory>

namespace tracks
{

void IconTrackStatusItem::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style&) const
{
    // JUCE keeps the reduced width and height at 0 or more.
    const auto inner = area.reduced (1);

    if (const auto* drawable = getDrawable())
    {
        g.setOpacity (1.0f);
        drawable->drawWithin (g, inner.toFloat(), juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
        return;
    }

    const auto image = getImage();

    if (image.isValid())
        g.drawImageAt (image, inner.getX(), inner.getY());
}

namespace
{
// Our own pictogram: a cloud with a down arrow, 32 x 32.
constexpr const char* remoteIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
    "<path fill=\"#7fb3e6\" d=\"M9 24a7 7 0 0 1-.6-14A9 9 0 0 1 25.4 12 6 6 0 0 1 25 24z\"/>"
    "<path fill=\"#ffffff\" d=\"M14.5 11h3v6h3l-4.5 5-4.5-5h3z\"/></svg>";

/** The remote-track icon for the rest of the run; released with the other objects deleted at
    shutdown. */
struct RemoteIcon : juce::DeletedAtShutdown
{
    RemoteIcon()
    {
        if (const auto xml = juce::parseXML (remoteIconSvg))
            drawable = juce::Drawable::createFromSVG (*xml);
    }

    ~RemoteIcon() override { instance = nullptr; }

    std::unique_ptr<juce::Drawable> drawable;
    static inline RemoteIcon* instance = nullptr;
};
} // namespace

const juce::Drawable* RemoteTrackStatusItem::getDrawable() const
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (RemoteIcon::instance == nullptr)
        RemoteIcon::instance = new RemoteIcon();

    return RemoteIcon::instance->drawable.get();
}

} // namespace tracks
