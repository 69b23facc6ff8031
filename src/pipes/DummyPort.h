#pragma once

#include "pipes/ConnectionPortBase.h"

#include <juce_events/juce_events.h>

namespace pipes
{

/** A valueless port that brings itself up to date on the message thread after every
    invalidation. As Output<DummyPort> it makes a filter without real outputs recompute on its
    own: once after construction, then once after each change of its inputs. */
class DummyPort : public ConnectionPortBase,
                  private juce::AsyncUpdater
{
public:
    DummyPort();
    ~DummyPort() override;

    void invalidate() override;

    void copyValueFrom (ConnectionPortBase&) override {}
    bool getValueAsString (juce::String&) override { return false; }
    bool setValueAsString (const juce::String&, bool) override { return false; }

    void update() override { setDirty (false); }

private:
    void handleAsyncUpdate() override;
};

} // namespace pipes
