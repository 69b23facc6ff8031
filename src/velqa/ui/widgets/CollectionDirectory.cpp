#include "velqa/ui/widgets/CollectionDirectory.h"

namespace velqa
{

juce::File getCollectionDirectory()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile (collectionFolderName);
    folder.createDirectory();
    return folder;
}

} // namespace velqa
