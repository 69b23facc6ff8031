#include "velqa/core/audio/ObjectHandover.h"
#include "velqa/core/audio/TripleBuffer.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace
{

TEST (TripleBuffer, ReaderNeverSeesATornValue)
{
    // Every value written has all entries equal; a torn read would mix two writes.
    using Map = std::array<int, 32>;
    velqa::TripleBuffer<Map> buffer (Map {});
    std::atomic<bool> done { false };

    std::thread writer ([&] {
        for (int i = 1; i <= 200000; ++i)
        {
            Map map;
            map.fill (i);
            buffer.write (map);
        }
        done = true;
    });

    int torn = 0;
    int last = 0;
    bool backwards = false;
    while (! done.load())
    {
        if (buffer.update())
        {
            const Map& map = buffer.read();
            for (int v : map)
                torn += v != map[0] ? 1 : 0;
            backwards = backwards || map[0] < last;
            last = map[0];
        }
    }
    writer.join();
    buffer.update();

    EXPECT_EQ (torn, 0);
    EXPECT_FALSE (backwards);
    EXPECT_EQ (buffer.read()[0], 200000); // the reader ends with the last value
    EXPECT_FALSE (buffer.update());
}

struct Tracked
{
    explicit Tracked (int v, std::atomic<int>& liveCount) : value (v), live (liveCount) { ++live; }
    ~Tracked() { --live; }
    int value;
    std::atomic<int>& live;
};

TEST (ObjectHandover, AdoptsTheNewestAndFreesOnThePublishingSide)
{
    std::atomic<int> live { 0 };
    {
        velqa::ObjectHandover<Tracked> handover (std::make_unique<Tracked> (0, live));
        EXPECT_FALSE (handover.adopt());
        EXPECT_EQ (handover.current()->value, 0);

        handover.publish (std::make_unique<Tracked> (1, live));
        handover.publish (std::make_unique<Tracked> (2, live)); // 1 never reached the audio side
        EXPECT_EQ (live.load(), 2);

        {
            zindo::test::ScopedAllocationCounter counter;
            EXPECT_TRUE (handover.adopt());
            EXPECT_EQ (counter.count(), 0u);
        }
        EXPECT_EQ (handover.current()->value, 2);
        EXPECT_EQ (live.load(), 2); // 0 waits to be freed by the message thread

        handover.collect();
        EXPECT_EQ (live.load(), 1);
    }
    EXPECT_EQ (live.load(), 0);
}

TEST (ObjectHandover, ObjectsInUseAreNeverFreedUnderTheAudioThread)
{
    std::atomic<int> live { 0 };
    velqa::ObjectHandover<Tracked> handover (std::make_unique<Tracked> (0, live));
    std::atomic<bool> done { false };
    std::atomic<int> corrupt { 0 };

    std::thread audio ([&] {
        int last = 0;
        while (! done.load())
        {
            handover.adopt();
            // A freed object would read garbage here (and trip the sanitisers).
            const int v = handover.current()->value;
            if (v < last)
                ++corrupt;
            last = v;
        }
    });

    for (int i = 1; i <= 20000; ++i)
        handover.publish (std::make_unique<Tracked> (i, live));
    done = true;
    audio.join();

    EXPECT_EQ (corrupt.load(), 0);
    handover.adopt();
    EXPECT_EQ (handover.current()->value, 20000);
    handover.collect();
    EXPECT_EQ (live.load(), 1);
}

} // namespace
