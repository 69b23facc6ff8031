#pragma once

#include <string>
#include <vector>

// The log that the fake plug-in libraries and the tests share: one shared library of its own,
// so that every library in the process writes to the same lines.
#define FAKE_LOG_EXPORT __attribute__ ((visibility ("default")))

namespace fakeplugin
{
FAKE_LOG_EXPORT void log (const std::string& line);
FAKE_LOG_EXPORT std::vector<std::string> takeLog();
FAKE_LOG_EXPORT void clearLog();

/** Answers a test sets for the fake to give (0 when not set); clearLog forgets them too. */
FAKE_LOG_EXPORT void setAnswer (const std::string& question, int value);
FAKE_LOG_EXPORT int answerOf (const std::string& question);
} // namespace fakeplugin
