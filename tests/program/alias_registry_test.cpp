#include "control/ControlCenter.h"
#include "program/AliasRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{

using brelvox::AliasRegistry;
using control::ControlAddress;
using control::ControlDescription;
using A = ControlAddress;

// A controllable object with a fixed list of controls, as a device panel would list them.
class ControlList : public control::Controllable
{
public:
    explicit ControlList (std::vector<ControlDescription> list) : descriptions (std::move (list)) {}

    int getNumControls() const override { return static_cast<int> (descriptions.size()) + 1; }

    // The last index has no describable control: the expansion must skip it.
    bool getControlDescription (int index, ControlDescription& description) const override
    {
        if (index < 0 || index >= static_cast<int> (descriptions.size()))
            return false;
        description = descriptions[static_cast<size_t> (index)];
        return true;
    }

    // Only listed for registration: it performs and answers nothing.
    using control::Controllable::perform;
    bool perform (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    bool performAction (const control::ControlCommand&, const control::Modifiers&) override { return false; }
    control::Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress&, ControlDescription&) const override { return false; }
    bool getValue (const ControlAddress&, control::ControlValue&) const override { return false; }

private:
    std::vector<ControlDescription> descriptions;
};

const ControlAddress deck1Match (A::player, 1, 0x12);
const ControlAddress deck2Match (A::player, 2, 0x12);
const ControlAddress deck1BendDown (A::player, 1, 0x20);
const ControlAddress deck2BendDown (A::player, 2, 0x20);
const ControlAddress deck1GridResize (A::player, 1, 0x21);
const ControlAddress sampler1Pad7BendUp (A::sampler, 1, 0x47);
const ControlAddress loadInPlayerA (A::tracker, 1, 0x3);
const ControlAddress volumeA (A::mixer, 1, 0x5);

struct AliasRegistryExpansion : public ::testing::Test
{
    AliasRegistryExpansion()
    {
        centre.registerControls (ControlList ({
            {deck1Match, "MatchBPMWithMaster"},
            {deck2Match, "MatchBPMWithMaster"},
            {ControlAddress (A::player, 2, 0x13), "OnlyOnDeckTwo"},
            {deck1BendDown, "BendDown"},
            {deck2BendDown, "BendDown"},
            {deck1GridResize, "BeatGridShrinkExpand"},
            {sampler1Pad7BendUp, "Pad7BendUp"},
            {loadInPlayerA, "LoadInPlayerA"},
            {volumeA, "VolumeA"},
            {ControlAddress (A::player, 1, 0), "NoControlByte"},
            {ControlAddress::makeApplication (0), "NoCommand"},
        }));
        centre.setAliasTranslator (&registry);
    }

    ControlAddress resolve (const juce::String& alias) const
    {
        ControlAddress address = ControlAddress::makeModifier (9);
        EXPECT_TRUE (registry.getAddressForAlias (alias, address)) << alias;
        return address;
    }

    bool knows (const juce::String& alias) const
    {
        ControlAddress address;
        return registry.getAddressForAlias (alias, address);
    }

    control::ControlCenter centre;
    AliasRegistry registry;
};

TEST (AliasRegistryTexts, EachAddressFormHasItsAliasText)
{
    struct Case
    {
        ControlAddress address;
        const char* name;
        const char* alias;
    };
    const Case cases[] = {
        {ControlAddress (A::player, 1, 0x12), "MatchBPMWithMaster", "fam(Player)[0x1].MatchBPMWithMaster"},
        {ControlAddress (A::player, 10, 0x1), "PlayPause", "fam(Player)[0xa].PlayPause"},
        {ControlAddress (A::fx, 2, 0x1), "Depth", "fam(Fx)[0x2].Depth"},
        {ControlAddress (A::sampler, 0xfe, 0x1), "Pad1", "fam(Sampler)[@].Pad1"},
        {ControlAddress (A::video, 0xff, 0x1), "Fade", "fam(Video)[*].Fade"},
        {ControlAddress (A::mixer, 1, 0x5), "VolumeA", "fam(Mixer).VolumeA"},
        {ControlAddress (A::tracker, 3, 0x5), "Browse", "fam(Tracker).Browse"},
        {ControlAddress (A::syncTools, 1, 0x5), "Sync", "fam(SyncTools).Sync"},
        {ControlAddress (A::audioController, 1, 0x5), "Input", "fam(AudioController).Input"},
        {ControlAddress (A::recorder, 1, 0x5), "Record", "fam(Recorder).Record"},
        {ControlAddress (12, 1, 0x5), "Unknown", "[nil].Unknown"},
        {ControlAddress::makeApplication (0x1001), "Quit", "app(Quit)"},
        {ControlAddress::makeModifier (3), "ShiftLogic3", "mod(ShiftLogic3)"},
        {ControlAddress::makeRegister (1), "RegisterLogic1", "reg(RegisterLogic1)"},
        {ControlAddress (A::player, 1, 0), "NoControlByte", "[nil]"},
        {ControlAddress::makeApplication (0), "NoCommand", "[nil]"},
        {ControlAddress::makeModifier (0), "NoModifier", "[nil]"},
        {ControlAddress(), "Nothing", "[nil]"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (AliasRegistry::getAliasText ({c.address, c.name}), c.alias) << c.address.toString();
}

TEST_F (AliasRegistryExpansion, ExpansionRegistersEveryControlAndTheFirstInstancesPatterns)
{
    registry.expandInstanceAliases (centre);

    EXPECT_EQ (registry.getAliasForAddress (deck1Match), "fam(Player)[0x1].MatchBPMWithMaster");
    EXPECT_EQ (resolve ("fam(Player)[0x1].MatchBPMWithMaster"), deck1Match);
    EXPECT_EQ (resolve ("fam(Player)[0x2].MatchBPMWithMaster"), deck2Match);
    EXPECT_EQ (resolve ("fam(Mixer).VolumeA"), volumeA);

    auto all = deck1Match, current = deck1Match;
    all.setInstance (0xff);
    current.setInstance (0xfe);
    EXPECT_EQ (resolve ("fam(Player)[*].MatchBPMWithMaster"), all);
    EXPECT_EQ (resolve ("fam(Player)[@].MatchBPMWithMaster"), current);
    EXPECT_EQ (registry.getAliasForAddress (current), "fam(Player)[@].MatchBPMWithMaster");

    // Only the first instance stands for the others.
    EXPECT_TRUE (knows ("fam(Player)[0x2].OnlyOnDeckTwo"));
    EXPECT_FALSE (knows ("fam(Player)[*].OnlyOnDeckTwo"));
    EXPECT_FALSE (knows ("fam(Player)[@].OnlyOnDeckTwo"));

    // Exact, case-sensitive texts; an unknown text leaves the address alone.
    EXPECT_FALSE (knows ("fam(mixer).VolumeA"));
    EXPECT_FALSE (knows ("fam(Mixer).volumeA"));
    auto untouched = ControlAddress::makeRegister (4);
    EXPECT_FALSE (registry.getAddressForAlias ("fam(Mixer).VolumeZ", untouched));
    EXPECT_EQ (untouched, ControlAddress::makeRegister (4));
    EXPECT_EQ (registry.getAliasForAddress (ControlAddress (A::mixer, 1, 0x77)), "");

    // Texts that name nothing are registered too; the last one owns "[nil]".
    EXPECT_EQ (resolve ("[nil]"), ControlAddress::makeApplication (0));

    EXPECT_EQ (centre.getAliasTranslator(), &registry);
}

TEST_F (AliasRegistryExpansion, OldTextsResolveToTheAddressesOfTheCurrentOnes)
{
    registry.expandInstanceAliases (centre);
    registry.fillAliasTable();

    EXPECT_EQ (resolve ("fam(Tracker).LoadInA"), loadInPlayerA);
    EXPECT_EQ (registry.getAliasForAddress (resolve ("fam(Tracker).LoadInA")), "fam(Tracker).LoadInPlayerA");
    EXPECT_EQ (resolve ("fam(Player)[0x2].FineBendDown"), deck2BendDown);
    EXPECT_EQ (resolve ("fam(Player)[0x2].CoarseBendDown"), deck2BendDown);
    EXPECT_EQ (resolve ("fam(Player)[0x1].BeatGridShirnkExpand"), deck1GridResize);
    EXPECT_EQ (resolve ("fam(SyncTools).MatchAWithB"), deck1Match);
    EXPECT_EQ (resolve ("fam(Matcher).MatchBWithA"), deck2Match);
    EXPECT_EQ (resolve ("fam(Video)[0x1].AudioOnlyVolumeFadeA"), volumeA);

    auto currentPad = sampler1Pad7BendUp;
    currentPad.setInstance (0xfe);
    EXPECT_EQ (resolve ("fam(Sampler)[@].Pad7CoarseBendUp"), currentPad);

    // No deck 4 here: both texts are known, on the nil address.
    EXPECT_EQ (resolve ("fam(Player)[0x4].MatchWithMaster"), ControlAddress());
    EXPECT_EQ (resolve ("fam(Player)[0x4].MatchBPMWithMaster"), ControlAddress());

    EXPECT_FALSE (knows ("fam(tracker).LoadInA"));
}

TEST_F (AliasRegistryExpansion, ALegacyTableFilledBeforeTheExpansionStaysOnNilUntilFilledAgain)
{
    registry.fillAliasTable();
    registry.expandInstanceAliases (centre);

    EXPECT_EQ (resolve ("fam(Tracker).LoadInPlayerA"), loadInPlayerA);
    EXPECT_EQ (resolve ("fam(Tracker).LoadInA"), ControlAddress());

    registry.fillAliasTable();
    EXPECT_EQ (resolve ("fam(Tracker).LoadInA"), loadInPlayerA);

    registry.clear();
    EXPECT_FALSE (knows ("fam(Tracker).LoadInA"));
    EXPECT_EQ (registry.getAliasForAddress (loadInPlayerA), "");
}

TEST (AliasRegistryLegacyTable, HoldsEachOldTextOnceAndNeverChainsThem)
{
    const auto& pairs = AliasRegistry::getLegacyAliases();
    EXPECT_EQ (pairs.size(), 247u);

    std::set<juce::String> oldTexts;
    for (const auto& pair : pairs)
        EXPECT_TRUE (oldTexts.insert (pair.first).second) << pair.first;

    for (const auto& pair : pairs)
        EXPECT_EQ (oldTexts.count (pair.second), 0u) << pair.second;

    const std::pair<juce::String, juce::String> samples[] = {
        {"fam(Tracker).LoadInA", "fam(Tracker).LoadInPlayerA"},
        {"fam(Matcher).delayA", "fam(Player)[0x1].DelayWithMaster"},
        {"fam(SyncTools).DelayB", "fam(Player)[0x2].DelayWithMaster"},
        {"fam(Player)[*].MatchWithMaster", "fam(Player)[*].MatchBPMWithMaster"},
        {"fam(Player)[@].BeatGridShirnkExpand", "fam(Player)[@].BeatGridShrinkExpand"},
        {"fam(Player)[*].ShowAuxiliaryLocators", "fam(Player)[*].ShowC&DLocators"},
        {"fam(Sampler)[*].PadActiveFineBendDown", "fam(Sampler)[*].PadActiveBendDown"},
        {"fam(Fx)[@].InputMode", "fam(Fx)[@].InputChannel"},
        {"fam(Mixer).PlayerBMeterRight", "fam(Mixer).ChannelBMeterRight"},
        {"app(ShowAuxPlayerCovers)", "app(ShowC&DCovers)"},
        {"fam(Video)[0x1].AudioOnlyCrossFade", "fam(Mixer).Crossfader"},
    };
    for (const auto& sample : samples)
        EXPECT_NE (std::find (pairs.begin(), pairs.end(), sample), pairs.end()) << sample.first;
}

} // namespace
