// The artwork extractor list while extractors come and go: a request running in an extractor
// holds its removal, so that the remover may delete it as soon as remove returns.

#include "tracks/ArtworkExtractors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class HeldExtractor : public tracks::ArtworkExtractor
{
public:
    juce::Image extractArtwork (const juce::String&, double) override
    {
        entered.signal();
        release.wait (10000);
        ++answered;
        return juce::Image (juce::Image::RGB, 2, 2, true);
    }

    juce::WaitableEvent entered, release;
    std::atomic<int> answered { 0 };
};
} // namespace

TEST (ArtworkExtractorList, RemovingWaitsForTheRequestRunningInTheExtractorAndLaterRequestsSkipIt)
{
    auto* list = tracks::ArtworkExtractors::getInstance();
    ASSERT_NE (list, nullptr);
    HeldExtractor held;
    list->add (&held);

    juce::Image first;
    std::thread request ([&] { first = list->extract ("/video.mp4", -1); });
    ASSERT_TRUE (held.entered.wait (10000));

    std::atomic<bool> removed { false };
    std::thread remover ([&] { list->remove (&held); removed = true; });
    juce::Thread::sleep (100);
    EXPECT_FALSE (removed.load()) << "the extractor was removed while a request ran in it";

    held.release.signal();
    remover.join();
    request.join();
    EXPECT_TRUE (removed.load());
    EXPECT_TRUE (first.isValid());

    EXPECT_FALSE (list->extract ("/video.mp4", -1).isValid());
    EXPECT_EQ (held.answered.load(), 1);
}
