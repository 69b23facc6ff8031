#pragma once

#include "core/Notifier.h"
#include "core/Segment.h"
#include "velqa/engine/media/AsynchronousAudioFormatReader.h"
#include "velqa/ui/player/TimeLine.h"
#include "velqa/ui/player/WaxelBuffer.h"

#include <cstdint>
#include <deque>
#include <utility>

namespace velqa
{

class MediaSource;

/** The unread part of a window of samples: sorted, disjoint, non-touching half-open intervals
    between the window's bounds lo and hi. A plain value. */
class FragmentSet
{
public:
    using Interval = std::pair<std::int64_t, std::int64_t>;

    /** The bounds become [lo, hi), wholly unread (nothing at all when lo = hi). */
    void reset (std::int64_t lo, std::int64_t hi);
    void resetToWindow() { reset (lo, hi); }
    /** Moves the bounds, keeping what is unread inside both windows unread and making what the
        new window adds unread. */
    void setWindow (std::int64_t newLo, std::int64_t newHi);

    /** Whether [a, b) lies wholly inside one unread interval. */
    bool containsWhole (std::int64_t a, std::int64_t b) const;
    /** The unread interval that contains p or ends at p, else the last one before p, else the
        first one. The set must not be empty. */
    Interval findBackward (std::int64_t p) const;
    /** The unread interval that contains p, else the first one after p, else the first one.
        The set must not be empty. */
    Interval findForward (std::int64_t p) const;
    /** Marks [a, b) read; it must lie inside one unread interval. */
    void markRead (std::int64_t a, std::int64_t b);

    bool isEmpty() const noexcept { return bounds.empty(); }
    std::int64_t getLo() const noexcept { return lo; }
    std::int64_t getHi() const noexcept { return hi; }
    const std::deque<std::int64_t>& getBoundaries() const noexcept { return bounds; }

private:
    void extendFront (std::int64_t newLo);
    void extendBack (std::int64_t newHi);
    void shrinkFront (std::int64_t newLo);
    void shrinkBack (std::int64_t newHi);

    std::deque<std::int64_t> bounds;
    std::int64_t lo = 0, hi = 0;
};

class WaxelReader;

/** Hears that waxels of a time range (start and length in ms) were read; a range of length 0
    says something changed without a particular range. Message thread. */
class WaxelReaderListener
{
public:
    virtual ~WaxelReaderListener() = default;
    virtual void waxelsChanged (WaxelReader* reader, core::Segment rangeMs) = 0;
};

/** Keeps the waxels of the part of a track a scrolling waveform needs, computed from the
    decoded audio at any zoom. Its window spans three visible lengths (one before the visible
    start, the visible part, one after); it asks the track's media source for the window's
    unread samples one fragment (at most 65536 samples) at a time, from the window centre
    outwards in the reading direction, and tells its listeners which range has new waxels. A
    waxel holds a power of ten of samples (at most 65535) chosen from the scale, so zooming
    within a decade keeps what was read.

    Everything runs on the message thread, the media source's deliveries included; one request
    is in flight at a time. The source is not owned; the reader cancels its requests when the
    source changes and when it goes. Not copyable. */
class WaxelReader : public AsynchronousReadCallback,
                    public core::Notifier<WaxelReader, WaxelReaderListener>,
                    public Reversible
{
public:
    static constexpr int maxFragment = 65536;

    WaxelReader();
    ~WaxelReader() override;

    /** A new source (null: none) whose window first spans durationMs from the track's start. */
    void setSource (MediaSource* source, double durationMs);
    MediaSource* getSource() const noexcept { return media; }

    /** The visible start: the window begins one visible length before it. */
    void setStart (double visibleStartMs);
    /** The visible length: the window spans three of them. */
    void setTimeLength (double visibleLengthMs);
    /** A scale that changes the waxel size drops every waxel and reads the window again. */
    void setTimeScale (double msPerPixel);

    double getLengthMs() const noexcept;
    const WaxelBuffer& getWaxelBuffer() const noexcept { return waxels; }
    const FragmentSet& getUnread() const noexcept { return unread; }
    std::int64_t getWindowStart() const noexcept { return windowStart; }
    int getWindowLength() const noexcept { return windowLength; }
    bool isPending() const noexcept { return pending; }

    /** The waxel size of a scale at the source's rate: a power of ten of samples not above the
        samples per pixel, from 1 to 65535. */
    int computeSamplesPerWaxel (double msPerPixel) const noexcept;

    // AsynchronousReadCallback
    void blockRead (const juce::AudioBuffer<float>& buffer, int startInBuffer, int offsetInRequest, int numSamples,
                    std::int64_t requestStart, int requestLength) override;
    void readFinished (std::int64_t requestStart, int requestLength) override;

protected:
    /** Hands a request for the fragment to the source. */
    virtual void requestRead (std::int64_t start, int length);

    void reversedChanged (bool) override {}

private:
    void requestNextFragment();
    void updateUnreadWindow();
    void resetUnreadWindow();
    std::int64_t getWindowEnd() const noexcept;
    std::int64_t getTrackLength() const noexcept;
    int durationToSamples (double ms) const noexcept;
    void notifyChanged (core::Segment rangeMs);

    MediaSource* media = nullptr;
    bool pending = false;
    std::int64_t windowStart = 0;
    int windowLength = 0;
    double startTime = 0.0;
    double bufferedDuration = 0.0;
    double timeScale = 0.0;
    WaxelBuffer waxels { 1024 };
    FragmentSet unread;
    juce::AudioBuffer<float> scratch;

    JUCE_DECLARE_NON_COPYABLE (WaxelReader)
};

} // namespace velqa
