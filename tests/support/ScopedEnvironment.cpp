#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <ctime>

namespace zindo::test
{

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : saved)
    {
        if (value.has_value())
            setenv (name.c_str(), value->c_str(), 1);
        else
            unsetenv (name.c_str());
    }

    tzset();
}

void ScopedEnvironment::set (const char* name, const char* value)
{
    if (saved.find (name) == saved.end())
    {
        const char* old = std::getenv (name);
        saved[name] = old != nullptr ? std::optional<std::string> (old) : std::nullopt;
    }

    if (value != nullptr)
        setenv (name, value, 1);
    else
        unsetenv (name);

    tzset();
}

} // namespace zindo::test
