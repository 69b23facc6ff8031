#pragma once

#include <juce_core/juce_core.h>

namespace obsolete
{

/** Looks for the peak files of the maker's older programs, so that their analyses can be taken
    over. So far the search finds nothing; reading the older formats comes with the library
    import subsystem.

    Program-wide: created on first use under a lock of its own and not again after
    deleteInstance. Message thread only. Not copyable. */
class VlkFinder
{
public:
    static VlkFinder* getInstance();
    static void deleteInstance();

    ~VlkFinder();

    /** Starts the search. */
    void search();

    bool hasSearched() const noexcept { return searched; }

private:
    VlkFinder();

    bool searched = false;

    JUCE_DECLARE_NON_COPYABLE (VlkFinder)
};

} // namespace obsolete
