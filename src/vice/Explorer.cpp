#include "vice/Explorer.h"

#include "core/DesktopLauncher.h"

#include <sys/stat.h>

namespace vice
{

namespace
{
/** file:// followed by the path with every byte outside the unreserved characters and "/"
    percent-encoded: the text holds no quote, blank or backslash whatever the file's name. */
juce::String fileUri (const juce::File& file)
{
    juce::String uri ("file://");
    const auto* bytes = file.getFullPathName().toRawUTF8();

    for (const auto* p = reinterpret_cast<const unsigned char*> (bytes); *p != 0; ++p)
    {
        const auto c = *p;

        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~' || c == '/')
            uri << static_cast<char> (c);
        else
            uri << "%" << juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2).toUpperCase();
    }

    return uri;
}
} // namespace

bool pathExists (const juce::String& path, bool mustBeFile)
{
    if (path.isEmpty())
        return false;

    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return false;

    return ! mustBeFile || ! S_ISDIR (info.st_mode);
}

bool revealInFileBrowser (const juce::File& file)
{
    if (! pathExists (file.getFullPathName(), false))
        return false;

    // GVariant text: an array of one URI (percent-encoded, so no quote can end it early), then
    // the empty start-up id.
    const juce::StringArray showItems { "gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
                                        "--object-path", "/org/freedesktop/FileManager1", "--method",
                                        "org.freedesktop.FileManager1.ShowItems", "['" + fileUri (file) + "']", "''" };

    juce::ChildProcess fileManager;

    if (fileManager.start (showItems, 0))
    {
        if (fileManager.waitForProcessToFinish (2000) && fileManager.getExitCode() == 0)
            return true;

        // A call that hangs (a session bus that never answers) is ended and reaped.
        fileManager.kill();
        fileManager.waitForProcessToFinish (500);
    }

    return core::openWithDesktop (file.getParentDirectory().getFullPathName());
}

} // namespace vice
