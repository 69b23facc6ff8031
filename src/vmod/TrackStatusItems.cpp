#include "vmod/TrackStatusItems.h"

#include "itracks/ITunesStatusItems.h"
#include "tracks-db/CollectionStatusItems.h"
#include "velqa/ui/widgets/Coloured.h"

#include <array>
#include <mutex>

namespace vmod
{
namespace
{
// 14 x 14 pixels, 116 bytes.
const unsigned char deckAPng[] = { 137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 14, 0, 0, 0, 14, 8, 6, 0, 0, 0, 31, 72, 45, 209, 0, 0, 0, 59, 73, 68, 65, 84, 120, 218, 99, 96, 160, 54, 248, 127, 81, 241, 63, 8, 147, 165, 137, 100, 205, 100, 105, 68, 87, 76, 180, 102, 178, 52, 226, 82, 68, 80, 51, 197, 26, 113, 97, 178, 52, 225, 212, 76, 200, 57, 88, 229, 137, 13, 114, 12, 117, 100, 107, 36, 7, 0, 0, 153, 163, 164, 129, 215, 148, 170, 228, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130 };

// 13 x 14 pixels, 99 bytes.
const unsigned char deckBPng[] = { 137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 13, 0, 0, 0, 14, 8, 6, 0, 0, 0, 244, 127, 150, 210, 0, 0, 0, 42, 73, 68, 65, 84, 120, 218, 99, 96, 160, 4, 124, 48, 52, 248, 143, 11, 19, 212, 68, 172, 248, 0, 105, 34, 203, 79, 3, 23, 16, 120, 229, 168, 170, 137, 236, 208, 163, 110, 144, 147, 2, 0, 75, 116, 148, 1, 182, 61, 81, 29, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130 };

// 13 x 14 pixels, 103 bytes.
const unsigned char deckCPng[] = { 137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 13, 0, 0, 0, 14, 8, 6, 0, 0, 0, 244, 127, 150, 210, 0, 0, 0, 46, 73, 68, 65, 84, 120, 218, 99, 96, 160, 6, 248, 127, 81, 241, 63, 58, 38, 74, 3, 33, 49, 162, 36, 113, 202, 17, 229, 148, 145, 174, 137, 228, 96, 39, 41, 130, 137, 78, 17, 216, 52, 50, 80, 11, 0, 0, 165, 158, 114, 145, 93, 217, 136, 239, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130 };

// 14 x 14 pixels, 104 bytes.
const unsigned char deckDPng[] = { 137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 73, 72, 68, 82, 0, 0, 0, 14, 0, 0, 0, 14, 8, 6, 0, 0, 0, 31, 72, 45, 209, 0, 0, 0, 47, 73, 68, 65, 84, 120, 218, 99, 96, 160, 20, 124, 48, 52, 248, 143, 11, 19, 165, 145, 88, 113, 162, 20, 224, 213, 76, 200, 100, 156, 242, 35, 93, 35, 89, 161, 74, 116, 60, 146, 157, 114, 72, 210, 68, 14, 0, 0, 98, 55, 129, 129, 210, 0, 33, 95, 0, 0, 0, 0, 73, 69, 78, 68, 174, 66, 96, 130 };

// A rounded square holding a play triangle with a check mark at its lower right.
const char* const playedMarkSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
<rect x="1.5" y="1.5" width="13" height="13" rx="3" ry="3" fill="none" stroke="#7D7D7D" stroke-width="1"/>
<path d="M5 4 L11 7.5 L5 11 Z" fill="#909090"/>
<path d="M9 12 L10.5 13.5 L14 10" fill="none" stroke="#909090" stroke-width="1.5"/>
</svg>)";

struct Icons
{
    std::mutex lock;
    std::array<juce::Image, 4> letters;
    std::array<bool, 4> lettersLoaded {};
    std::unique_ptr<juce::Drawable> playedMark;
    bool playedMarkLoaded = false;
    int decodes = 0;
};

Icons& icons()
{
    static Icons instance;
    return instance;
}

juce::Image decodePng (const unsigned char* data, std::size_t size)
{
    juce::PNGImageFormat format;
    juce::MemoryInputStream stream (data, size, false);
    return format.decodeImage (stream);
}
} // namespace

juce::Image StatusIcons::getDeckLetter (int index)
{
    if (index < 0 || index > 3)
        return {};

    auto& all = icons();
    const std::scoped_lock lock (all.lock);
    const auto i = static_cast<std::size_t> (index);

    if (! all.lettersLoaded[i])
    {
        static const std::array<std::pair<const unsigned char*, std::size_t>, 4> data { { { deckAPng, sizeof (deckAPng) },
                                                                                          { deckBPng, sizeof (deckBPng) },
                                                                                          { deckCPng, sizeof (deckCPng) },
                                                                                          { deckDPng, sizeof (deckDPng) } } };
        all.letters[i] = decodePng (data[i].first, data[i].second);
        all.lettersLoaded[i] = true;
        ++all.decodes;
    }

    // A copy of its own: the caller may draw into it without touching the kept one.
    return all.letters[i].createCopy();
}

const juce::Drawable* StatusIcons::getPlayedMark()
{
    auto& all = icons();
    const std::scoped_lock lock (all.lock);

    if (! all.playedMarkLoaded)
    {
        // Our own embedded document, not outside input.
        all.playedMark = juce::Drawable::createFromSVG (*juce::parseXML (playedMarkSvg));
        all.playedMarkLoaded = true;
        ++all.decodes;
    }

    return all.playedMark.get();
}

int StatusIcons::getDecodeCount()
{
    auto& all = icons();
    const std::scoped_lock lock (all.lock);
    return all.decodes;
}

PlayingTrackInDeckStatusItem::PlayingTrackInDeckStatusItem (int deckIndex)
    : IconTrackStatusItem (loadedInAKind + juce::jlimit (0, 3, deckIndex))
{
}

//==============================================================================
juce::Path getAutoPlayTriangle (float w, float h)
{
    juce::Path triangle;
    triangle.addTriangle (w / 2 - 0.35f * h, h / 2 - 0.325f * h, w / 2 + 0.35f * h, h / 2, w / 2 - 0.35f * h, h / 2 + 0.325f * h);
    return triangle;
}

void paintAutoPlayTriangle (juce::Graphics& g, float width, float height, juce::Colour fill)
{
    const auto triangle = getAutoPlayTriangle (width, height);
    g.setColour (juce::Colour (85, 85, 85));
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
    g.setColour (fill);
    g.fillPath (triangle);
}

void AutoMixingTrackStatusItem::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style&) const
{
    paintAutoPlayTriangle (g, static_cast<float> (area.getWidth()), static_cast<float> (area.getHeight()), juce::Colour (255, 165, 0));
}

juce::Colour AutoPlayingTrackStatusItem::getFillOf (float value)
{
    const auto mask = static_cast<unsigned int> (static_cast<std::int64_t> (value)) & 0xffu;
    return velqa::getStateColour (mask);
}

void AutoPlayingTrackStatusItem::paint (juce::Graphics& g, const juce::Rectangle<int>& area, const lube::Style&) const
{
    paintAutoPlayTriangle (g, static_cast<float> (area.getWidth()), static_cast<float> (area.getHeight()), getFillOf (getValue()));
}

//==============================================================================
void registerTrackStatusItems()
{
    auto* factory = tracks::TrackStatusFactory::getInstance();
    static tracks::TrackStatusFactory* registeredWith = nullptr;

    // Once per factory: a second start-up of the module in one run changes nothing.
    if (factory == nullptr || factory == registeredWith)
        return;

    registeredWith = factory;

    factory->registerItem (new tracks_db::MissingTrackStatusItem());
    factory->registerItem (new tracks_db::SandboxFailureStatusItem());
    factory->registerItem (new tracks_db::TaskRunningTrackStatusItem());
    factory->registerItem (new AutoMixingTrackStatusItem());
    factory->registerItem (new AutoPlayingTrackStatusItem());
    factory->registerItem (new tracks::RemoteTrackStatusItem());

    // The deck letters share the remote mark's priority: they are shown side by side.
    const auto remotePriority = factory->getPriority (tracks::TrackStatusItem::remoteTrackKind);
    factory->registerItem (new PlayingTrackInAStatusItem(), remotePriority);
    factory->registerItem (new PlayingTrackInBStatusItem(), remotePriority);
    factory->registerItem (new PlayingTrackInCStatusItem(), remotePriority);
    factory->registerItem (new PlayingTrackInDStatusItem(), remotePriority);

    factory->registerItem (new PlayedTrackStatusItem());
    factory->registerItem (new itracks::PlayingTrackStatusItem());
    factory->registerItem (new itracks::MissingTrackStatusItem());
}

} // namespace vmod
