#include "GraphicsAdapter.h"

#include "core/OutsideText.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstring>

namespace video
{

namespace
{
constexpr int longestDriverText = 256;

juce::String driverText (const char* text)
{
    if (text == nullptr)
        return {};

    const auto checked = core::strictUtf8Text (text, std::strlen (text));
    return checked.has_value() ? checked->substring (0, longestDriverText).trim() : juce::String();
}

juce::String driverText (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || file.getSize() > 4096 || ! file.loadFileAsData (bytes))
        return {};

    const auto checked = core::strictUtf8Text (bytes.getData(), bytes.getSize());
    return checked.has_value() ? checked->trim().substring (0, longestDriverText) : juce::String();
}

juce::String makerOf (const juce::String& vendorId)
{
    struct Maker { const char* id; const char* name; };
    static const Maker makers[] = {
        { "0x8086", "Intel Corporation" },
        { "0x1002", "Advanced Micro Devices, Inc. [AMD/ATI]" },
        { "0x1022", "Advanced Micro Devices, Inc. [AMD]" },
        { "0x10de", "NVIDIA" },
        { "0x1a03", "ASPEED Technology, Inc." },
        { "0x102b", "Matrox Electronics Systems Ltd." },
        { "0x15ad", "VMware" },
        { "0x1af4", "Red Hat, Inc." },
        { "0x1234", "QEMU" },
        { "0x1b36", "Red Hat, Inc." },
        { "0x80ee", "InnoTek Systemberatung GmbH" },
        { "0x5143", "Qualcomm" },
    };

    for (const auto& maker : makers)
        if (vendorId.equalsIgnoreCase (maker.id))
            return maker.name;

    return "PCI vendor " + vendorId;
}
} // namespace

juce::String graphicsAdapterText (const char* vendor, const char* renderer)
{
    const auto maker = driverText (vendor);
    const auto name = driverText (renderer);

    if (maker.isEmpty() && name.isEmpty())
        return {};

    return maker + " " + name + " " + name;
}

juce::String queryGraphicsAdapter (const juce::File& pciDevices)
{
    auto devices = pciDevices.findChildFiles (juce::File::findDirectories, false);
    // The order of the bus addresses, so that "first" means the same on every call.
    std::sort (devices.begin(), devices.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileName() < b.getFileName();
    });

    for (const auto& device : devices)
    {
        const auto deviceClass = driverText (device.getChildFile ("class"));

        if (! deviceClass.startsWithIgnoreCase ("0x03") || deviceClass.length() != 8)
            continue;

        const auto vendorId = driverText (device.getChildFile ("vendor"));
        const auto deviceId = driverText (device.getChildFile ("device"));

        if (vendorId.isEmpty())
            continue;

        auto name = driverText (device.getChildFile ("label"));

        if (name.isEmpty())
            name = "Display controller " + vendorId.fromFirstOccurrenceOf ("0x", false, true) + ":"
                   + deviceId.fromFirstOccurrenceOf ("0x", false, true);

        return (makerOf (vendorId) + " " + name + " " + name).substring (0, 3 * longestDriverText);
    }

    return {};
}

juce::String queryGraphicsAdapter()
{
    if (::glXGetCurrentContext() != nullptr)
    {
        const auto text = graphicsAdapterText (reinterpret_cast<const char*> (::glGetString (GL_VENDOR)),
                                               reinterpret_cast<const char*> (::glGetString (GL_RENDERER)));
        if (text.isNotEmpty())
            return text;
    }

    return queryGraphicsAdapter (juce::File ("/sys/bus/pci/devices"));
}

} // namespace video
