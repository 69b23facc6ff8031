#include "KeyboardFixture.h"
#include "control/ControllerFactory.h"
#include "control/ControllerList.h"
#include "control/keyboard/BuiltinKeyboardMappings.h"
#include "settings/ControllerMappingPropertyValue.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/KeyboardControllerMapping.h"
#include "velqa/ui/settings/KeyboardPresetRegistry.h"

namespace
{

using namespace zindo::test;

/** Lists one input control per address given, as the desk's panels would register them. */
class Listing final : public Controllable
{
public:
    explicit Listing (std::vector<ControlDescription> list) : descriptions (std::move (list)) {}
    int getNumControls() const override { return static_cast<int> (descriptions.size()); }
    bool getControlDescription (int index, ControlDescription& description) const override
    {
        if (! juce::isPositiveAndBelow (index, getNumControls()))
            return false;
        description = descriptions[static_cast<std::size_t> (index)];
        return true;
    }
    using Controllable::perform;
    bool perform (const ControlCommand&, const Modifiers&) override { return false; }
    bool performAction (const ControlCommand&, const Modifiers&) override { return false; }
    Controllable* getNextControllable() const override { return nullptr; }
    bool describe (const ControlAddress&, ControlDescription&) const override { return false; }
    bool getValue (const ControlAddress&, ControlValue&) const override { return false; }

    std::vector<ControlDescription> descriptions;
};

std::unique_ptr<juce::XmlElement> inputMappingsOf (BuiltinKeyboard keyboard)
{
    auto root = juce::parseXML (getBuiltinKeyboardDocument (keyboard));
    return std::make_unique<juce::XmlElement> (
        *root->getChildByName ("controller")->getChildByName ("mappings")->getChildByName ("input-mappings"));
}

class BuiltinKeyboardTest : public KeyboardFixture
{
};

TEST_F (BuiltinKeyboardTest, DesktopKeyboardReadsAllSixtySevenMappingsAndWritesThemBackAsTheyWere)
{
    const auto input = inputMappingsOf (BuiltinKeyboard::desktop);
    ASSERT_EQ (input->getNumChildElements(), 67);

    // Every control text names a control that takes input.
    TestAliases every;
    std::vector<ControlDescription> descriptions;
    for (const auto* m : input->getChildIterator())
    {
        const auto text = m->getStringAttribute ("control");
        ControlAddress address;
        if (every.getAddressForAlias (text, address))
            continue;
        address = ControlAddress::makeApplication (0x1000u + (std::uint32_t) descriptions.size());
        every.registerAlias (text, address);
        ControlDescription d (address, text);
        d.valueType = ControlValue::triggerType;
        descriptions.push_back (d);
    }
    Listing controls (descriptions);
    centre.registerControls (controls);

    KeyboardEventMappingSet set (&centre, testPresets());
    ASSERT_TRUE (set.readXml (*input, &every));
    EXPECT_EQ (set.getCircuit().getNumMappings(), 67);
    EXPECT_TRUE (set.getCircuit().getPending().empty());

    const auto written = set.writeXml (&every);
    ASSERT_EQ (written->getNumChildElements(), 67);
    for (int i = 0; i < 67; ++i)
        EXPECT_TRUE (written->getChildElement (i)->isEquivalentTo (input->getChildElement (i), false))
            << written->getChildElement (i)->toString() << "\nread:\n" << input->getChildElement (i)->toString();
}

TEST_F (BuiltinKeyboardTest, LaptopKeyboardDiffersOnlyInShiftOneStartingAtOnce)
{
    const auto desktop = inputMappingsOf (BuiltinKeyboard::desktop);
    const auto laptop = inputMappingsOf (BuiltinKeyboard::laptop);
    ASSERT_EQ (laptop->getNumChildElements(), 67);

    juce::StringArray differing;
    for (int i = 0; i < 67; ++i)
        if (! desktop->getChildElement (i)->isEquivalentTo (laptop->getChildElement (i), false))
            differing.add (laptop->getChildElement (i)->getChildByName ("keyboard")->getStringAttribute ("keys"));
    EXPECT_EQ (differing, juce::StringArray ({ "shift + 1" }));

    const auto* shiftOne = laptop->getChildElement (38)->getChildByName ("preset")->getChildByName ("parameters");
    EXPECT_EQ (shiftOne->getChildElement (2)->getStringAttribute ("key"), "Start Time");
    EXPECT_EQ (shiftOne->getChildElement (2)->getStringAttribute ("value"), "0");

    // Ids as the documents write them: the laptop's is the signed form of 2601205771.
    const auto laptopRoot = juce::parseXML (getBuiltinKeyboardDocument (BuiltinKeyboard::laptop));
    EXPECT_EQ (laptopRoot->getChildByName ("controller")->getChildByName ("id")->getStringAttribute ("ID"), "-1693761525");
    auto controller = ControllerFactory::createBuiltinController (getBuiltinKeyboardDocument (BuiltinKeyboard::laptop).toRawUTF8(),
                                                                  getBuiltinKeyboardDocument (BuiltinKeyboard::laptop).getNumBytesAsUTF8());
    EXPECT_EQ (controller->getId(), 2601205771u);
    EXPECT_EQ (controller->getDocument().getInfo().getField (ControllerInfo::model), "PC Laptop Keyboard");
    EXPECT_TRUE (controller->getDocument().getInfo().getIcon().isValid());
    EXPECT_EQ (controller->getDocument().getInfo().getIcon().getWidth(), 64);
}

TEST_F (BuiltinKeyboardTest, DefaultKeysDriveTheDecks)
{
    const auto& text = getBuiltinKeyboardDocument (BuiltinKeyboard::desktop);
    auto controller = ControllerFactory::createBuiltinController (text.toRawUTF8(), text.getNumBytesAsUTF8());
    core::Ref<KeyboardControllerMapping> mapping (new KeyboardControllerMapping (&centre, &aliases, testPresets()));
    mapping->setController (controller.get());
    EXPECT_EQ (mapping->getKeyboardSet().getCircuit().getNumMappings(), 6) << "return, C, I, J, K, shift + return";
    auto& pool = mapping->getPool();

    router.active = 2;
    press (pool, "return");
    release (pool, "return");
    EXPECT_FALSE (deckA.playing);
    EXPECT_TRUE (deckB.playing) << "the active deck";

    press (pool, "shift + return");
    release (pool, "shift + return");
    EXPECT_TRUE (deckA.playing);
    EXPECT_FALSE (deckB.playing) << "every deck toggles";

    router.active = 1;
    press (pool, "C");
    clock.advance (1500);
    EXPECT_TRUE (deckA.cueing);
    release (pool, "C");
    EXPECT_EQ (deckA.cueChanges, std::vector<bool> ({ true, false })) << "held until the release";

    press (pool, "K");
    release (pool, "K");
    press (pool, "K");
    clock.advance (3000);
    release (pool, "K");
    EXPECT_EQ (deckA.loop, 2) << "K steps once per press, without repeat";

    mapping->setController (nullptr);
}

TEST_F (BuiltinKeyboardTest, RestoreSelectsTheStoredKeyboardOrTheDesktopOneAndRemembersAChange)
{
    velqa::registerKeyboardPresets();
    registerBuiltinKeyboardDocuments();

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider (0);
    store.registerProvider (provider);
    auto stored = [&store] { return velqa::getStoredKeyboardControllerId (&store); };

    auto* list = KeyboardControllerList::getInstance();
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->getNumControllers (false), 2);

    EXPECT_EQ (stored(), 0u);
    velqa::restoreKeyboardControllerMapping (&aliases, &store);
    auto* keyboard = velqa::getKeyboardControllerMapping();
    ASSERT_NE (keyboard, nullptr);
    EXPECT_EQ (keyboard->getController()->getDocument().getInfo().getField (ControllerInfo::model), "PC Desktop Keyboard");
    EXPECT_EQ (centre.getControllerMapping (ControllerMapping::keyboardKind, 0).get(), keyboard);
    EXPECT_EQ (stored(), 0u) << "restoring stores nothing";

    keyboard->setController (list->getController (1));
    EXPECT_EQ (stored(), 2601205771u);

    keyboard->setController (list->getController (0));
    velqa::restoreKeyboardControllerMapping (&aliases, &store);
    EXPECT_EQ (velqa::getKeyboardControllerMapping(), keyboard) << "created once";

    store.setProperty (velqa::BrelvoxSettingsProvider::Key::keyboardControllerMapping,
                       settings::PropertyValue (settings::ControllerMappingPropertyValue ({}, {}, (int) 2601205771u, false, false, false)));
    velqa::restoreKeyboardControllerMapping (&aliases, &store);
    EXPECT_EQ (keyboard->getController()->getId(), 2601205771u);

    // A stored id that names no keyboard: the recheck goes back to the first one.
    store.setProperty (velqa::BrelvoxSettingsProvider::Key::keyboardControllerMapping,
                       settings::PropertyValue (settings::ControllerMappingPropertyValue ({}, {}, 12345, false, false, false)));
    velqa::reattachKeyboardController (&store);
    EXPECT_EQ (keyboard->getController()->getId(), 1773964988u);

    velqa::releaseKeyboardControllerMapping();
    EXPECT_EQ (velqa::getKeyboardControllerMapping(), nullptr);
    EXPECT_EQ (centre.countControllerMappings (ControllerMapping::keyboardKind), 0);
    store.unregisterProvider (provider);

    // Its documents' save timers run on this test's clock.
    delete list;
}

} // namespace
