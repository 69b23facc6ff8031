// What the HID transport reads from outside: a device's report descriptor, and the recorded
// sessions (HID scripts) that captures from real players become. The first byte chooses which.
#include "FuzzTarget.h"

#include "hid_control/HidScript.h"
#include "hid_control/ReportDescriptor.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    if (size == 0)
        return 0;

    if ((data[0] & 1) == 0)
    {
        const auto summary = hid_control::parseReportDescriptor (data + 1, size - 1);

        if (summary.inputReportLength < 0 || summary.inputReportLength > 65537 || summary.outputReportLength < 0
            || summary.outputReportLength > 65537)
            std::abort();

        return 0;
    }

    const auto script = hid_control::HidScript::read (data + 1, size - 1);

    if (script.error.isNotEmpty() && ! script.error.startsWith ("line "))
        std::abort();

    for (const auto& command : script.commands)
    {
        if (command.bytes.size() > 65536 || command.waitMs < 0 || command.waitMs > 3600 * 1000 || command.kind < 0 || command.kind > 255)
            std::abort();

        zindo::fuzz::keep (command.path.length() + hid_control::HidScript::toHex (command.bytes.data(), command.bytes.size()).length());
    }

    return 0;
}
