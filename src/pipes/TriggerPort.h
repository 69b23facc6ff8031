#pragma once

#include "pipes/ConnectionPortBase.h"

namespace pipes
{

/** A port without a value: firing it only tells its listeners. Connecting an input to it does
    not fire the input. */
class TriggerPort : public ConnectionPortBase
{
public:
    TriggerPort() = default;

    void trigger() { notifyChanged(); }

    void copyValueFrom (ConnectionPortBase& other) override;

    /** Writes nothing and answers true. */
    bool getValueAsString (juce::String&) override;

    /** Fires when notify is set; always true. */
    bool setValueAsString (const juce::String&, bool notify) override;

    void update() override { setDirty (false); }

    bool invalidatesOnConnect() const override { return false; }
    bool carriesValue() const override { return false; }
};

} // namespace pipes
