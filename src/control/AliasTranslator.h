#pragma once

#include "control/ControlAddress.h"

#include <juce_core/juce_core.h>

namespace control
{

class Controllable;

/** Turns the alias texts of skins, scripts, mapping files and the tablet remote
    ("fam(Mixer).VolumeA", "app(FullScreen)", "mod(ShiftLogic1)") into control addresses and
    back. The program owns the one translator; the control centre, the controller mappings and
    the skins keep plain pointers to it.

    Never deleted through this interface, so the destructor is protected and not virtual.

    Message thread only: filling, clearing and lookups take no lock. */
class AliasTranslator
{
public:
    /** True with the address copied out when the text is known (exact, case-sensitive
        match); false with the address untouched otherwise. */
    virtual bool getAddressForAlias (const juce::String& alias, ControlAddress& address) const = 0;

    /** The text last registered for the address; empty when there is none. */
    virtual juce::String getAliasForAddress (const ControlAddress& address) const = 0;

    /** Registers the alias of every control the control centre describes, with the pattern
        aliases of the first instance of the families that have instances. */
    virtual void expandInstanceAliases (const Controllable& controlCenter) = 0;

    /** Maps the text to the address and the address to the text, replacing what was there. */
    virtual void registerAlias (const juce::String& alias, const ControlAddress& address) = 0;

    /** Lets an old text resolve to the address the current text has now. A current text that
        is not known is entered with the nil address, and the old text gets nil too. The
        reverse map is not touched, so the address keeps its current text. */
    virtual void registerLegacyAlias (const juce::String& oldAlias, const juce::String& currentAlias) = 0;

    /** Registers every old text of former versions (after the expansion: the addresses are
        copied when this runs). */
    virtual void fillAliasTable() = 0;

    /** Forgets every text and address. */
    virtual void clear() = 0;

protected:
    AliasTranslator() = default;
    ~AliasTranslator() = default;
    AliasTranslator (const AliasTranslator&) = default;
    AliasTranslator& operator= (const AliasTranslator&) = default;
};

} // namespace control
