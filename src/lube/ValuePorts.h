#pragma once

#include "lube/Value.h"
#include "lube/Values.h"
#include "pipes/ConnectionPort.h"

namespace lube
{

/** The data-flow port family that carries one lube::Value. Its text form is the value's own:
    the value's type writes the text and reads it back, so a port keeps its value's type when
    it is set from text. Message thread only. */
class ValuePort : public pipes::ConnectionPort<Value>
{
public:
    ValuePort() = default;

    /** Brings the port up to date and writes the value's exact text form; true. */
    bool getValueAsString (juce::String& text) override;

    /** Lets the value's type read the text with the shared value tokeniser. When it accepts,
        the value tells its own listeners and the answer is true; otherwise the value is left as
        it was. With notify set, the port's listeners are told either way. */
    bool setValueAsString (const juce::String& text, bool notify) override;
};

/** The data-flow port family that carries a lube::Values list. A list has no text form that
    reads back, so the port has none. */
using ValuesPort = pipes::ConnectionPort<Values>;

} // namespace lube
