// Control command texts ("@ctl[0x1][0x1][][0x25] .= SetNormal(.[0.5])"), as scripts and
// mapping tools hand them over: a text that reads must write back to a text that reads the same.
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
        control::ControlCommand again;

        if (! again.parse (command.toString()) || ! again.equals (command))
            std::abort();
    }

    return 0;
}
