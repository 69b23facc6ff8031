#pragma once

// An alias translator for tests, fuzz targets and benchmarks: the texts the caller registers,
// nothing more. Header only.

#include "control/AliasTranslator.h"

#include <map>

namespace zindo::test
{

/** Alias texts to addresses and back, as registered. */
class TestAliases final : public control::AliasTranslator
{
public:
    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const override
    {
        const auto found = byAlias.find (alias);
        if (found == byAlias.end())
            return false;
        address = found->second;
        return true;
    }
    juce::String getAliasForAddress (const control::ControlAddress& address) const override
    {
        for (const auto& [alias, a] : byAlias)
            if (a == address)
                return alias;
        return {};
    }
    void expandInstanceAliases (const control::Controllable&) override {}
    void registerAlias (const juce::String& alias, const control::ControlAddress& address) override { byAlias[alias] = address; }
    void registerLegacyAlias (const juce::String&, const juce::String&) override {}
    void fillAliasTable() override {}
    void clear() override { byAlias.clear(); }

    std::map<juce::String, control::ControlAddress> byAlias;
};

} // namespace zindo::test
