#pragma once

#include "core/Ref.h"
#include "lube/objects/ImageObject.h"
#include "pipes/Ports.h"
#include "pipes/RefCountedDrawable.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <map>
#include <utility>

namespace lube
{

/** The pictures and drawings that travel between the artwork nodes. */
using ImagePort = pipes::RefConnectionPort<core::Ref<ImageObject>>;
using DrawablePort = pipes::RefConnectionPort<core::Ref<pipes::RefCountedDrawable>>;

/** Every node below hands out a new ImageObject each time it recomputes, over a new image, so
    a picture a view already holds never changes under it. Message thread only. */

/** Loads a picture file (PNG or JPEG through the checked decoder, or an SVG drawing through the
    checked XML reader). A path that is not an existing file leaves both outputs as they were. */
class ImageLoader : public pipes::Filter
{
public:
    ImageLoader();
    juce::String getName() const override { return "ImageLoader"; }

    pipes::Input<pipes::StringPort> path;
    pipes::Output<ImagePort> image { *this };
    pipes::Output<DrawablePort> drawable { *this };

protected:
    void process() override;
};

/** Renders a drawing into a picture of the given size, covering the area with it (kept in
    proportion, centred, overflow cut). No drawing or an empty size gives no picture. */
class DrawableRenderer : public pipes::Filter
{
public:
    DrawableRenderer();
    juce::String getName() const override { return "DrawableRenderer"; }

    pipes::Input<DrawablePort> drawable;
    pipes::Input<pipes::IntPairPort> size;
    pipes::Input<pipes::RectanglePort> area;
    pipes::Output<ImagePort> image { *this };

protected:
    void process() override;
};

/** Draws the picture into a new one of the given size with a placement (fill destination at
    first). The placement is a setter, or an input when something drives it. */
class ImageResizer : public pipes::Filter
{
public:
    ImageResizer();
    juce::String getName() const override { return "ImageResizer"; }

    /** Used from the next recomputation while the placement input is not connected. */
    void setPlacement (juce::RectanglePlacement newPlacement) { placementFlags = newPlacement.getFlags(); }

    pipes::Input<ImagePort> image;
    pipes::Input<pipes::IntPairPort> size;
    pipes::Input<pipes::IntPort> placement;
    pipes::Output<ImagePort> output { *this };

protected:
    void process() override;

private:
    int placementFlags = juce::RectanglePlacement::fillDestination;
};

/** Lays two pictures into their areas of one picture, the second on top. */
class ImageMerger : public pipes::Filter
{
public:
    ImageMerger();
    juce::String getName() const override { return "ImageMerger"; }

    pipes::Input<ImagePort> firstImage;
    pipes::Input<pipes::RectanglePort> firstArea;
    pipes::Input<ImagePort> secondImage;
    pipes::Input<pipes::RectanglePort> secondArea;
    pipes::Output<ImagePort> output { *this };

protected:
    void process() override;
};

/** Turns the picture about its centre in whole steps of 360 / steps degrees, keeping each
    step's picture so that a spinning disk renders each angle once. Steps of 0 or fewer pass
    the picture through. The kept pictures are bounded (least recently used go first) at one
    whole turn of a deck view's 100 steps, so that a turning record renders each step once: a
    cyclic walk over more steps than the bound would miss on every step. A new picture or step
    count empties the cache. */
class ImageRotator : public pipes::Filter
{
public:
    static constexpr std::size_t maximumCachedSteps = 100;

    ImageRotator();
    juce::String getName() const override { return "ImageRotator"; }

    void portChanged (pipes::ConnectionPortBase* port) override;

    /** How many rotated pictures are kept, and how many were rendered so far. */
    std::size_t getCachedStepCount() const noexcept { return cache.size(); }
    std::int64_t getRenderCount() const noexcept { return renders; }

    /** The step an angle falls in for a step count (toward zero, the angle's sign kept). */
    static std::int64_t stepOf (float angle, int steps);

    pipes::Input<ImagePort> image;
    pipes::Input<pipes::FloatPort> angle;
    pipes::Input<pipes::IntPort> steps;
    pipes::Output<ImagePort> output { *this };

protected:
    void process() override;

private:
    std::map<std::int64_t, std::pair<juce::Image, std::uint64_t>> cache;
    std::uint64_t useCounter = 0;
    std::int64_t renders = 0;
};

/** Keeps the part of the picture under the opaque area of the mask, the mask centred over it;
    without an opaque mask the picture is copied whole. */
class ImageMasker : public pipes::Filter
{
public:
    ImageMasker();
    juce::String getName() const override { return "ImageMasker"; }

    void portChanged (pipes::ConnectionPortBase* port) override;

    pipes::Input<ImagePort> image;
    pipes::Input<ImagePort> mask;
    pipes::Output<ImagePort> output { *this };

protected:
    void process() override;

private:
    juce::RectangleList<int> maskRegion;
    bool maskDirty = true;
};

/** Fills the mask's more-than-half-opaque area with a colour at the given alpha (0 to 1). */
class ImageMaskBlender : public pipes::Filter
{
public:
    ImageMaskBlender();
    juce::String getName() const override { return "ImageMaskBlender"; }

    pipes::Input<ImagePort> mask;
    pipes::Input<pipes::ColourPort> colour;
    pipes::Input<pipes::FloatPort> alpha;
    pipes::Output<ImagePort> output { *this };

protected:
    void process() override;
};

} // namespace lube
