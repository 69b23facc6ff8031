#include "velqa/core/plugin/host/MiniFxNumbering.h"
#include "velqa/core/plugin/host/PluginLoader.h"

#include "FakePluginLog.h"

#include "core/ProgramFile.h"
#include "settings/SettingsManager.h"
#include "support/QuietPlugin.h"
#include "velqa/core/plugin/host/PluginShellHost.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/core/audio/MiniFxFactory.h"
#include "velqa/engine/sampler/MiniFx.h"
#include "vsp/Vsp.h"

#include <gtest/gtest.h>

namespace
{
using velqa::MiniFxEntries;

/** Five entries, the second and the fourth not selectable: unit indexes 0, 1, 2 are entries
    0, 2, 4 (numbers 1, 3, 5). */
MiniFxEntries mixedEntries()
{
    MiniFxEntries entries;
    for (const auto& [name, selectable] : { std::pair { "Low", true }, std::pair { "Gap", false }, std::pair { "Echo", true },
                                           std::pair { "Off", false }, std::pair { "Roll", true } })
        entries.add ({ name, selectable });
    return entries;
}
} // namespace

TEST (MiniFxNumbering, TheThreeNumberingsConvertAsTheUnitKeepsThem)
{
    const auto entries = mixedEntries();

    struct EntryCase
    {
        int entryNumber, unitIndex, panelNumber;
    };
    const EntryCase byEntry[] = {
        { -1, 0, 0 }, { 0, 0, 0 }, { 1, 0, 1 }, { 2, 0, 1 }, { 3, 1, 2 }, { 4, 1, 2 }, { 5, 2, 3 }, { 9, 2, 3 },
    };
    for (const auto& c : byEntry)
    {
        EXPECT_EQ (velqa::unitIndexOfEntryNumber (entries, c.entryNumber), c.unitIndex) << c.entryNumber;
        EXPECT_EQ (velqa::panelNumberOfEntryNumber (entries, c.entryNumber), c.panelNumber) << c.entryNumber;
    }

    const int entryIndexOfUnit[] = { 0, 2, 4, -1 };
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (velqa::entryIndexOfUnitIndex (entries, s), entryIndexOfUnit[s]) << s;

    struct PanelCase
    {
        int panelNumber, entryNumber;
    };
    // Three effects: the panel number wraps, 0 and -3 being the last.
    const PanelCase byPanel[] = { { 1, 1 }, { 2, 3 }, { 3, 5 }, { 4, 1 }, { 0, 5 }, { -2, 1 }, { -3, 5 } };
    for (const auto& c : byPanel)
        EXPECT_EQ (velqa::entryNumberOfPanelNumber (entries, 3, c.panelNumber), c.entryNumber) << c.panelNumber;
    EXPECT_EQ (velqa::entryNumberOfPanelNumber (entries, 0, 1), 0);
}

TEST (MiniFxNumbering, SelectorsShowTheVideoEffectBesideTheAudioOne)
{
    const auto entries = mixedEntries();
    juce::ComboBox selector;
    selector.addItem ("Low", 1);
    selector.addItem ("Echo", 2);
    selector.addItem ("Roll", 3);

    velqa::fillMiniFxSelector (selector, entries, 3, "Blur");
    EXPECT_EQ (selector.getItemText (1), "Echo + Blur");

    velqa::fillMiniFxSelector (selector, entries, 3, "NONE");
    EXPECT_EQ (selector.getItemText (1), "Echo");

    // Not selectable, out of the list, or below 1: nothing changes.
    for (int entry : { 2, 4, 0, 6 })
        velqa::fillMiniFxSelector (selector, entries, entry, "Blur");
    EXPECT_EQ (selector.getItemText (0), "Low");
    EXPECT_EQ (selector.getItemText (1), "Echo");
    EXPECT_EQ (selector.getItemText (2), "Roll");

    velqa::fillMiniFxSelector (selector, entries, 5, "Mirror");
    EXPECT_EQ (selector.getItemText (2), "Roll + Mirror");
}

TEST (MiniFxNumbering, AnEffectReadFromAUnitAndWrittenBackIsTheSameEffect)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    vsp::initialise();
    velqa::MiniFxDescriptorList lists[2];
    velqa::MiniFxFactory factory { lists };
    core::Ref<velqa::MiniFx> unit (new velqa::MiniFx());
    unit->build (factory, true);
    ASSERT_GT (unit->getNumEffects(), 2);

    velqa::PluginLoader loader (core::getProgramFile().getParentDirectory().getChildFile ("FakeHost.so").getFullPathName());
    auto& host = *loader.getHostObject();
    host.setMiniFxUnit (0, unit.get());

    const auto names = host.getMiniFxEffectNames();
    ASSERT_FALSE (names.isEmpty());
    EXPECT_EQ (host.getMiniFxSelectableEffects().size(), unit->getNumEffects());

    for (int selected = 0; selected < unit->getNumEffects(); ++selected)
    {
        unit->selectEffect (selected);
        bool on = true;
        int entry = -1;
        double first = -1, second = -1;
        host.getMiniFx (0, &on, &entry, &first, &second);
        EXPECT_FALSE (on);

        unit->selectEffect (selected == 0 ? 1 : 0);
        host.setMiniFx (0, entry + 1, 1, 0.25, 0.75);
        EXPECT_EQ (unit->getSelectedEffect(), selected) << entry;
        EXPECT_TRUE (unit->isActive());
        EXPECT_DOUBLE_EQ (unit->getValueX(), 0.25);
        EXPECT_DOUBLE_EQ (unit->getValueY(), 0.75);
        unit->setActive (false);
    }

    // A unit that does not exist is left alone.
    host.setMiniFx (1, 1, 1, 0.5, 0.5);
    host.setMiniFxUnit (0, nullptr);
}

namespace
{
/** A plug-in object that keeps the effect entries its FX gates are told. */
class GateEffects : public zindo::test::QuietPlugin
{
public:

    bool setFxGateEffect (int gate, int effect) override
    {
        told.add (juce::String (gate) + ":" + juce::String (effect));
        return true;
    }

    juce::StringArray told;
};
} // namespace

TEST (MiniFxNumbering, AConnectedUnitHandsThePluginItsStoredSelectionAndZeroIsTheLastEffect)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    vsp::initialise();
    velqa::MiniFxDescriptorList lists[2];
    velqa::MiniFxFactory factory { lists };
    core::Ref<velqa::MiniFx> unit (new velqa::MiniFx());
    unit->build (factory, true);
    const int count = unit->getNumEffects();
    ASSERT_GT (count, 2);

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider (0);
    store.registerProvider (provider);

    auto* plugin = new GateEffects();
    velqa::PluginShellHost host (plugin, nullptr);
    host.setProgramSettings (&store);
    host.setMiniFxUnit (0, unit.get());

    // The entry the host itself reports for an effect of the unit.
    auto entryOf = [&] (int effect)
    {
        unit->selectEffect (effect);
        bool on = false;
        int entry = -1;
        double first = 0, second = 0;
        host.getMiniFx (0, &on, &entry, &first, &second);
        return entry + 1;
    };

    struct Case
    {
        int stored;
        int effect;
    };

    for (const auto& c : { Case { 0, count - 1 }, Case { 1, 0 }, Case { 2, 1 }, Case { count + 1, 0 }, Case { -1, count - 2 } })
    {
        plugin->told.clear();
        store.setProperty (velqa::BrelvoxSettingsProvider::fx1Selection, settings::PropertyValue (c.stored));
        host.setMiniFxUnit (0, unit.get());
        EXPECT_EQ (plugin->told, juce::StringArray ("0:" + juce::String (entryOf (c.effect)))) << c.stored;
    }

    // Forgetting the unit tells nothing.
    plugin->told.clear();
    host.setMiniFxUnit (0, nullptr);
    EXPECT_TRUE (plugin->told.isEmpty());
}
