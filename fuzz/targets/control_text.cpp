// Control values' text forms, of every control value type.
#include "FuzzTarget.h"

#include "control/ControlValue.h"
#include "core/OutsideText.h"

ZINDO_FUZZ_TARGET
{
    const auto text = core::strictUtf8Text (data, size);

    if (! text.has_value())
        return 0;

    for (std::int32_t type = 0; type < control::ControlValue::numTypes; ++type)
    {
        auto value = control::ControlValue::makeOfType (type);

        if (value.parse (*text))
            zindo::fuzz::keep (value.toString().length());
    }

    return 0;
}
