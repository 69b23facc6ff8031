#include "vice/Explorer.h"

#include "core/DesktopLauncher.h"

#include <sys/stat.h>

namespace vice
{

bool pathExists (const juce::String& path, bool mustBeFile)
{
    if (path.isEmpty())
        return false;

    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return false;

    return ! mustBeFile || ! S_ISDIR (info.st_mode);
}

bool revealInExplorer (const juce::String& path)
{
    if (! pathExists (path, false))
        return false;

    // File managers on Linux have no portable "open the folder with this item selected", so the
    // containing folder is opened.
    const auto item = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    return core::openWithDesktop (item.getParentDirectory().getFullPathName());
}

} // namespace vice
