#pragma once

#include <map>
#include <optional>
#include <string>

namespace zindo::test
{

/** Sets environment variables (locale, time zone, HOME...) for a test and puts the caller's
    values back when it goes out of scope. Calls tzset() after every change so that the C
    library's local time follows TZ at once. Not thread-safe: the environment is process-wide. */
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

    /** Sets a variable, or removes it when value is null. */
    void set (const char* name, const char* value);

private:
    std::map<std::string, std::optional<std::string>> saved;
};

} // namespace zindo::test
