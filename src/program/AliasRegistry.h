#pragma once

#include "control/AliasTranslator.h"
#include "control/ControlAddress.h"
#include "control/ControlDescription.h"

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

namespace brelvox
{

/** The program's two-way dictionary between alias texts and control addresses: filled from
    the control centre's description of every control, with "[*]" and "[@]" pattern aliases
    for the first deck, effect unit and sampler, and with the texts of former versions mapped
    onto the current ones so that older skins, scripts and mapping files keep working.

    Alias texts: "app(Name)", "mod(Name)", "reg(Name)", "fam(Mixer).Name" for the families
    without instances (SyncTools, AudioController, Tracker, Mixer, Recorder) and
    "fam(Player)[0x1].Name" for those with instances (Player, Fx, Sampler, Video), the instance
    in lower-case hexadecimal or "[*]" / "[@]"; "[nil]" for anything else. Lookups are exact
    and case-sensitive.

    Fill order: expandInstanceAliases, then fillAliasTable (old texts copy the addresses that
    their current texts have at that moment). When the set of controls changes, clear and fill
    again.

    Owned by the program object. Message thread only: it takes no lock. */
class AliasRegistry final : public control::AliasTranslator
{
public:
    AliasRegistry();
    ~AliasRegistry();

    bool getAddressForAlias (const juce::String& alias, control::ControlAddress& address) const override;
    juce::String getAliasForAddress (const control::ControlAddress& address) const override;
    void expandInstanceAliases (const control::Controllable& controlCenter) override;
    void registerAlias (const juce::String& alias, const control::ControlAddress& address) override;
    void registerLegacyAlias (const juce::String& oldAlias, const juce::String& currentAlias) override;
    void fillAliasTable() override;
    void clear() override;

    /** The alias text of a control, by its address and name. */
    static juce::String getAliasText (const control::ControlDescription& description);

    /** The (old text, current text) pairs of former versions, built once. */
    static const std::vector<std::pair<juce::String, juce::String>>& getLegacyAliases();

private:
    std::map<juce::String, control::ControlAddress> byAlias;
    std::map<control::ControlAddress, juce::String> byAddress;

    JUCE_DECLARE_NON_COPYABLE (AliasRegistry)
};

} // namespace brelvox
