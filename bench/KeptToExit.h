#pragma once

#include <cstdlib>

namespace bench_support
{

/** The process's one fixture of the type (anything with a `folder`), made on first use by
    `make`. Kept to the end of the process (JUCE's shutdown objects outlive the benchmarks'
    statics); its folder is deleted at exit. */
template <typename Fixture, typename Make>
Fixture& keptToExit (Make&& make)
{
    static Fixture* instance = [&]
    {
        Fixture* made = make();
        std::atexit ([] { instance->folder.deleteRecursively(); });
        return made;
    }();
    return *instance;
}

template <typename Fixture>
Fixture& keptToExit()
{
    return keptToExit<Fixture> ([] { return new Fixture(); });
}

} // namespace bench_support
