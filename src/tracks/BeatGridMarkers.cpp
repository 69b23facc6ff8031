#include "tracks/BeatGridMarkers.h"

#include <cstring>
#include <initializer_list>

namespace tracks
{
namespace
{

// Pixel rows of the top pictures: '#' a pixel of the picture's colour, '+' the same colour
// fainter (the pennant's fly end), '.' transparent.
constexpr std::initializer_list<const char*> strongRows { "#####",
                                                          "#####",
                                                          "#####",
                                                          ".###.",
                                                          "..#.." };

constexpr std::initializer_list<const char*> barRows { "#####",
                                                       ".###.",
                                                       "..#.." };

// The pole is column 4, the line the pictures sit on.
constexpr std::initializer_list<const char*> pennantRows { "....####+",
                                                           "....###+.",
                                                           "....##+..",
                                                           "....#+..." };

juce::Image drawPicture (std::initializer_list<const char*> rows, juce::Colour colour, float alpha,
                         float faintAlpha, bool upsideDown)
{
    const auto height = static_cast<int> (rows.size());
    const auto width = static_cast<int> (std::strlen (*rows.begin()));
    juce::Image picture (juce::Image::ARGB, width, height, true);

    int row = 0;
    for (const auto* pixels : rows)
    {
        const auto y = upsideDown ? height - 1 - row : row;
        for (int x = 0; x < width; ++x)
        {
            if (pixels[x] == '#')
                picture.setPixelAt (x, y, colour.withAlpha (alpha));
            else if (pixels[x] == '+')
                picture.setPixelAt (x, y, colour.withAlpha (faintAlpha));
        }
        ++row;
    }
    return picture;
}

std::array<juce::Image, MarkerPicture::count> drawAllPictures()
{
    const auto strongGrey = juce::Colour (0xffb3b3b3);
    const auto barGrey = juce::Colour (0xff7b7b7b);
    const auto white = juce::Colours::white;

    std::array<juce::Image, MarkerPicture::count> pictures;
    for (const auto upsideDown : { false, true })
    {
        const auto side = upsideDown ? 1 : 0;
        pictures[static_cast<size_t> (MarkerPicture::strongTop + side)] = drawPicture (strongRows, strongGrey, 1.0f, 1.0f, upsideDown);
        pictures[static_cast<size_t> (MarkerPicture::barTop + side)] = drawPicture (barRows, barGrey, 1.0f, 1.0f, upsideDown);
        pictures[static_cast<size_t> (MarkerPicture::firstBeatTop + side)] = drawPicture (pennantRows, white, 0.9f, 0.6f, upsideDown);
        pictures[static_cast<size_t> (MarkerPicture::firstBeatHighlightedTop + side)] = drawPicture (pennantRows, white, 0.9f, 0.6f, upsideDown);
    }
    return pictures;
}

} // namespace

const std::array<juce::Image, MarkerPicture::count>& getMarkerPictures()
{
    static const auto pictures = drawAllPictures();
    return pictures;
}

} // namespace tracks
