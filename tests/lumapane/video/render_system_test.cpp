#include "video/Core.h"
#include "video/GraphicsAdapter.h"
#include "video/RenderSystem.h"
#include "video/VideoDriver.h"

#include <gtest/gtest.h>

namespace
{

TEST (RenderSystem, NamesOfTheChoices)
{
    EXPECT_EQ (video::Core::renderSystemName (-1), "Automatic Rendering Subsystem");
    EXPECT_EQ (video::Core::renderSystemName (0), "OpenGL Rendering Subsystem");
    EXPECT_EQ (video::Core::renderSystemName (1), "Direct3D9 Rendering Subsystem");
    EXPECT_EQ (video::Core::renderSystemName (2), "");
    EXPECT_EQ (video::Core::renderSystemName (-2), "");
}

TEST (RenderSystem, SettingsChooseByNameAndAnUnknownNameKeepsTheChoice)
{
    video::Core core;
    EXPECT_EQ (core.getRenderSystemChoice(), -1);
    EXPECT_TRUE (core.getVSync());

    core.settingChanged ("RenderSystem", "OpenGL Rendering Subsystem");
    EXPECT_EQ (core.getRenderSystemChoice(), 0);
    core.settingChanged ("RenderSystem", "Direct3D9 Rendering Subsystem");
    EXPECT_EQ (core.getRenderSystemChoice(), 1);
    core.settingChanged ("RenderSystem", "Vulkan Rendering Subsystem");
    core.settingChanged ("RenderSystem", "");
    core.settingChanged ("RenderSystem", "opengl rendering subsystem");
    EXPECT_EQ (core.getRenderSystemChoice(), 1);
    core.settingChanged ("RenderSystem", "Automatic Rendering Subsystem");
    EXPECT_EQ (core.getRenderSystemChoice(), -1);

    core.settingChanged ("VSync", "No");
    EXPECT_FALSE (core.getVSync());
    core.settingChanged ("VSync", "yes");
    EXPECT_FALSE (core.getVSync()) << "only \"Yes\" switches it on";
    core.settingChanged ("VSync", "Yes");
    EXPECT_TRUE (core.getVSync());
}

// The automatic rule as written: "ati" inside "Corporation" counts too.
TEST (RenderSystem, TheAutomaticRuleGoesByTheMakersWords)
{
    struct Case { const char* adapter; int choice; };
    const Case cases[] = {
        { "", video::direct3D9RenderSystem },
        { "Intel Corporation Intel(R) UHD Graphics 620 Intel(R) UHD Graphics 620", video::direct3D9RenderSystem },
        { "INTEL", video::direct3D9RenderSystem },
        { "Advanced Micro Devices, Inc. [AMD/ATI] Radeon", video::direct3D9RenderSystem },
        { "amd", video::direct3D9RenderSystem },
        { "ATI Technologies Inc.", video::direct3D9RenderSystem },
        { "NVIDIA Corporation NVIDIA GeForce GTX 1080", video::direct3D9RenderSystem },
        { "NVIDIA", video::openGLRenderSystem },
        { "NVIDIA GeForce GTX 1080 GeForce GTX 1080", video::openGLRenderSystem },
        { "Mesa/X.org llvmpipe (LLVM 15.0.6, 256 bits) llvmpipe (LLVM 15.0.6, 256 bits)", video::openGLRenderSystem },
        { "Red Hat, Inc. Virtio GPU", video::openGLRenderSystem },
    };

    for (const auto& c : cases)
        EXPECT_EQ (video::automaticRenderSystemFor (c.adapter), c.choice) << '"' << c.adapter << '"';
}

class PciDevices
{
public:
    PciDevices() { folder.createDirectory(); }
    ~PciDevices() { folder.deleteRecursively(); }

    void add (const juce::String& address, const juce::String& deviceClass, const juce::String& vendor,
              const juce::String& device, const juce::String& label = {})
    {
        const auto entry = folder.getChildFile (address);
        entry.createDirectory();
        entry.getChildFile ("class").replaceWithText (deviceClass + "\n");
        entry.getChildFile ("vendor").replaceWithText (vendor + "\n");
        entry.getChildFile ("device").replaceWithText (device + "\n");
        if (label.isNotEmpty())
            entry.getChildFile ("label").replaceWithText (label);
    }

    const juce::File folder = juce::File::createTempFile ("pci");
};

TEST (GraphicsAdapter, TheFirstDisplayDeviceNamesItsMaker)
{
    {
        PciDevices pci;
        EXPECT_EQ (video::queryGraphicsAdapter (pci.folder), "") << "no display device";
        EXPECT_EQ (video::queryGraphicsAdapter (pci.folder.getChildFile ("missing")), "");

        pci.add ("0000:00:1f.3", "0x040300", "0x8086", "0xa348"); // sound
        EXPECT_EQ (video::queryGraphicsAdapter (pci.folder), "");

        pci.add ("0000:01:00.0", "0x030000", "0x10de", "0x1b80");
        pci.add ("0000:00:02.0", "0x030000", "0x8086", "0x3e92", "Onboard IGD");
        const auto text = video::queryGraphicsAdapter (pci.folder);
        EXPECT_EQ (text, "Intel Corporation Onboard IGD Onboard IGD") << "the first by bus address";
        EXPECT_EQ (video::automaticRenderSystemFor (text), video::direct3D9RenderSystem);
    }
    {
        PciDevices pci;
        pci.add ("0000:01:00.0", "0x030200", "0x10de", "0x1b80");
        const auto text = video::queryGraphicsAdapter (pci.folder);
        EXPECT_EQ (text, "NVIDIA Display controller 10de:1b80 Display controller 10de:1b80");
        EXPECT_EQ (video::automaticRenderSystemFor (text), video::openGLRenderSystem);
    }
    {
        // A label that is not UTF-8 counts as none; a long one is cut.
        PciDevices pci;
        pci.add ("0000:00:02.0", "0x030000", "0x1234", "0x1111", juce::String::repeatedString ("x", 1000));
        EXPECT_EQ (video::queryGraphicsAdapter (pci.folder),
                   "QEMU " + juce::String::repeatedString ("x", 256) + " " + juce::String::repeatedString ("x", 256));
        pci.folder.getChildFile ("0000:00:02.0/label").replaceWithData ("\xff\xfe", 2);
        EXPECT_EQ (video::queryGraphicsAdapter (pci.folder), "QEMU Display controller 1234:1111 Display controller 1234:1111");
    }
}

TEST (GraphicsAdapter, GlStringsAreCheckedAndCut)
{
    EXPECT_EQ (video::graphicsAdapterText ("Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)"),
               "Mesa/X.org llvmpipe (LLVM 15.0.6, 256 bits) llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ (video::graphicsAdapterText (nullptr, nullptr), "");
    EXPECT_EQ (video::graphicsAdapterText ("\xc3\x28", "name"), " name name") << "broken UTF-8 counts as none";
    const auto longName = std::string (400, 'n');
    EXPECT_EQ (video::graphicsAdapterText ("v", longName.c_str()).length(), 1 + 1 + 256 + 1 + 256);
}

TEST (VideoDriver, RowsGoToTheStartOfEachPaddedRow)
{
    constexpr int width = 250, height = 3, pitch = 256, bytes = 4;
    std::vector<std::uint8_t> frame ((size_t) (width * height * bytes));
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = (std::uint8_t) (i * 7 + 1);

    std::vector<std::uint8_t> texture ((size_t) (pitch * height * bytes), 0xee);
    video::VideoDriver::copyRows (texture.data(), pitch, frame.data(), width, height, bytes);
    for (int y = 0; y < height; ++y)
    {
        EXPECT_TRUE (std::equal (frame.begin() + y * width * bytes, frame.begin() + (y + 1) * width * bytes,
                                 texture.begin() + y * pitch * bytes)) << y;
        EXPECT_EQ (texture[(size_t) ((y * pitch + width) * bytes)], 0xee) << "the padding stays";
    }

    video::VideoDriver::copyRows (texture.data(), pitch, nullptr, width, height, bytes);
    for (int y = 0; y < height; ++y)
    {
        EXPECT_TRUE (std::all_of (texture.begin() + y * pitch * bytes, texture.begin() + (y * pitch + width) * bytes,
                                  [] (std::uint8_t b) { return b == 0; }));
        EXPECT_EQ (texture[(size_t) ((y * pitch + width) * bytes)], 0xee);
    }
}

} // namespace
