#pragma once

#include "Source.h"

namespace video
{

class BlockCache;

/** A video or picture file, decoded on threads of its own into the channel's frame memory (the
    two block caches, not owned). For now it decodes nothing: it has no texture and shows
    nothing, and its updates ask for no frame. Render thread. */
class SourceVideoClientThreaded : public Source
{
public:
    SourceVideoClientThreaded() = default;
    void setBlockCaches (BlockCache* first, BlockCache* second) noexcept { cacheA = first; cacheB = second; }

    juce::String getTypeName() const override { return "SourceVideoClientThreaded"; }
    juce::String getTextureName() const override { return {}; }
    int getWidth() const override { return 0; }
    int getHeight() const override { return 0; }
    bool update (bool) override { return false; }

    BlockCache* getBlockCacheA() const noexcept { return cacheA; }
    BlockCache* getBlockCacheB() const noexcept { return cacheB; }

private:
    BlockCache* cacheA = nullptr;
    BlockCache* cacheB = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SourceVideoClientThreaded)
};

} // namespace video
