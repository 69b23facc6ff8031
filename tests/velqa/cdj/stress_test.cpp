#include "CdjTestRig.h"

#include <atomic>
#include <thread>

using namespace velqa::cdj2000nexus;

// A player delivering reports at about 1 kHz from its reader thread while the message thread
// interprets them and other players come and go: run under ThreadSanitizer.
TEST (CdjThreads, ReportsAtOneKilohertzWhilePlayersComeAndGo)
{
    juce::ScopedJuceInitialiser_GUI juce;
    zindo::test::CdjRig rig;
    const juce::String steady = "/dev/hidraw0", coming = "/dev/hidraw1";
    rig.plug (steady);
    rig.choose (steady);

    std::atomic<bool> running { true };
    std::atomic<int> pushed { 0 };
    std::thread player ([&] {
        InputReport r {};
        std::uint16_t jog = 0;
        while (running)
        {
            applyInputField (r, "jog", jog += 3);
            applyInputField (r, "B31", 1);
            rig.fake.pushInput (steady, std::vector<std::uint8_t> (r.begin(), r.end()));
            ++pushed;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    std::thread other ([&] {
        InputReport r {};
        while (running)
        {
            rig.fake.pushInput (coming, std::vector<std::uint8_t> (r.begin(), r.end()));
            r[1] ^= 0x80;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    for (int round = 0; round < 10; ++round)
    {
        rig.plug (coming);
        zindo::test::runMessageLoopFor (20);
        rig.fake.unplug (coming);
        hid_control::HIDListenerRegistry::getInstance().scanDevices();
        zindo::test::runMessageLoopFor (20);
    }

    EXPECT_TRUE (zindo::test::runMessageLoopUntil ([&] { return pushed.load() > 200; }, 20000));
    running = false;
    player.join();
    other.join();
    rig.settle();

    EXPECT_GT (rig.calls[steady].size(), 2) << "the jog reached the mapping";
    EXPECT_EQ (rig.listener->getNumDevices(), 1);
}
