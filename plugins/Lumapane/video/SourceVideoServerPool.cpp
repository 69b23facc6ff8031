#include "video/SourceVideoServerPool.h"

#include "video/SourceVideoClientImageCache.h"
#include "video/SourceVideoClientThreaded.h"
#include "video/SourceVideoServerBxVideo.h"
#include "video/ThreadStop.h"

#include <algorithm>
#include <cmath>
#include <shared_mutex>

namespace video
{

SourceVideoServerPool::SourceVideoServerPool (SourceVideoClientThreaded& owner, int outputFormat, int flag)
    : juce::Thread ("ServerPool"), client (owner)
{
    twoServerMode = ! owner.hasSecondBlockCache();

    for (int slot = 0; slot < serverCount; ++slot)
        if (! twoServerMode || slot == 0 || slot == loopSlot)
            servers[(size_t) slot] = std::make_unique<SourceVideoServerBxVideo> (outputFormat, flag);
}

SourceVideoServerPool::~SourceVideoServerPool()
{
    stopPool();
    for (auto& s : servers)
        s.reset();
}

void SourceVideoServerPool::stopPool()
{
    stopAndJoin (*this);
}

SourceVideoServer* SourceVideoServerPool::getServer (int slot) const noexcept
{
    return slot >= 0 && slot < serverCount ? servers[(size_t) slot].get() : nullptr;
}

int SourceVideoServerPool::countServers() const noexcept
{
    return (int) std::count_if (servers.begin(), servers.end(), [] (auto& s) { return s != nullptr; });
}

bool SourceVideoServerPool::open (const juce::String& path, int parameter)
{
    bool opened = false;

    for (int slot = 0; slot < serverCount; ++slot)
    {
        auto* server = getServer (slot);

        if (server == nullptr)
            continue;

        if (slot == current)
        {
            opened = server->open (path, parameter);
            if (! opened)
                break;
            server->start();
        }
        else
        {
            server->openAsync (path, parameter);
        }

        juce::Thread::sleep (1);
    }

    return opened;
}

void SourceVideoServerPool::closeAll()
{
    for (auto& s : servers)
        if (s != nullptr)
        {
            s->stopServerThread();
            s->close();
        }

    frameSpan = 0.0;
    frameDuration = 0.0;
}

void SourceVideoServerPool::prepareCue (double ms)
{
    if (auto* s = getServer (cueSlot))
        s->requestSeek (std::max (ms, 0.0), 0);
}

void SourceVideoServerPool::prepareLocator (int index, double ms)
{
    if (index < 0 || index > 3)
        return;

    if (auto* s = getServer (firstLocatorSlot + index))
        s->requestSeek (std::max (ms, 0.0), 0);
}

void SourceVideoServerPool::setLoopStart (double ms, int wraps)
{
    if (auto* s = getServer (loopSlot))
        if (std::abs (s->getPosition() - (s->getStartOffset() + std::max (ms, 0.0))) > 1.0)
            s->requestSeek (std::max (ms, 0.0), 0);

    loopStart = std::max (ms, 0.0);
    loopStartWraps = wraps;
}

double SourceVideoServerPool::loopLength() const
{
    const auto d = client.getDuration();
    return (loopEndWraps * d + loopEnd) - (loopStartWraps * d + loopStart);
}

//==============================================================================
int SourceVideoServerPool::findPreparedServer (double x) const
{
    for (auto slot : { cueSlot, 3, 4, 5, 6, loopSlot })
    {
        if (auto* s = getServer (slot))
        {
            const auto p = s->getPosition();
            if (p != -1.0 && p <= x && x <= p + 1000.0)
                return slot;
        }
    }

    return -1;
}

bool SourceVideoServerPool::jumpToPreparedServer (double d, double& position)
{
    if (client.isReversePlayback())
        return false;

    auto* s = getCurrentServer();
    const auto x = d + s->getStartOffset();
    const auto p = s->getPosition();

    if (p != -1.0 && p <= x && x <= p + 1000.0)
        return false;

    const auto found = findPreparedServer (x);

    if (found < 0)
        return false;

    std::swap (servers[(size_t) found], servers[(size_t) current.load()]);
    auto* now = getCurrentServer();
    // The old current server takes over the prepared server's task.
    servers[(size_t) found]->requestSeek (now->getPosition() - now->getStartOffset(), 0);
    position = now->getPosition();
    return true;
}

double SourceVideoServerPool::seekCurrent (double x, bool seekBack)
{
    auto* s = getCurrentServer();
    const auto off = s->getStartOffset();

    if (! client.isReversePlayback())
    {
        double position = 0.0;
        if (jumpToPreparedServer (std::max (x - off, 0.0), position))
        {
            const std::shared_lock<std::shared_mutex> rl (client.getLock());
            return getCurrentServer()->getPosition();
        }
    }

    s = getCurrentServer();
    const auto p = s->getPosition();

    if (x >= p && x - p <= 500.0)
        return p;

    if (seekBack)
        x = std::max (x - seekBackMargin.load(), off);

    s->seekAndDecodeTo (x - off, 0, this);
    return x - off;
}

void SourceVideoServerPool::readBounds (int list, double& start, double& end)
{
    start = 0.0;
    end = 0.0;
    const std::shared_lock<std::shared_mutex> rl (client.getLock());
    if (auto* cache = client.getCache())
        cache->bounds (list, client.getFrameRate(), start, end);
}

void SourceVideoServerPool::swapLists()
{
    const auto c = current.load();
    current = other.load();
    other = c;
}

bool SourceVideoServerPool::shouldSwitchLists (double x)
{
    double cs, ce, os, oe;
    readBounds (current, cs, ce);
    readBounds (other, os, oe);

    const auto otherHasFrames = oe > os;

    if (otherHasFrames && os > cs)
    {
        const auto length = loopLength();
        if (os < x && x <= oe)
            x -= length;
        os -= length;
        oe -= length;
    }

    const auto margin = lookAheadMargin.load();
    return ce > cs && otherHasFrames && x < cs && oe - os > margin && x < oe - margin;
}

//==============================================================================
void SourceVideoServerPool::run()
{
    while (! threadShouldExit())
    {
        runPass();
        wait (-1);
    }

    for (auto& s : servers)
        if (s != nullptr && s->isServerThreadRunning())
            s->stopServerThread();
}

void SourceVideoServerPool::runPass()
{
    auto* cache = client.getCache();
    auto* S = getCurrentServer();

    if (cache == nullptr || S == nullptr || S->getFrameBytes() <= 0)
        return;

    const auto rate = S->getFrameRate();
    const auto duration = client.getDuration();

    // 1. The span of one list and the margins that follow from it.
    if (frameSpan == 0.0)
    {
        frameSpan = ((double) cache->getListBudget (0) / S->getFrameBytes() - 1.0) * 1000.0 / rate;
        frameDuration = 1000.0 / rate;
        seekBackMargin = std::min (frameSpan / 10.0, 80.0);
        auto lookAhead = std::min (frameSpan / 10.0, 80.0);
        if (cache->getListBudget (1) == 0)
            lookAhead = std::max (lookAhead, std::min (frameSpan, 80.0));
        lookAheadMargin = lookAhead;
    }

    const auto lookAhead = lookAheadMargin.load();

    // 2.
    auto off = S->getStartOffset();
    auto target = client.getPosition() + off;

    if (target < off)
        return;

    // 3.
    if (shouldSwitchLists (target) && cache->getListBudget (other) > 0)
    {
        cache->clear (current);
        swapLists();
    }

    S = getCurrentServer();

    // 4., 5.
    auto decodePosition = S->getPosition();
    double c0, c1, o0, o1;
    readBounds (current, c0, c1);
    readBounds (other, o0, o1);
    juce::Thread::yield();

    // 6.
    const double F = filler != nullptr ? filler->wraps * duration : 0.0;
    const auto length = loopLength();
    const double W = client.getWrapCount() * duration;
    const auto T = W + target;
    auto T2 = T;
    const auto loopEndAbs = loopEndWraps * duration + loopEnd + off;

    // 7.
    const auto inLoop = loopActive && loopStartWraps * duration + loopStart + off <= T && T <= loopEndAbs;

    // 8. Where the cached run starts.
    auto A = c0;
    if (o0 + F < W + c0 && W + c0 <= o1 + F)
        A = o0 + F;
    else if (inLoop && W + o0 < loopEndAbs && loopEndAbs <= W + o1)
    {
        A = o0 + F - length;
        if (o0 + F < T && T <= o1 + F)
        {
            T2 = T - length;
            if (cache->getListBudget (other) > 0)
            {
                cache->clear (current);
                swapLists();
                S = getCurrentServer();
            }
        }
    }

    // 9. Whether the decoder must move.
    const auto reverse = client.isReversePlayback();
    const auto skipDecode = reverse && inLoop;

    if (! skipDecode)
    {
        bool seekNow = false;

        if (T2 <= W + c1 - lookAhead && (A <= T2 || A - T2 <= frameDuration))
            seekNow = false;
        else if (W + decodePosition <= T2 && T2 < W + decodePosition + 100.0)
            seekNow = false;
        else if ((A >= T2 || c1 < decodePosition || target >= c1 + 100.0) && ! loopRefilling)
            seekNow = true;

        if (seekNow)
        {
            decodePosition = seekCurrent (off + client.getPosition(), true);
            S = getCurrentServer();
            cache->clear (current);
            cache->clear (other);
            if (filler != nullptr)
                filler->target = 0.0;
            c0 = decodePosition - frameDuration;
        }
    }

    // 10.
    auto ahead = std::max (0.0, std::min (frameSpan - frameDuration, 3.0 * lookAhead));
    auto limit = target + ahead;
    if (loopRefilling)
        decodePosition += length;
    auto framesAhead = (int) (ahead / frameDuration);
    bool decoded = false;
    bool burst = false;

    // 11. Decoding ahead of the deck.
    while (! skipDecode && ! threadShouldExit())
    {
        if (decodePosition > limit)
            break;

        if (decodePosition < target - 500.0)
        {
            seekCurrent (target, false);
            S = getCurrentServer();
            cache->clear (current);
            burst = true;
        }

        double result;
        {
            const std::shared_lock<std::shared_mutex> rl (client.getLock());
            const auto n = burst ? std::min (framesAhead, (int) rate / 2) : 1;
            result = S->decodeFrames (cache, 0, std::max (n, 1), false, current);
        }
        decoded = true;

        if (result < 0.0)
        {
            readBounds (current, c0, c1);
            break;
        }

        decodePosition = S->getPosition();
        if (loopRefilling && duration > 0.0)
            decodePosition = std::fmod (decodePosition + length, duration);

        readBounds (current, c0, c1);

        const auto t = S->getStartOffset() + client.getPosition();
        if (t < S->getStartOffset() || t > target + 1000.0 || t < target)
            break;

        target = t;
        ahead = std::min (frameSpan - frameDuration, 3.0 * lookAhead);
        limit = target + ahead;
        framesAhead = (int) (ahead / frameDuration);
        burst = false;
    }

    // 12.
    readBounds (current, c0, c1);

    // 13. Two servers: a loop is played by sending the one decoder back to the loop start.
    if (twoServerMode)
    {
        if (c1 <= c0 || (loopEnd <= 0.0 && loopEndWraps < 1) || W + limit <= loopEndAbs)
        {
            if (loopRefilling)
            {
                const std::shared_lock<std::shared_mutex> rl (client.getLock());
                cache->promoteWrapped (current);
            }
            loopRefilling = false;
            loopSent = false;
        }
        else if (loopEndAbs + frameDuration <= W + decodePosition || loopRefilling)
        {
            if (! loopSent)
            {
                loopRefilling = true;
                loopSent = true;
                seekCurrent (S->getStartOffset() + loopStart, true);
            }
        }
        else
        {
            loopRefilling = false;
            loopSent = false;
        }
    }

    // 14.
    if (cache->getListBudget (1) > 0 && decoded && ! reverse)
    {
        cache->clear (other);
        if (filler != nullptr)
            filler->target = 0.0;
    }

    // 15. Reverse playback: the other list fills with the frames before the current one.
    if (reverse && cache->getListBudget (1) > 0)
    {
        readBounds (other, o0, o1);
        bool fill;

        if (inLoop && W + c0 <= loopStart + off && o0 + F < loopEndAbs && loopEndAbs <= o1 + F)
            fill = false;
        else
            fill = o1 <= o0 || o1 + F < W + c0 || o0 + F >= W + c0;

        if (fill)
        {
            if (filler == nullptr)
                filler = std::make_unique<ReverseFiller>();

            if (inLoop && loopStart + off >= c0)
            {
                filler->target = off + loopEnd;
                filler->window = juce::jlimit (80.0, std::max (80.0, std::min (frameSpan, 3000.0)), c1 - (loopStart + off));
                filler->wraps = loopEndWraps;
            }
            else
            {
                filler->window = std::min (filler->window == 0.0 ? frameSpan : std::min (2.0 * filler->window, frameSpan), 3000.0);
                filler->target = c0;
                filler->wraps = client.getWrapCount();
            }

            filler->list = other;
            runFiller();
        }
    }
}

void SourceVideoServerPool::runFiller()
{
    auto* O = getServer (other);
    auto* cache = client.getCache();

    if (O == nullptr || cache == nullptr)
        return;

    O->seekAndDecodeTo (filler->target - filler->window - O->getStartOffset(), 0, this);

    if (O->decodeFrames (nullptr, 0, 1, false, filler->list) < 0.0)
        return;

    while (! threadShouldExit() && O->getPosition() <= filler->target)
    {
        double result;
        {
            const std::shared_lock<std::shared_mutex> rl (client.getLock());
            result = O->decodeFrames (cache, 0, 1, false, filler->list);
        }

        if (result < 0.0 || O->getPosition() >= O->getStartOffset() + O->getDuration())
            return;
    }
}

} // namespace video
