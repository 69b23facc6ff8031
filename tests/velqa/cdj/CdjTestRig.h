#pragma once

#include "hid_control/FakeHidBackend.h"
#include "hid_control/HIDListenerRegistry.h"
#include "hid_control/HidScript.h"
#include "support/MessageLoop.h"
#include "velqa/ui/external_control/CDJ2000NexusHIDHard.h"
#include "velqa/ui/external_control/CDJ2000_Device.h"
#include "velqa/ui/external_control/CDJ900Nexus_Device.h"
#include "velqa/ui/external_control/CDJ900_Device.h"
#include "velqa/ui/external_control/CDJ850_Device.h"
#include "velqa/ui/external_control/CDJ400_Device.h"
#include "velqa/ui/external_control/CDJ350_Device.h"
#include "velqa/ui/external_control/CDJ2000NexusInitStateMachine.h"
#include "velqa/ui/settings/CdjDeckSlots.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <map>

namespace zindo::test
{

/** Stands in for the control mapping: notes every call, and takes and gives back its deck slot
    as the real one does. */
class RecordingMapping final : public velqa::CDJ2000NexusMapping
{
public:
    explicit RecordingMapping (juce::StringArray& calls) : log (calls) {}

    void assignPlayer (int playerIndex) override
    {
        player = playerIndex;
        velqa::setCdjDeckSlot (player, this);
        log.add ("assign " + juce::String (playerIndex));
    }
    void pushKnobAndPitch (double knob, double pitch) override
    {
        log.add ("push knob=" + juce::String (knob, 3) + " fader=" + juce::String (pitch, 3) + " direct");
    }
    void pushCurrentState (bool reverse, double knob1, double knob2, double pitch) override
    {
        log.add ("push reverse=" + juce::String ((int) reverse) + " knobs=" + juce::String (knob1, 3) + "," + juce::String (knob2, 3)
                 + " fader=" + juce::String (pitch, 3) + " direct");
    }
    void detach() override
    {
        if (player >= 0)
            velqa::setCdjDeckSlot (player, nullptr);
        player = -1;
        log.add ("detach");
    }
    void buttonChanged (char dword, int bit, bool pressed) override
    {
        log.add (juce::String::charToString (dword) + juce::String (bit) + "=" + juce::String ((int) pressed));
    }
    void knobChanged (int knob, double value) override { log.add ("knob" + juce::String (knob) + " " + juce::String (value, 3)); }
    void rotaryMoved (int difference) override { log.add ("rotary " + juce::String (difference)); }
    void pitchFaderMoved (double value) override { log.add ("fader " + juce::String (value, 3)); }
    void jogMoved (int difference, bool touched, bool moving, double speed) override
    {
        log.add ("jog " + juce::String (difference) + " touch=" + juce::String ((int) touched) + " move=" + juce::String ((int) moving)
                 + " speed=" + juce::String (speed, 3));
    }
    void touchStripChanged (bool touched, double position) override
    {
        log.add ("strip " + juce::String ((int) touched) + " " + juce::String (position, 3));
    }

private:
    juce::StringArray& log;
    int player = -1;
};

/** A CDJ driver on the scripted HID backend (the CDJ-2000nexus's unless a product id is given),
    with recording mappings unless a test gives the mappings to make. addModel registers the
    driver of another model beside it. */
class CdjRig
{
public:
    explicit CdjRig (velqa::CDJ2000Nexus_Device::MappingFactory makeMapping = {}, std::uint16_t productId = 0x0162)
        : product (productId)
    {
        for (int s = 0; s < velqa::numCdjDeckSlots; ++s)
            velqa::setCdjDeckSlot (s, nullptr);
        velqa::setDeckChoiceNames ("Brelvox", "Zindo");
        velqa::CDJ2000NexusInitStateMachine::forgetRememberedChoice();
        hid_control::HIDListenerRegistry::useBackend (std::make_unique<FakeHidBackend::Proxy> (fake));
        listener = makeListener (productId, std::move (makeMapping));
        hid_control::HIDListenerRegistry::getInstance().addListener (listener.get(), 0x08e4, productId);
    }

    /** Registers the driver of another model too; its players are plugged with plugModel. */
    void addModel (std::uint16_t productId, velqa::CDJ2000Nexus_Device::MappingFactory makeMapping = {})
    {
        others.push_back (makeListener (productId, std::move (makeMapping)));
        hid_control::HIDListenerRegistry::getInstance().addListener (others.back().get(), 0x08e4, productId);
    }

    std::unique_ptr<velqa::CDJ2000NexusHIDHard> makeListener (std::uint16_t productId, velqa::CDJ2000Nexus_Device::MappingFactory makeMapping)
    {
        if (! makeMapping)
            makeMapping = [this] (velqa::CDJ2000Nexus_Device& d) { return std::make_unique<RecordingMapping> (calls[d.getPath()]); };
        auto recorded = [this, makeMapping] (velqa::CDJ2000Nexus_Device& d) {
            calls[d.getPath()];
            return makeMapping (d);
        };
        if (productId == velqa::cdj2000::productId)
            return std::make_unique<velqa::CDJ2000HIDHard> (recorded);
        if (productId == velqa::cdj900nexus::productId)
            return std::make_unique<velqa::CDJ900NexusHIDHard> (recorded);
        if (productId == velqa::cdj900::productId)
            return std::make_unique<velqa::CDJ900HIDHard> (recorded);
        if (productId == velqa::cdj850::productId)
            return std::make_unique<velqa::CDJ850HIDHard> (recorded);
        if (productId == velqa::cdj400::productId)
            return std::make_unique<velqa::CDJ400HIDHard> (recorded);
        if (productId == velqa::cdj350::productId)
            return std::make_unique<velqa::CDJ350HIDHard> (recorded);
        return std::make_unique<velqa::CDJ2000NexusHIDHard> (recorded);
    }

    /** The player's device, whichever model's driver holds it. */
    velqa::CDJ2000Nexus_Device* findDevice (const juce::String& path) const
    {
        if (auto* d = listener->findDevice (path))
            return d;
        for (const auto& l : others)
            if (auto* d = l->findDevice (path))
                return d;
        return nullptr;
    }

    velqa::CDJ2000Nexus_Device* plugModel (const juce::String& path, std::uint16_t productId, int out = 65)
    {
        fake.plug (path, 0x08e4, productId, 21, out);
        hid_control::HIDListenerRegistry::getInstance().scanDevices();
        return findDevice (path);
    }

    ~CdjRig()
    {
        listener.reset();
        others.clear();
        hid_control::HIDListenerRegistry::deleteInstance();
        for (int s = 0; s < velqa::numCdjDeckSlots; ++s)
            velqa::setCdjDeckSlot (s, nullptr);
    }

    velqa::CDJ2000Nexus_Device* plug (const juce::String& path, int out = 65) { return plugModel (path, product, out); }

    void unplug (const juce::String& path)
    {
        fake.unplug (path);
        hid_control::HIDListenerRegistry::getInstance().scanDevices();
        settle();
    }

    /** Runs the message loop until every update has been handled and every report written. */
    void settle()
    {
        EXPECT_TRUE (runMessageLoopUntil ([this] { return idle(); }, 10000));
    }

    bool idle()
    {
        auto& registry = hid_control::HIDListenerRegistry::getInstance();

        for (const auto& [path, log] : calls)
        {
            if (auto* d = findDevice (path))
            {
                if (d->isUpdatePending() || d->getCommitter().isUpdatePending() || d->getInitStateMachine().isUpdatePending())
                    return false;
                if (auto* t = registry.findDevice (path); t != nullptr && t->getUnwrittenBatchCount() > 0)
                    return false;
            }
        }

        return true;
    }

    /** Hands the player one input report and waits until it has been interpreted. */
    void input (const juce::String& path, const velqa::cdj2000nexus::InputReport& report)
    {
        auto* d = findDevice (path);
        ASSERT_NE (d, nullptr);
        const int before = d->getInputCount();
        fake.pushInput (path, std::vector<std::uint8_t> (report.begin(), report.end()));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return d->getInputCount() > before; }, 10000));
        settle();
    }

    /** The first report, the title screen's time, and a push on the choice made by turning. */
    void choose (const juce::String& path, int rotarySteps = 0)
    {
        velqa::cdj2000nexus::InputReport r {};
        input (path, r);
        findDevice (path)->getInitStateMachine().timerCallback();
        settle();
        velqa::cdj2000nexus::applyInputField (r, "B23", 1);
        input (path, r);
        if (rotarySteps != 0)
        {
            velqa::cdj2000nexus::applyInputField (r, "rotary", static_cast<std::uint32_t> (rotarySteps) & 0xffff);
            input (path, r);
        }
        velqa::cdj2000nexus::applyInputField (r, "A29", 1);
        input (path, r);
        velqa::cdj2000nexus::applyInputField (r, "A29", 0);
        input (path, r);
        lastInput[path] = r;
    }

    /** Replays a HID script; returns the faults ("line N: ..."), empty when every expect held. */
    juce::StringArray replay (const juce::String& text)
    {
        juce::StringArray faults;
        const auto script = hid_control::HidScript::parse (text);

        if (script.error.isNotEmpty())
            return { script.error };

        std::map<juce::String, size_t> cursor;

        for (const auto& c : script.commands)
        {
            const auto where = "line " + juce::String (c.lineNumber) + ": ";
            using Type = hid_control::HidScriptCommand::Type;

            switch (c.type)
            {
                case Type::plug:
                    fake.plug (c.path, c.vendorId, c.productId, c.inLength, c.outLength);
                    hid_control::HIDListenerRegistry::getInstance().scanDevices();
                    break;
                case Type::unplug:
                    unplug (c.path);
                    break;
                case Type::wait:
                    virtualTime += c.waitMs;
                    fake.setVirtualTime (virtualTime);
                    if (auto* d = findDevice (c.path.isEmpty() ? lastPath : c.path))
                        if (c.waitMs >= 1000 && d->getInitStateMachine().isTimerRunning())
                            d->getInitStateMachine().timerCallback();
                    settle();
                    break;
                case Type::input:
                {
                    auto& r = lastInput[c.path];
                    if (c.fields.empty())
                        std::copy_n (c.bytes.begin(), juce::jmin (c.bytes.size(), r.size()), r.begin());
                    for (const auto& [name, value] : c.fields)
                        if (! velqa::cdj2000nexus::applyInputField (r, name, value))
                            faults.add (where + "unknown field " + name);
                    lastPath = c.path;
                    input (c.path, r);
                    break;
                }
                case Type::expect:
                {
                    settle();
                    const auto writes = fake.writesTo (c.path);
                    auto& at = cursor[c.path.toLowerCase()];
                    while (at < writes.size() && writes[at].bytes[1] != c.kind)
                        ++at;
                    if (at == writes.size())
                    {
                        faults.add (where + "no report of kind " + juce::String (c.kind));
                        break;
                    }
                    auto expected = c.bytes;
                    expected.resize (writes[at].bytes.size(), 0);
                    if (expected != writes[at].bytes)
                        faults.add (where + "wrote " + hid_control::HidScript::toHex (writes[at].bytes.data(), writes[at].bytes.size()));
                    ++at;
                    break;
                }
            }
        }

        return faults;
    }

    FakeHidBackend fake;
    std::map<juce::String, juce::StringArray> calls;
    std::map<juce::String, velqa::cdj2000nexus::InputReport> lastInput;
    std::uint16_t product;
    std::unique_ptr<velqa::CDJ2000NexusHIDHard> listener;
    std::vector<std::unique_ptr<velqa::CDJ2000NexusHIDHard>> others;
    juce::String lastPath;
    double virtualTime = 0;
};

/** Kind and tag bytes make writes easy to compare: (byte 1, byte 2) per report. */
inline std::vector<int> kindsOf (const std::vector<FakeHidBackend::Write>& writes)
{
    std::vector<int> kinds;
    for (const auto& w : writes)
        kinds.push_back (w.bytes[1]);
    return kinds;
}

} // namespace zindo::test
