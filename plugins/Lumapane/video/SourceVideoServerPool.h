#pragma once

#include "video/SourceVideoServer.h"

#include <array>
#include <atomic>
#include <memory>

namespace video
{

class SourceVideoClientThreaded;

/** The decoders of one threaded video client and the thread "ServerPool" that keeps the
    client's frame lists filled ahead of the deck. Slots 0 and 1 are the playback pair (`current`
    decodes into the frame list of the same index, `other` stands by), slot 2 waits at the cue
    point, slots 3 to 6 at the four hot cues, slot 8 at the loop start, so that a jump to one of
    them exchanges servers instead of seeking. With one block cache only slots 0 and 8 exist.

    The thread sleeps until the client wakes it and then makes one pass. Every list query runs
    under the read side of the client's lock; the thread never takes the cache's `lockAll`.
    Lock order: client lock, server decode lock, list lock. Not copyable. */
class SourceVideoServerPool : private juce::Thread
{
public:
    static constexpr int serverCount = 9;
    static constexpr int cueSlot = 2;
    static constexpr int firstLocatorSlot = 3;
    static constexpr int loopSlot = 8;

    SourceVideoServerPool (SourceVideoClientThreaded& client, int outputFormat, int flag);
    ~SourceVideoServerPool() override;

    /** Opens the file on every server, the current one directly; its success is the answer. */
    bool open (const juce::String& path, int parameter);
    void closeAll();

    void prepareCue (double ms);
    void prepareLocator (int index, double ms);
    void setLoopStart (double ms, int wraps);
    void setLoopEnd (double ms, int wraps) noexcept { loopEnd = ms; loopEndWraps = wraps; }
    void setLoopActive (bool active) noexcept { loopActive = active; }

    SourceVideoServer* getServer (int slot) const noexcept;
    SourceVideoServer* getCurrentServer() const noexcept { return getServer (current); }
    int getCurrent() const noexcept { return current; }
    int getOther() const noexcept { return other; }
    int countServers() const noexcept;
    bool isTwoServerMode() const noexcept { return twoServerMode; }
    bool isLoopRefilling() const noexcept { return loopRefilling; }

    /** Starts the thread (or wakes it when it runs). */
    void startPool() { if (isThreadRunning()) notify(); else startThread (juce::Thread::Priority::normal); }
    /** Asks the thread to end and waits until it has (its servers' threads ended first). */
    void stopPool();
    bool isPoolRunning() const { return isThreadRunning(); }
    void wake() { notify(); }

    /** One pass of the thread's work, run by the thread itself (or a test with the thread
        stopped). */
    void runPass();

    /** The slot of a cue, locator or loop server positioned at most 1000 ms before x; -1 none. */
    int findPreparedServer (double x) const;
    /** Moves the current server to x (absolute, start offset included): by exchanging it with a
        prepared one, by decoding on when it is at most 500 ms behind, else by a seek. */
    double seekCurrent (double x, bool seekBack);

    static double getSeekBackMargin() noexcept { return seekBackMargin; }
    static double getLookAheadMargin() noexcept { return lookAheadMargin; }
    double getFrameSpan() const noexcept { return frameSpan; }

private:
    struct ReverseFiller
    {
        double target = 0.0;
        double window = 0.0;
        int list = 0;
        int wraps = 0;
    };

    void run() override;
    bool jumpToPreparedServer (double d, double& position);
    bool shouldSwitchLists (double x);
    void readBounds (int list, double& start, double& end);
    void swapLists();
    void runFiller();
    double loopLength() const;

    std::array<std::unique_ptr<SourceVideoServer>, serverCount> servers;
    SourceVideoClientThreaded& client;
    std::atomic<int> current { 0 };
    std::atomic<int> other { 1 };
    double frameSpan = 0.0;
    double frameDuration = 0.0;
    std::unique_ptr<ReverseFiller> filler;
    std::atomic<bool> loopActive { false };
    std::atomic<double> loopStart { 0.0 };
    std::atomic<int> loopStartWraps { 0 };
    std::atomic<double> loopEnd { 0.0 };
    std::atomic<int> loopEndWraps { 0 };
    bool twoServerMode = false;
    std::atomic<bool> loopRefilling { false };
    bool loopSent = false;

    // Shared by every pool of the process; any pool that starts a file computes them again.
    static inline std::atomic<double> seekBackMargin { 80.0 };
    static inline std::atomic<double> lookAheadMargin { 80.0 };

    JUCE_DECLARE_NON_COPYABLE (SourceVideoServerPool)
};

} // namespace video
