#pragma once

#include <juce_core/juce_core.h>

namespace video
{

/** Maker, description and caption of the graphics adapter, joined by single spaces: from the GL
    vendor and renderer strings when a GL context is current on the calling thread, else from the
    first PCI display device (class 0x03xxxx) under /sys/bus/pci/devices, its vendor id named by
    maker. An empty text when neither can be read. The texts come from drivers: they are taken
    only as strict UTF-8 and cut at 256 characters. Any thread; no lock. */
juce::String queryGraphicsAdapter();

/** The same from a given folder of PCI devices (laid out as /sys/bus/pci/devices), no GL. */
juce::String queryGraphicsAdapter (const juce::File& pciDevices);

/** The adapter text of GL strings, checked and cut as above. */
juce::String graphicsAdapterText (const char* vendor, const char* renderer);

} // namespace video
