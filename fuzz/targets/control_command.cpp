// Control command texts ("@ctl[0x1][0x1][][0x25] .= SetNormal(.[0.5])"), as scripts and
// mapping tools hand them over: what a read command writes must read back and write the same
// text again (values are written to a fixed number of digits, so the first text may differ).
#include "FuzzTarget.h"

#include "control/ControlCommand.h"
#include "core/OutsideText.h"

#include <cstdlib>

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    control::ControlCommand command;

    if (command.parse (*text))
    {
        const auto written = command.toString();
        control::ControlCommand again;

        if (! again.parse (written) || again.toString() != written)
            std::abort();
    }

    return 0;
}
