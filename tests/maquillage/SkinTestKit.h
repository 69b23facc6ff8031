#pragma once

#include "control/AliasTranslator.h"
#include "control/ControlCommand.h"
#include "control/ControlDescription.h"
#include "control/Controllable.h"
#include "control/Modifiers.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace zindo::test
{

/** A translator of a few alias texts, filled by the test. */
class MapAliasTranslator : public control::AliasTranslator
{
public:
    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const override
    {
        const auto found = addresses.find (alias);

        if (found == addresses.end())
            return false;

        address = found->second;
        return true;
    }

    juce::String getAliasForAddress (const control::ControlAddress& address) const override
    {
        for (const auto& [alias, known] : addresses)
            if (known == address)
                return alias;

        return {};
    }

    void expandInstanceAliases (const control::Controllable&) override {}
    void registerAlias (const juce::String& alias, const control::ControlAddress& address) override { addresses[alias] = address; }
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override { addresses.clear(); }

    std::map<juce::String, control::ControlAddress> addresses;
};

/** The head of the control chain: records what reaches it and answers values set by the test. */
class RecordingControls : public control::Controllable
{
public:
    int getNumControls() const override { return 0; }
    bool getControlDescription (int, control::ControlDescription&) const override { return false; }

    bool perform (const control::ControlCommand& command, const control::Modifiers& modifierState) override
    {
        return performAction (command, modifierState);
    }

    bool performAction (const control::ControlCommand& command, const control::Modifiers& modifierState) override
    {
        commands.push_back (command);
        modifiersWereEmpty.push_back (modifierState.getNumControls() == 0);
        return true;
    }

    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const control::ControlAddress&, control::ControlDescription&) const override { return false; }

    bool getValue (const control::ControlAddress& address, control::ControlValue& value) const override
    {
        const auto found = values.find (address);

        if (found == values.end())
            return false;

        value = found->second;
        return true;
    }

    std::vector<control::ControlCommand> commands;
    std::vector<bool> modifiersWereEmpty;
    std::map<control::ControlAddress, control::ControlValue> values;
};

} // namespace zindo::test
