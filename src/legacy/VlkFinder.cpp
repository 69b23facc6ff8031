#include "legacy/VlkFinder.h"

#include "core/ProcessSingleton.h"
#include "core/StandInLog.h"
#include "settings/SettingsManager.h"
#include "tracks/FileUrls.h"

#include <sys/stat.h>

namespace obsolete
{

namespace
{
core::ProcessSingleton<VlkFinder> instance;
} // namespace

VlkFinder* VlkFinder::getInstance()
{
    return instance.get ([] { return new VlkFinder(); });
}

void VlkFinder::deleteInstance()
{
    instance.destroy();
}

VlkFinder::VlkFinder() = default;

VlkFinder::~VlkFinder()
{
    if (followed != nullptr)
        followed->removeListener (this);

    const std::lock_guard<std::mutex> held (lock);
    folders.clear();
}

void VlkFinder::addDefaultDirectory (const juce::File& defaultFolder)
{
    // The start-up order test follows this call.
    core::logStandInCall ("obsolete::VlkFinder::addDefaultDirectory");
    addDirectory (defaultFolder);
}

void VlkFinder::addDirectory (const juce::File& folder)
{
    if (folder == juce::File())
        return;

    // Folders compare ignoring case, as the settings of the older programs wrote them; only two
    // folders that both exist apart on a case-sensitive disk are both kept.
    const juce::File canonical (folder.getLinkedTarget().getFullPathName());
    const std::lock_guard<std::mutex> held (lock);

    const auto sameOnDisk = [] (const juce::File& a, const juce::File& b)
    {
        struct stat first {}, second {};
        if (stat (a.getFullPathName().toRawUTF8(), &first) != 0 || stat (b.getFullPathName().toRawUTF8(), &second) != 0)
            return true;
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    };
    for (const auto& listed : folders)
        if (listed.getFullPathName().equalsIgnoreCase (canonical.getFullPathName())
            && (listed.getFullPathName() == canonical.getFullPathName() || sameOnDisk (listed, canonical)))
            return;

    folders.add (canonical);
}

void VlkFinder::followSettings (settings::SettingsManager* store)
{
    if (followed == store)
        return;

    if (followed != nullptr)
        followed->removeListener (this);

    followed = store;

    if (store != nullptr)
        store->addListener (this);
}

void VlkFinder::settingChanged (settings::SettingsManager* manager, int key)
{
    if (key != peakFilesDirectorySetting || manager == nullptr || ! manager->hasProperty (key))
        return;

    const auto path = manager->getProperty (key).getString();

    if (juce::File::isAbsolutePath (path))
        addDirectory (juce::File (path));
}

juce::File VlkFinder::findPeakFile (const juce::String& trackPath) const
{
    const auto name = tracks::fileNameOfLibraryPath (trackPath);

    if (name.isEmpty())
        return {};

    const std::lock_guard<std::mutex> held (lock);

    for (const auto& folder : folders)
        if (const auto candidate = folder.getChildFile (name + ".vlk"); candidate.existsAsFile())
            return candidate;

    return {};
}

juce::Array<juce::File> VlkFinder::getDirectories() const
{
    const std::lock_guard<std::mutex> held (lock);
    return folders;
}

} // namespace obsolete
