#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace zindo::test::reference
{

/** The picture programs computed in plain C++ on float RGBA images, from their formulas, so
    that a render can be compared with what the formulas give. Texture reads follow GL's
    bilinear filtering of a texture without mipmaps, in the texture's addressing mode; border
    reads give transparent black. Plain values; any thread. */
struct Colour
{
    float r = 0, g = 0, b = 0, a = 0;
};

struct Vec2
{
    float x = 0, y = 0;
};

enum class Addressing
{
    wrap = 0,
    mirror = 1,
    clamp = 2,
    border = 3
};

/** Rows top first: row 0 is read at texture coordinate v = 0. */
struct Image
{
    int width = 0, height = 0;
    std::vector<Colour> pixels;

    Image() = default;
    Image (int w, int h) : width (w), height (h), pixels ((size_t) (w * h)) {}

    Colour& at (int x, int y) { return pixels[(size_t) (y * width + x)]; }
    const Colour& at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    /** What the GPU reads at uv with bilinear filtering. */
    Colour sample (Vec2 uv, Addressing mode) const;
};

/** Program parameters by name; a missing one reads as its program default, else 0. */
using Parameters = std::map<std::string, float>;

/** The four mixer inputs (or sampler pads) A to D, and the image of a "texture" address
    parameter (the alpha map). An image with width 0 is a unit without a texture: it reads
    transparent black. */
struct Inputs
{
    std::array<Image, 4> units;
    Image alphamap;
    Addressing addressing = Addressing::border;
};

/** Routes of A, B, C and D: -1 left, 0 through, 1 right. */
using Routes = std::array<int, 4>;

/** The master mix of a transition base ("brelvox_transition_fade", ...) in a routing. */
Image transition (const std::string& base, const Routes& routes, const Inputs& inputs, const Parameters& parameters,
                  int width, int height);

/** An effect base ("brelvox_fx_bloom", ...) on input A. */
Image effect (const std::string& base, const Inputs& inputs, const Parameters& parameters, int width, int height);

/** A sampler mixer base ("brelvox_sampler_mixer_split", ...) on the four pads. */
Image samplerMixer (const std::string& base, const Inputs& inputs, const Parameters& parameters, int width, int height);

/** The starting values the program scripts give a program's parameters. */
Parameters scriptDefaults (const std::string& base);

} // namespace zindo::test::reference
