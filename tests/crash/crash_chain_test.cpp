#include "crash/CrashHandler.h"
#include "crash/Dumper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct RecordingHandler : crash::CrashHandler
{
    RecordingHandler (std::vector<int>& calls, int tag, bool answer) : calls (calls), tag (tag), answer (answer) {}

    bool handle (int kind, const crash::Fault&) override
    {
        calls.push_back (tag * 10 + kind);
        return answer;
    }

    std::vector<int>& calls;
    int tag;
    bool answer;
};

std::vector<crash::CrashHandler*> chainLinks()
{
    std::vector<crash::CrashHandler*> links;

    for (auto* link = &crash::getHandlerChain(); link != nullptr; link = link->next.load())
        links.push_back (link);

    return links;
}

TEST (CrashHandlerChain, runsFromTheDefaultHandlerToTheEndWithKindOneAndAnswersTheLastAnswer)
{
    ASSERT_EQ (chainLinks().size(), 1u);
    EXPECT_TRUE (crash::runHandlers ({}));

    std::vector<int> calls;
    RecordingHandler first (calls, 1, true), second (calls, 2, false);
    crash::appendHandler (first);
    crash::appendHandler (second);
    crash::appendHandler (first);

    EXPECT_FALSE (crash::runHandlers ({}));
    EXPECT_EQ (calls, (std::vector<int> { 11, 21 }));

    crash::removeHandler (second);
    calls.clear();
    EXPECT_TRUE (crash::runHandlers ({}));
    EXPECT_EQ (calls, (std::vector<int> { 11 }));

    crash::removeHandler (first);
    EXPECT_EQ (chainLinks().size(), 1u);
}

TEST (CrashHandlerChain, theDumperJoinsAtTheEndAndLeavesWhenDestroyed)
{
    std::vector<int> calls;
    RecordingHandler earlier (calls, 1, true);
    crash::appendHandler (earlier);

    {
        crash::Dumper dumper (juce::File::getSpecialLocation (juce::File::tempDirectory));
        auto& miniDumper = dumper.getMiniDumper();
        EXPECT_EQ (chainLinks(), (std::vector<crash::CrashHandler*> { &crash::getHandlerChain(), &earlier, &miniDumper }));
        EXPECT_EQ (crash::MiniDumper::getLive(), &miniDumper);
    }

    EXPECT_EQ (crash::MiniDumper::getLive(), nullptr);
    EXPECT_EQ (chainLinks(), (std::vector<crash::CrashHandler*> { &crash::getHandlerChain(), &earlier }));
    crash::removeHandler (earlier);
}

} // namespace
