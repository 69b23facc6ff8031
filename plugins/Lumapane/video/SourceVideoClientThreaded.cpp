#include "video/SourceVideoClientThreaded.h"

#include "video/BlockCache.h"
#include "video/SourceVideoClientImageCache.h"
#include "video/SourceVideoServerPool.h"
#include "video/VideoDriver.h"
#include "video/VideoTextureManager.h"

#include <cmath>

namespace video
{

namespace
{
double monotonicMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool usable (BlockCache* c)
{
    return c != nullptr && c->isValid();
}
} // namespace

SourceVideoClientThreaded::SourceVideoClientThreaded() : SourceVideoClientThreaded (nullptr) {}

SourceVideoClientThreaded::SourceVideoClientThreaded (std::unique_ptr<VideoDriver> driverToUse)
    : driver (driverToUse != nullptr ? std::move (driverToUse) : std::make_unique<VideoDriverFast>()),
      clock (monotonicMs)
{
}

SourceVideoClientThreaded::~SourceVideoClientThreaded()
{
    if (pool != nullptr)
    {
        pool->stopPool();
        pool->closeAll();
        pool.reset();
    }

    if (cache != nullptr)
        cache->releaseAll();
    cache.reset();
    driver.reset();
}

bool SourceVideoClientThreaded::hasSecondBlockCache() const noexcept
{
    return usable (blockCacheB);
}

bool SourceVideoClientThreaded::close()
{
    if (pool != nullptr && pool->isPoolRunning())
        pool->stopPool();
    return true;
}

bool SourceVideoClientThreaded::release()
{
    close();
    if (pool != nullptr)
        pool->closeAll();
    uri = {};
    return true;
}

bool SourceVideoClientThreaded::openSource (const juce::String& address, int parameter)
{
    ready = false;
    close();

    const std::unique_lock<std::shared_mutex> wl (lock);

    if (cache != nullptr)
        cache->reset();
    else
        cache = std::make_unique<SourceVideoClientImageCache> (blockCacheA, blockCacheB, true);

    if (pool != nullptr)
        pool->closeAll();
    else
        pool = std::make_unique<SourceVideoServerPool> (*this, driver->getPixelFormat(), 0);

    if (! pool->open (address, parameter))
        return false;

    auto* server = pool->getCurrentServer();
    duration = server->getDuration();
    frameRate = server->getFrameRate();
    frameBytes = server->getFrameBytes();
    width = server->getWidth();
    height = server->getHeight();
    aspectRatio = (float) server->getAspectRatio();
    pixelFormat = server->getPixelFormat();

    // A file that opened without a picture (an audio file) gives no client.
    if (frameBytes <= 0)
        return false;

    if (usable (blockCacheA))
    {
        blockCacheA->setBlockSize (frameBytes);
        cache->configure (0, (std::uint32_t) std::min<std::int64_t> ((std::int64_t) blockCacheA->getBlockCount() * frameBytes,
                                                                      std::numeric_limits<std::uint32_t>::max()),
                          frameBytes);
    }

    if (usable (blockCacheB))
    {
        blockCacheB->setBlockSize (frameBytes);
        cache->configure (1, (std::uint32_t) std::min<std::int64_t> ((std::int64_t) blockCacheB->getBlockCount() * frameBytes,
                                                                      std::numeric_limits<std::uint32_t>::max()),
                          frameBytes);
    }

    for (int ms = 0; ms <= 500; ++ms)
        if (server->seek ((double) ms, 0) == 0)
            break;

    cache->setEnabled (true);
    cache->clear (-1);
    position = -1.0;
    setPosition (0.0);
    return true;
}

bool SourceVideoClientThreaded::activate (const juce::String& address)
{
    // A file that opened without a picture has nothing to show.
    if (pool == nullptr || pool->getCurrentServer() == nullptr || address != pool->getCurrentServer()->getPath()
        || frameBytes <= 0)
        return false;

    ready = false;
    textureName = VideoTextureManager::getInstance().uniqueTextureName (pool->getCurrentServer()->getPath());
    driver->create (textureName, width, height);
    pool->startPool();
    partialStart = 0.0;
    ready = true;
    partialLength = -1.0;
    return true;
}

void SourceVideoClientThreaded::wakePool()
{
    if (pool != nullptr)
        pool->wake();
}

void SourceVideoClientThreaded::setPosition (double x)
{
    const auto L = partialLength > 0.0 ? partialLength : duration;
    double p;
    int w = 0;

    if (x < 0.0)
        p = -1.0;
    else if (L > 0.0 && x > L + (frameRate > 0.0 ? 1500.0 / frameRate : 0.0))
    {
        p = std::fmod (x, L) + partialStart;
        w = (int) (x / L);
    }
    else
        p = partialStart > 0.0 ? x + partialStart : x;

    if (p != position || w != wrapCount)
        applyPosition (p, w, true);
}

void SourceVideoClientThreaded::applyPosition (double p, int w, bool counting)
{
    if ((p == position && w == wrapCount) || p >= duration)
        return;

    if (counting && p != position)
    {
        if (p > position)
        {
            if (backwardSteps > 0)
                backwardSteps = 0;
        }
        else if (backwardSteps < 3)
        {
            backwardSteps = backwardSteps + 1;
        }
    }

    position = std::min (p, duration);
    wrapCount = w;
    wakePool();
}

void SourceVideoClientThreaded::evaluateMotion()
{
    const double P = position;
    const auto now = clock();
    const auto dp = P - lastPosition;
    const auto dt = now - lastEvaluationTime;

    if (P == lastMediaTime)
        motionState = still;
    else if (backwardSteps != 3)
    {
        if (dp > 0.0 && 2.0 * dp < dt)
        {
            motionState = slowForward;
            slowMotion = true;
        }
        else if (dp > 6.0 * dt)
            motionState = jumpForward;
        else
        {
            motionState = playing;
            slowMotion = false;
        }
    }
    else
    {
        const auto back = std::abs (dp);
        if (back > 0.0 && 2.0 * back < dt)
        {
            motionState = slowReverse;
            slowMotion = true;
        }
        else if (back > 2.0 * dt)
            motionState = fastReverse;
        else
        {
            motionState = reverse;
            slowMotion = false;
        }
    }

    lastPosition = P;
    lastEvaluationTime = now;
}

bool SourceVideoClientThreaded::update (bool force)
{
    if (! ready || pool == nullptr || cache == nullptr)
        return false;

    const std::shared_lock<std::shared_mutex> rl (lock);
    evaluateMotion();
    cache->lockAll();

    const auto c = pool->getCurrent();
    auto* server = pool->getCurrentServer();
    const double pos = position;
    const auto d = server->getStartOffset() + pos;

    const SourceVideoClientImage* q = nullptr;
    if (pos >= 0.0)
        q = cache->findFrame (d, frameRate);

    if (q == nullptr || pos < 0.0)
    {
        if (motionState == jumpForward && cache->countFrames (c, true) < 20)
            q = cache->lastFrame (c);
        else if (motionState == fastReverse && cache->countFrames (c, true) < 20)
            q = cache->firstFrame (c);
    }

    const SourceVideoClientImage* shown = nullptr;
    bool haveChoice = false;

    if (pos < 0.0)
    {
        shown = q;
        haveChoice = true;
    }
    else if (q != nullptr && q->isValid() && q->time != -1.0)
    {
        shown = q;
        haveChoice = true;
    }
    else
    {
        const SourceVideoClientImage* fallback = nullptr;

        if (cache->countFrames (c, true) > 0)
        {
            if (isReversePlayback())
            {
                auto* first = cache->firstFrame (c);
                if (first != nullptr && first->time >= d)
                    fallback = first;
            }
            else
            {
                auto* last = cache->lastFrame (c);
                if (last != nullptr && ! last->isFree() && last->time - d < 1000.0 && d - last->time < 1000.0)
                    fallback = last;
            }
        }
        else if (d != 0.0)
        {
            auto* first = cache->firstFrame (c);
            if (first != nullptr && first->time <= d)
                fallback = first;
        }

        if (fallback == nullptr && cache->findListCovering (d, frameRate) >= 0)
            fallback = cache->findFrame (d, frameRate);

        if (fallback != nullptr
            && ! (motionState == still && frameRate > 0.0 && std::abs (fallback->time - d) > 1000.0 / frameRate))
        {
            shown = fallback;
            haveChoice = true;
        }
    }

    // A Still picture whose nearest frame is far away stays as it is.
    if (haveChoice && shown != nullptr && motionState == still && frameRate > 0.0
        && std::abs (shown->time - d) > 1000.0 / frameRate)
        haveChoice = false;

    if (! haveChoice)
    {
        cache->unlockAll();
        if (motionState != lastNotifiedState)
        {
            lastNotifiedState = motionState;
            wakePool();
        }
        return false;
    }

    bool changed = false;

    if (shown == nullptr)
    {
        driver->upload (nullptr, 0);
        changed = lastShownTime != -1.0;
        lastShownTime = -1.0;
    }
    else if (shown->time != lastShownTime || force)
    {
        driver->upload (shown->block, (std::size_t) shown->bytes);
        lastShownTime = shown->time;
        changed = true;
    }

    cache->unlockAll();
    lastMediaTime = d;
    lastNotifiedState = motionState;
    return changed;
}

bool SourceVideoClientThreaded::handleEvent (const juce::String& name, double a1, double a2, double a3, double)
{
    if (name == "cuePositionChanged")
    {
        if (a1 != -1.0 && pool != nullptr && duration > 0.0)
            pool->prepareCue (std::fmod (a1, duration));
        return true;
    }

    if (name == "locatorPositionChanged")
    {
        const auto index = (int) a1;
        if ((a2 == -1.0 && a3 == -1.0) || index > 3)
            return true;
        if (pool != nullptr && a2 != -1.0 && duration > 0.0)
            pool->prepareLocator (index, std::fmod (a2, duration));
        return true;
    }

    if (name == "loopStarted" || name == "loopStopped")
        return true;

    if (name == "loopChanged")
    {
        if ((a2 == -1.0 && a3 == -1.0) || pool == nullptr || a2 == -1.0 || a1 != 1.0 || duration <= 0.0)
            return true;

        const auto D = duration;
        auto start = a2, end = a3;
        if (std::fmod (a3, D) <= std::fmod (a2, D))
            std::swap (start, end);

        pool->setLoopStart (std::fmod (start, D), (int) (start / D));
        pool->setLoopEnd (std::fmod (end, D), (int) (end / D));
        pool->setLoopActive (true);
        return true;
    }

    if (name == "partialTrack")
    {
        partialStart = a1;
        partialLength = a2;
        return false;
    }

    return false;
}

} // namespace video
