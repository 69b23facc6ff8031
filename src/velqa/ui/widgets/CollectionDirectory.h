#pragma once

#include <juce_core/juce_core.h>

namespace velqa
{

/** The company short name under which the program keeps its collections. */
inline constexpr const char* collectionFolderName = "Brelvox";

/** The folder of new collections: the user's Music folder (XDG's, else ~/Music) joined with the
    company short name. Created when missing; a failure to create it is ignored and the path
    returned all the same. */
juce::File getCollectionDirectory();

} // namespace velqa
