// zindo-hid: the capture tool for HID players. `dump` lists the hidraw devices of a vendor
// (and product), prints each one's report descriptor, opens them and logs their input reports
// in the HID script form, with the time between reports as wait lines, so that a first run on
// real hardware yields regression fixtures for the tests.
//
//   zindo-hid dump [--vid 08e4] [--pid PPPP] [--seconds S]
//
// Ends after S seconds (default: on Ctrl-C). Not installed.

#include "hid_control/HidBackend.h"
#include "hid_control/HidScript.h"
#include "hid_control/ReportDescriptor.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <csignal>
#include <iostream>

namespace
{
constexpr const char* usage = "usage: zindo-hid dump [--vid VVVV] [--pid PPPP] [--seconds S]";

std::atomic<bool> interrupted { false };

bool hexId (const char* text, int& id)
{
    const juce::String s (text);
    if (s.isEmpty() || s.length() > 4 || ! s.containsOnly ("0123456789abcdefABCDEF"))
        return false;
    id = s.getHexValue32();
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || juce::String (argv[1]) != "dump")
    {
        std::cerr << usage << "\n";
        return 2;
    }

    int vendor = 0x08e4, product = -1;
    double seconds = -1;

    for (int i = 2; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        const bool hasValue = i + 1 < argc;

        if (option == "--vid" && hasValue && hexId (argv[i + 1], vendor))
            ++i;
        else if (option == "--pid" && hasValue && hexId (argv[i + 1], product))
            ++i;
        else if (option == "--seconds" && hasValue && juce::String (argv[i + 1]).containsOnly ("0123456789.")
                 && (seconds = juce::String (argv[i + 1]).getDoubleValue()) > 0)
            ++i;
        else
        {
            std::cerr << usage << "\n";
            return 2;
        }
    }

    std::signal (SIGINT, [] (int) { interrupted = true; });
    auto backend = hid_control::createHidapiBackend();

    struct Opened
    {
        juce::String path;
        hid_control::HidBackend::Handle handle;
    };
    std::vector<Opened> opened;

    for (const auto& info : backend->enumerate())
    {
        if (info.vendorId != vendor || (product >= 0 && info.productId != product))
            continue;

        const auto descriptor = hid_control::readHidrawReportDescriptor (info.path);
        const auto summary = hid_control::parseReportDescriptor (descriptor.data(), descriptor.size());
        std::cout << "# " << info.path << " version " << juce::String::toHexString (info.versionNumber).paddedLeft ('0', 4) << "\n"
                  << "# descriptor " << hid_control::HidScript::toHex (descriptor.data(), descriptor.size()) << "\n"
                  << "plug " << info.path << " " << juce::String::toHexString (info.vendorId).paddedLeft ('0', 4) << ":"
                  << juce::String::toHexString (info.productId).paddedLeft ('0', 4) << " in=" << summary.inputReportLength
                  << " out=" << summary.outputReportLength << "\n";

        if (auto* handle = backend->open (info.path))
            opened.push_back ({ info.path, handle });
        else
            std::cout << "# cannot open " << info.path << "\n";
    }

    if (opened.empty())
    {
        std::cerr << "zindo-hid: no device of vendor " << juce::String::toHexString (vendor) << " could be opened\n";
        return 1;
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto last = start;
    std::vector<std::uint8_t> buffer (16384);

    while (! interrupted && ! opened.empty() && (seconds < 0 || juce::Time::getMillisecondCounterHiRes() - start < seconds * 1000))
    {
        for (auto it = opened.begin(); it != opened.end();)
        {
            const int n = backend->read (it->handle, buffer.data(), static_cast<int> (buffer.size()), 5);

            if (n < 0)
            {
                std::cout << "unplug " << it->path << "\n";
                backend->close (it->handle);
                it = opened.erase (it);
                continue;
            }

            if (n > 0)
            {
                const auto now = juce::Time::getMillisecondCounterHiRes();
                if (const auto gap = juce::roundToInt (now - last); gap > 0)
                    std::cout << "wait " << gap << "\n";
                last = now;
                std::cout << "in " << it->path << " " << hid_control::HidScript::toHex (buffer.data(), static_cast<size_t> (n)) << "\n";
            }

            ++it;
        }
    }

    for (auto& o : opened)
        backend->close (o.handle);

    std::cout.flush();
    return 0;
}
