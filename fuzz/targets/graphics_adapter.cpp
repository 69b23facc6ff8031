// Driver texts: the GL vendor and renderer strings, and a PCI display device's files in sysfs.
// The input is split at its first two zero bytes into vendor, renderer and device label; the
// adapter text must come out bounded, whatever the bytes.
#include "FuzzTarget.h"
#include "WorkFolder.h"

#include "video/GraphicsAdapter.h"

#include <cstdlib>
#include <cstring>
#include <string>

ZINDO_FUZZ_TARGET
{
    const std::string input (reinterpret_cast<const char*> (data), size);
    const auto first = input.find ('\0');
    const auto vendor = input.substr (0, first);
    const auto rest = first == std::string::npos ? std::string() : input.substr (first + 1);
    const auto second = rest.find ('\0');
    const auto renderer = rest.substr (0, second);
    const auto label = second == std::string::npos ? std::string() : rest.substr (second + 1);

    const auto text = video::graphicsAdapterText (vendor.c_str(), renderer.c_str());
    if (text.length() > 2 + 3 * 256)
        std::abort();
    zindo::fuzz::keep (text.getNumBytesAsUTF8());

    const auto& devices = zindo::fuzz::workFolder ("graphics_adapter");
    const auto device = devices.getChildFile ("0000:00:02.0");
    device.createDirectory();
    device.getChildFile ("class").replaceWithText ("0x030000\n");
    device.getChildFile ("vendor").replaceWithData (vendor.data(), vendor.size());
    device.getChildFile ("device").replaceWithData (renderer.data(), renderer.size());
    device.getChildFile ("label").replaceWithData (label.data(), label.size());

    const auto fromFiles = video::queryGraphicsAdapter (devices);
    if (fromFiles.length() > 3 * 256 + 2)
        std::abort();
    zindo::fuzz::keep (fromFiles.getNumBytesAsUTF8());
    return 0;
}
