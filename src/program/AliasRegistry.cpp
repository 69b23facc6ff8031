#include "program/AliasRegistry.h"

#include "control/Controllable.h"

namespace brelvox
{

namespace
{
using control::ControlAddress;

juce::String instanceText (std::uint8_t instance)
{
    if (instance == ControlAddress::allByte)
        return "[*]";
    if (instance == ControlAddress::currentByte)
        return "[@]";
    return "[0x" + juce::String::toHexString (static_cast<int> (instance)) + "]";
}

juce::String familyPrefix (std::uint8_t family, std::uint8_t instance)
{
    switch (family)
    {
    case ControlAddress::syncTools:
        return "fam(SyncTools)";
    case ControlAddress::audioController:
        return "fam(AudioController)";
    case ControlAddress::tracker:
        return "fam(Tracker)";
    case ControlAddress::mixer:
        return "fam(Mixer)";
    case ControlAddress::recorder:
        return "fam(Recorder)";
    case ControlAddress::player:
        return "fam(Player)" + instanceText (instance);
    case ControlAddress::fx:
        return "fam(Fx)" + instanceText (instance);
    case ControlAddress::sampler:
        return "fam(Sampler)" + instanceText (instance);
    case ControlAddress::video:
        return "fam(Video)" + instanceText (instance);
    default:
        return "[nil]";
    }
}

// Only the first deck, effect unit and sampler stand for all of them and for the one with the
// focus.
bool hasPatternAliases (const ControlAddress& address)
{
    if (address.getSpace() != ControlAddress::controlSpace || address.getInstance() != 1)
        return false;

    const auto family = address.getFamily();
    return family == ControlAddress::player || family == ControlAddress::fx || family == ControlAddress::sampler;
}

using Pairs = std::vector<std::pair<juce::String, juce::String>>;

void addRenamed (Pairs& pairs, const juce::String& family, std::initializer_list<const char*> instances,
                 const juce::String& oldName, const juce::String& currentName)
{
    for (const auto* instance : instances)
    {
        const auto prefix = "fam(" + family + ")" + instance + ".";
        pairs.emplace_back (prefix + oldName, prefix + currentName);
    }
}

Pairs buildLegacyAliases()
{
    Pairs pairs;
    pairs.reserve (247);

    // Browser controls with new names.
    for (const auto& [from, to] : {std::pair{"Browse", "BrowseActiveBrowsable"},
                                   {"LoadInA", "LoadInPlayerA"},
                                   {"LoadInB", "LoadInPlayerB"},
                                   {"LoadInActive", "LoadInActivePlayer"},
                                   {"GoToSearchFilter", "FocusSpotlight"},
                                   {"Select", "ExpandCollapseTree"},
                                   {"PaneSelect", "NodeDockBrowse"}})
        pairs.emplace_back (juce::String ("fam(Tracker).") + from, juce::String ("fam(Tracker).") + to);

    // The former sync families' controls moved onto the decks.
    for (const auto* family : {"fam(Matcher).", "fam(SyncTools)."})
        for (const auto& [from, to] : {std::pair{"MatchAWithB", "fam(Player)[0x1].MatchBPMWithMaster"},
                                       {"MatchBWithA", "fam(Player)[0x2].MatchBPMWithMaster"},
                                       {"MatchActiveWithOther", "fam(Player)[@].MatchBPMWithMaster"},
                                       {"SyncAOnB", "fam(Player)[0x1].SetMaster"},
                                       {"SyncBOnA", "fam(Player)[0x2].SetMaster"},
                                       {"SyncActiveOnOther", "fam(Player)[@].SetMaster"},
                                       {"MatchAWithBFeedback", "fam(Player)[0x1].MatchBPMWithMasterFeedback"},
                                       {"MatchBWithAFeedback", "fam(Player)[0x2].MatchBPMWithMasterFeedback"},
                                       {"MatchActiveWithOtherFeedback", "fam(Player)[@].MatchBPMWithMasterFeedback"},
                                       {"SyncAOnBFeedback", "fam(Player)[0x1].SyncWithMaster"},
                                       {"SyncBOnAFeedback", "fam(Player)[0x2].SyncWithMaster"},
                                       {"SyncActiveOnOtherFeedback", "fam(Player)[@].SyncWithMaster"}})
            pairs.emplace_back (juce::String (family) + from, to);

    // The delay rows differ in case between the two former families.
    pairs.emplace_back ("fam(Matcher).delayA", "fam(Player)[0x1].DelayWithMaster");
    pairs.emplace_back ("fam(SyncTools).DelayA", "fam(Player)[0x1].DelayWithMaster");
    pairs.emplace_back ("fam(Matcher).delayB", "fam(Player)[0x2].DelayWithMaster");
    pairs.emplace_back ("fam(SyncTools).DelayB", "fam(Player)[0x2].DelayWithMaster");

    // Controls renamed inside their family.
    addRenamed (pairs, "Player", {"[0x1]", "[0x2]", "[0x3]", "[0x4]", "[@]", "[*]"}, "MatchWithMaster",
                "MatchBPMWithMaster");
    addRenamed (pairs, "Player", {"[0x1]", "[0x2]", "[0x3]", "[0x4]", "[@]"}, "MatchWithMasterFeedback",
                "MatchBPMWithMasterFeedback");

    // "BeatGridShirnkExpand" is the old name exactly as former versions spelled it.
    for (const auto& [from, to] : {std::pair{"CoarseBendUp", "BendUp"},
                                   {"CoarseBendDown", "BendDown"},
                                   {"FineBendUp", "BendUp"},
                                   {"FineBendDown", "BendDown"},
                                   {"BeatGridShirnkExpand", "BeatGridShrinkExpand"},
                                   {"reloadAsClone", "ReloadAsCloneOfMaster"},
                                   {"ReloadAsClone", "ReloadAsCloneOfMaster"}})
        addRenamed (pairs, "Player", {"[0x1]", "[0x2]", "[@]", "[*]"}, from, to);

    addRenamed (pairs, "Player", {"[*]"}, "ShowMainLocators", "ShowA&BLocators");
    addRenamed (pairs, "Player", {"[*]"}, "ShowAuxiliaryLocators", "ShowC&DLocators");

    for (const auto* instance : {"[0x1]", "[0x2]", "[@]", "[*]"})
    {
        for (const juce::String pad : {"PadActive", "Pad1", "Pad2", "Pad3", "Pad4", "Pad5", "Pad6", "Pad7", "Pad8"})
            for (const auto& [from, to] : {std::pair{"CoarseBendUp", "BendUp"},
                                           {"CoarseBendDown", "BendDown"},
                                           {"FineBendUp", "BendUp"},
                                           {"FineBendDown", "BendDown"}})
                addRenamed (pairs, "Sampler", {instance}, pad + from, pad + to);
    }

    addRenamed (pairs, "Sampler", {"[0x1]", "[0x2]", "[@]", "[*]"}, "MatchWithMaster", "MatchBPMWithMaster");
    addRenamed (pairs, "Fx", {"[0x1]", "[0x2]", "[@]"}, "InputMode", "InputChannel");

    for (const auto* channel : {"A", "B"})
        for (const auto* suffix : {"", "Left", "Right"})
            pairs.emplace_back (juce::String ("fam(Mixer).Player") + channel + "Meter" + suffix,
                                juce::String ("fam(Mixer).Channel") + channel + "Meter" + suffix);

    for (const auto& [from, to] : {std::pair{"importXMLCollection", "ImportXMLCollection"},
                                   {"ShowSession", "ExpandCollapseCollection"},
                                   {"ToggleDisplayMode", "ExpandCollapseCollection"},
                                   {"ShowSamplers", "ToggleNumberOfDecks"},
                                   {"ShowDecksCD", "ToggleNumberOfDecks"},
                                   {"ShowMainLocators", "ShowA&BLocators"},
                                   {"ShowAuxiliaryLocators", "ShowC&DLocators"},
                                   {"ShowMainPlayerCovers", "ShowA&BCovers"},
                                   {"ShowAuxPlayerCovers", "ShowC&DCovers"}})
        pairs.emplace_back (juce::String ("app(") + from + ")", juce::String ("app(") + to + ")");

    // The video plug-in's audio-only faders moved to the mixer.
    pairs.emplace_back ("fam(Video)[0x1].AudioOnlyCrossFade", "fam(Mixer).Crossfader");
    for (const auto* channel : {"A", "B", "C", "D"})
        pairs.emplace_back (juce::String ("fam(Video)[0x1].AudioOnlyVolumeFade") + channel,
                            juce::String ("fam(Mixer).Volume") + channel);

    return pairs;
}
} // namespace

//==================================================================================================
AliasRegistry::AliasRegistry() = default;
AliasRegistry::~AliasRegistry() = default;

bool AliasRegistry::getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const
{
    const auto found = byAlias.find (alias);
    if (found == byAlias.end())
        return false;

    address = found->second;
    return true;
}

juce::String AliasRegistry::getAliasForAddress (const control::ControlAddress& address) const
{
    const auto found = byAddress.find (address);
    return found != byAddress.end() ? found->second : juce::String();
}

juce::String AliasRegistry::getAliasText (const control::ControlDescription& description)
{
    const auto& address = description.address;

    switch (address.getSpace())
    {
    case ControlAddress::applicationSpace:
        if (address.getPayloadWord() != 0)
            return "app(" + description.name + ")";
        break;

    case ControlAddress::modifierSpace:
        if (address.getPayloadWord() != 0)
            return "mod(" + description.name + ")";
        break;

    case ControlAddress::registerSpace:
        if (address.getPayloadWord() != 0)
            return "reg(" + description.name + ")";
        break;

    case ControlAddress::controlSpace:
        if (address.getControl() != 0)
            return familyPrefix (address.getFamily(), address.getInstance()) + "." + description.name;
        break;

    default:
        break;
    }

    return "[nil]";
}

void AliasRegistry::expandInstanceAliases (const control::Controllable& controlCenter)
{
    const auto count = controlCenter.getNumControls();

    for (int index = 0; index < count; ++index)
    {
        control::ControlDescription description;
        if (!controlCenter.getControlDescription (index, description))
            continue;

        registerAlias (getAliasText (description), description.address);

        if (hasPatternAliases (description.address))
        {
            for (const auto instance : {ControlAddress::allByte, ControlAddress::currentByte})
            {
                auto pattern = description.address;
                pattern.setInstance (instance);
                registerAlias (familyPrefix (pattern.getFamily(), instance) + "." + description.name, pattern);
            }
        }
    }
}

void AliasRegistry::registerAlias (const juce::String& alias, const control::ControlAddress& address)
{
    byAlias[alias] = address;
    byAddress[address] = alias;
}

void AliasRegistry::registerLegacyAlias (const juce::String& oldAlias, const juce::String& currentAlias)
{
    // A current text that nothing registered (a deck the layout does not create, say) is kept on
    // the nil address, so both texts still resolve, to nothing.
    const auto current = byAlias.try_emplace (currentAlias).first;
    byAlias[oldAlias] = current->second;
}

void AliasRegistry::fillAliasTable()
{
    for (const auto& [oldAlias, currentAlias] : getLegacyAliases())
        registerLegacyAlias (oldAlias, currentAlias);
}

void AliasRegistry::clear()
{
    byAlias.clear();
    byAddress.clear();
}

const std::vector<std::pair<juce::String, juce::String>>& AliasRegistry::getLegacyAliases()
{
    static const auto pairs = buildLegacyAliases();
    return pairs;
}

} // namespace brelvox
