#include "FakePluginLog.h"

#include <map>
#include <mutex>
#include <utility>

namespace fakeplugin
{
namespace
{
std::mutex lock;
std::vector<std::string> lines;
std::map<std::string, int> answers;
} // namespace

void log (const std::string& line)
{
    std::lock_guard<std::mutex> hold (lock);
    lines.push_back (line);
}

std::vector<std::string> takeLog()
{
    std::lock_guard<std::mutex> hold (lock);
    return std::exchange (lines, {});
}

void clearLog()
{
    std::lock_guard<std::mutex> hold (lock);
    lines.clear();
    answers.clear();
}

void setAnswer (const std::string& question, int value)
{
    std::lock_guard<std::mutex> hold (lock);
    answers[question] = value;
}

int answerOf (const std::string& question)
{
    std::lock_guard<std::mutex> hold (lock);
    const auto found = answers.find (question);
    return found != answers.end() ? found->second : 0;
}
} // namespace fakeplugin
