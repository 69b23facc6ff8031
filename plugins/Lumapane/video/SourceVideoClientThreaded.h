#pragma once

#include "Source.h"

#include <atomic>
#include <memory>
#include <shared_mutex>

namespace video
{

class BlockCache;
class SourceVideoClientImageCache;
class SourceVideoServerPool;
class VideoDriver;

/** A video file in a channel, following the channel's deck or sampler pad. Decoding runs on the
    server pool's thread (and the servers' own positioning threads) into the frame cache over the
    channel's two block caches (not owned); `update` only picks among frames already stored and
    copies one into the driver's texture.

    `openSource` and `activate` on the thread that creates the source; `setPosition`, `update`
    and `handleEvent` on the render thread. `update` allocates nothing, and holds the read side
    of the client's lock and the cache's `lockAll`, never a server's decode lock. The position,
    wrap count and backward steps that the pool thread reads are atomics. Not copyable. */
class SourceVideoClientThreaded : public Source
{
public:
    enum MotionState
    {
        still = 0,
        playing = 1,
        slowForward = 2,
        reverse = 3,
        slowReverse = 4,
        jumpForward = 5,
        fastReverse = 6
    };

    /** With the fast driver. */
    SourceVideoClientThreaded();
    /** With a driver of the caller's (null: the fast one). */
    explicit SourceVideoClientThreaded (std::unique_ptr<VideoDriver> driver);
    ~SourceVideoClientThreaded() override;

    void setBlockCaches (BlockCache* first, BlockCache* second) noexcept { blockCacheA = first; blockCacheB = second; }

    juce::String getTypeName() const override { return "SourceVideoClientThreaded"; }
    bool openSource (const juce::String& address, int parameter) override;
    bool activate (const juce::String& address) override;
    bool isReusable() const override { return true; }
    bool release() override;
    bool close() override;
    bool stop() override { return true; }
    bool handleEvent (const juce::String& name, double a1, double a2, double a3, double a4) override;
    juce::String getTextureName() const override { return textureName; }
    int getTextureFiltering() const override { return 1; }
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }
    bool setWidth (int w) override { width = w; return true; }
    bool setHeight (int h) override { height = h; return true; }
    bool update (bool force) override;
    void setPosition (double ms) override;
    bool takeTextureChanged() override { return false; }
    float getScalar() const noexcept { return scalar; }

    BlockCache* getBlockCacheA() const noexcept { return blockCacheA; }
    BlockCache* getBlockCacheB() const noexcept { return blockCacheB; }

    // What the pool thread reads.
    double getPosition() const noexcept { return position; }
    int getWrapCount() const noexcept { return wrapCount; }
    bool isReversePlayback() const noexcept { return backwardSteps == 3; }
    int getBackwardSteps() const noexcept { return backwardSteps; }
    /** Write side: `openSource`; read side: `update` and the pool thread's list queries. A
        shared mutex, which takes and leaves its read side without allocating. */
    std::shared_mutex& getLock() noexcept { return lock; }
    SourceVideoClientImageCache* getCache() const noexcept { return cache.get(); }
    SourceVideoServerPool* getPool() const noexcept { return pool.get(); }
    bool hasSecondBlockCache() const noexcept;
    double getDuration() const noexcept { return duration; }
    double getFrameRate() const noexcept { return frameRate; }
    int getFrameBytes() const noexcept { return frameBytes; }
    int getMotionState() const noexcept { return motionState; }
    double getPartialStart() const noexcept { return partialStart; }
    double getPartialLength() const noexcept { return partialLength; }
    double getLastShownTime() const noexcept { return lastShownTime; }
    bool isReady() const noexcept { return ready; }

    /** The wall clock of the motion state, in ms; tests may set their own. */
    void setClock (double (*clockToUse)()) noexcept { clock = clockToUse; }

private:
    void applyPosition (double newPosition, int wraps, bool counting);
    void evaluateMotion();
    void wakePool();

    std::unique_ptr<VideoDriver> driver;
    std::unique_ptr<SourceVideoClientImageCache> cache;
    std::shared_mutex lock;
    std::unique_ptr<SourceVideoServerPool> pool;
    juce::String textureName;
    int lastNotifiedState = 0;
    double lastShownTime = -1.0;
    double lastPosition = -1.0;
    double lastEvaluationTime = -1.0;
    bool slowMotion = false;
    int motionState = still;
    double lastMediaTime = -1.0;
    std::atomic<int> backwardSteps { 0 };
    std::atomic<double> position { -1.0 };
    std::atomic<int> wrapCount { 0 };
    bool ready = false;
    double duration = 0.0;
    double frameRate = 0.0;
    int frameBytes = 0;
    int width = 0, height = 0;
    float aspectRatio = 0.0f;
    int pixelFormat = -1;
    BlockCache* blockCacheA = nullptr;
    BlockCache* blockCacheB = nullptr;
    float scalar = 0.0f;
    double partialStart = 0.0;
    double partialLength = -1.0;
    double (*clock)() = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SourceVideoClientThreaded)
};

} // namespace video
