#include "TimecodeRun.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velqa;
using namespace velqa::signals;

// How the decoders follow the hand and the motor: lock time (the first block within 3 ms of the
// truth), mean and largest position error and mean speed error after 200 ms, pinned per
// movement with room over the figures measured when written. The CD reads speeds within 10 %
// of normal only, so slow and fast play and scratching cost it more.
TEST (TimecodeMovements, Table)
{
    struct Case
    {
        const char* name;
        Motion motion;
        double vinylLock, vinylMean, vinylMax, vinylSpeed;
        double cdLock, cdMean, cdMax, cdSpeed;
    };
    const Case cases[] = {
        { "normal", Motion::constant (1.0, 2.0), 0.1, 0.6, 2.0, 0.005, 0.1, 1.0, 3.0, 0.001 },
        { "half speed", Motion::constant (0.5, 2.0), 0.1, 0.6, 2.0, 0.005, 0.1, 6.0, 16.0, 0.41 },
        { "1.5", Motion::constant (1.5, 2.0), 0.1, 0.7, 2.0, 0.005, 0.1, 6.0, 12.0, 0.41 },
        { "start", Motion::constant (0.0, 0.0).thenRamp (0.0, 1.0, 0.5).thenConstant (1.0, 1.5), 0.25, 0.7, 3.0, 0.006, 0.2, 1.5, 16.0, 0.07 },
        { "brake", Motion::constant (1.0, 1.0).thenRamp (1.0, 0.0, 0.5).thenConstant (0.0, 0.5), 0.1, 1.2, 4.0, 0.006, 0.1, 5.0, 80.0, 0.22 },
        { "scratch 3 at 3 Hz", Motion::constant (1.0, 0.5).thenScratch (0.0, 3.0, 3.0, 1.5), 0.1, 1.5, 15.0, 0.17, 0.1, 30.0, 180.0, 1.7 },
        { "scratch 1 at 2 Hz", Motion::constant (1.0, 0.5).thenScratch (0.0, 1.0, 2.0, 1.5), 0.1, 1.1, 5.0, 0.04, 0.1, 5.0, 36.0, 0.47 },
        { "reversals", Motion::constant (1.0, 0.5).thenConstant (-1.0, 0.5).thenConstant (1.0, 0.5).thenConstant (-1.0, 0.5), 0.1, 1.8, 21.0, 0.018, 0.1, 1.2, 14.0, 0.026 },
    };

    for (const auto& c : cases)
    {
        for (const bool cd : { false, true })
        {
            TimecodeDecoder decoder (cd ? TimecodeDecoder::cdMode : TimecodeDecoder::vinylMode);
            decoder.prepare (44100.0, 256);
            std::unique_ptr<TimecodeSignal> signal;
            if (cd)
                signal = std::make_unique<CdSignal> (44100.0, c.motion, Impairments {}, 10000.0);
            else
                signal = std::make_unique<VinylSignal> (44100.0, c.motion, Impairments {}, 10000.0);
            const auto blocks = zindo::test::run (*signal, decoder, 2.0);

            double lock = -1.0, sum = 0.0, largest = 0.0, speedError = 0.0;
            int n = 0;
            for (const auto& b : blocks)
            {
                const double e = std::abs (b.position - b.truthMs);
                if (lock < 0.0 && e < 3.0)
                    lock = b.seconds;
                if (b.seconds > 0.2)
                {
                    sum += e;
                    largest = std::max (largest, e);
                    speedError += std::abs (b.speed - b.truthSpeed);
                    ++n;
                }
            }
            const std::string name = std::string (c.name) + (cd ? " (cd)" : " (vinyl)");
            RecordProperty (name, std::to_string (lock) + " " + std::to_string (sum / n) + " " + std::to_string (largest) + " "
                                      + std::to_string (speedError / n));
            ASSERT_GE (lock, 0.0) << name;
            EXPECT_LE (lock, cd ? c.cdLock : c.vinylLock) << name;
            EXPECT_LE (sum / n, cd ? c.cdMean : c.vinylMean) << name;
            EXPECT_LE (largest, cd ? c.cdMax : c.vinylMax) << name;
            EXPECT_LE (speedError / n, cd ? c.cdSpeed : c.vinylSpeed) << name;
        }
    }
}
