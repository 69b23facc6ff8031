#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#define ZINDO_FUZZ_REPLAY(name) extern "C" int zindo_fuzz_##name (const std::uint8_t*, std::size_t);
#include "FuzzTargets.inc"
#undef ZINDO_FUZZ_REPLAY

namespace
{
struct FuzzTarget
{
    const char* name;
    int (*entry) (const std::uint8_t*, std::size_t);
};

const FuzzTarget fuzzTargets[] = {
#define ZINDO_FUZZ_REPLAY(name) { #name, zindo_fuzz_##name },
#include "FuzzTargets.inc"
#undef ZINDO_FUZZ_REPLAY
};
} // namespace

// Every input that once crashed, hung or misread a reader stays in its target's corpus; each
// must still pass through (a hang shows as this test's timeout, and the fuzzing run's own
// -timeout catches a slow input; its sanitizers check the rest).
TEST (FuzzRegressions, EveryKeptInputPassesEachTarget)
{
    const juce::File corpus (ZINDO_FUZZ_CORPUS);

    for (const auto& target : fuzzTargets)
    {
        const auto folder = corpus.getChildFile (target.name);
        const auto inputs = folder.findChildFiles (juce::File::findFiles, false);
        EXPECT_FALSE (inputs.isEmpty()) << "no regression inputs for " << target.name;

        for (const auto& input : inputs)
        {
            SCOPED_TRACE (std::string (target.name) + "/" + input.getFileName().toStdString());
            if (std::getenv ("ZINDO_FUZZ_REPLAY_TRACE") != nullptr)
                std::fprintf (stderr, "%s/%s\n", target.name, input.getFileName().toRawUTF8());
            juce::MemoryBlock bytes;
            ASSERT_TRUE (input.loadFileAsData (bytes));

            EXPECT_EQ (target.entry (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), 0);
        }
    }
}
