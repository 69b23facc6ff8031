#include "core/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core
{
namespace
{
/** Makes the folder (mode 0700) unless it exists, then checks that it is a real folder of the
    user's own, and tightens its mode when others may enter it. */
bool makeOwnFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName().toRawUTF8();

    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return false;

    struct stat info {};

    if (::lstat (path, &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
        return false;

    if ((info.st_mode & 077) != 0 && ::chmod (path, 0700) != 0)
        return false;

    return true;
}
} // namespace

juce::File getPrivateTemporaryFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const auto base = runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime)
                          ? juce::File (runtime)
                          : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Zindo");
    base.createDirectory();

    const auto folder = base.getChildFile ("zindo");
    return makeOwnFolder (folder) ? folder : juce::File();
}

juce::File getPrivateTemporaryFolder (const juce::String& childName)
{
    const auto parent = getPrivateTemporaryFolder();

    if (parent == juce::File() || childName.isEmpty() || childName.containsAnyOf ("/\\") || childName == "..")
        return {};

    const auto folder = parent.getChildFile (childName);
    return makeOwnFolder (folder) ? folder : juce::File();
}

} // namespace core
