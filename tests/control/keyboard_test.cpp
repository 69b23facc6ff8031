#include "control/KeyboardEventPool.h"
#include "control/KeyboardLayout.h"
#include "control/KeyState.h"
#include "support/FakeKeyState.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

/** A keyboard layout of a few keys, in use while it exists. */
struct ScopedLayout final : control::KeyboardLayout
{
    explicit ScopedLayout (std::map<juce::juce_wchar, control::LayoutKey> table) : keys (std::move (table))
    {
        control::setKeyboardLayout (this);
    }

    ~ScopedLayout() override { control::setKeyboardLayout (nullptr); }

    std::optional<control::LayoutKey> findKey (juce::juce_wchar c, bool) const override
    {
        const auto found = keys.find (c);
        return found != keys.end() ? std::optional<control::LayoutKey> (found->second) : std::nullopt;
    }

    std::map<juce::juce_wchar, control::LayoutKey> keys;
};

using namespace control;
using juce::KeyPress;
using juce::ModifierKeys;

// Records every event the pool puts out.
struct EventLog final : public mapping::ChipPinListener
{
    void chipPinChanged (mapping::ChipPin* pin) override
    {
        texts.add (static_cast<KeyboardEventPin*> (pin)->getEvent().getDescription (false));
    }

    juce::StringArray texts;
};

class KeyboardPoolTest : public ::testing::Test
{
protected:
    KeyboardPoolTest() { pool->getOutput().addListener (&log); }
    ~KeyboardPoolTest() override { pool->getOutput().removeListener (&log); }

    // The window system calls keyPressed for a key going down (and for each repeat) and
    // keyStateChanged for every transition.
    void press (const KeyPress& key, int keyCode)
    {
        keys.press (keyCode);
        pool->keyStateChanged (true, nullptr);
        pool->keyPressed (key, nullptr);
    }

    void release (int keyCode)
    {
        keys.release (keyCode);
        pool->keyStateChanged (false, nullptr);
    }

    zindo::test::FakeKeyState keys;
    core::Ref<KeyboardEventPool> pool { new KeyboardEventPool() };
    EventLog log;
};

constexpr int shiftKey = 0x10000001; // a modifier key's own code, never held in the pool

TEST_F (KeyboardPoolTest, KeyRepeatGivesOnePressAndOneRelease)
{
    press (KeyPress ('A'), 'A');
    pool->keyPressed (KeyPress ('A'), nullptr);
    pool->keyPressed (KeyPress ('A'), nullptr);
    release ('A');

    EXPECT_EQ (log.texts, (juce::StringArray { "A", "A" }));
    EXPECT_EQ (pool->getNumHeldKeys(), 0);
}

TEST_F (KeyboardPoolTest, ShiftLetGoFirstStillReleasesShiftC)
{
    keys.press (shiftKey);
    pool->keyStateChanged (true, nullptr);
    press (KeyPress ('C', ModifierKeys::shiftModifier, 'C'), 'C');
    release (shiftKey);
    EXPECT_EQ (log.texts, juce::StringArray { "shift + C" });

    release ('C');
    EXPECT_EQ (log.texts, (juce::StringArray { "shift + C", "shift + C" }));
}

TEST_F (KeyboardPoolTest, TheSameKeyWithOtherModifiersGivesNoSecondPress)
{
    press (KeyPress ('F', ModifierKeys::ctrlModifier, 0), 'F');
    pool->keyPressed (KeyPress ('F'), nullptr);
    EXPECT_EQ (log.texts, juce::StringArray { "ctrl + F" });
}

TEST_F (KeyboardPoolTest, LivePressesAreNormalisedToTheStoredForm)
{
    // X reports a letter as typed and a shifted digit as its symbol ("!" on a US keyboard).
    const ScopedLayout us ({ { '1', { '1', '1' } }, { '!', { '1', '1' } } });
    press (KeyPress ('f', ModifierKeys::ctrlModifier, 0), 'F');
    press (KeyPress ('!', ModifierKeys::shiftModifier, '!'), '1');

    const auto stored = KeyboardEvent (KeyPress::createFromDescription ("shift + 1")).getEventId();
    EXPECT_EQ (pool->getOutput().getEvent().getEventId(), stored);
    EXPECT_EQ (log.texts, (juce::StringArray { "ctrl + F", "shift + 1" }));
}

TEST_F (KeyboardPoolTest, ConsumesEveryPressAndAnswersWhetherItReleased)
{
    keys.press ('B');
    EXPECT_TRUE (pool->keyPressed (KeyPress ('B'), nullptr));
    EXPECT_TRUE (pool->keyPressed (KeyPress ('B'), nullptr));
    EXPECT_FALSE (pool->keyStateChanged (true, nullptr));
    keys.release ('B');
    EXPECT_TRUE (pool->keyStateChanged (false, nullptr));
    EXPECT_FALSE (pool->keyStateChanged (false, nullptr));
}

TEST (KeyNormalisation, LettersUpperCaseTheDigitRowGoesByPlaceAndShiftedKeysByWhatTheyTypeAlone)
{
    // A few keys of the German layout: the digit row's 6 (shift "&") and 0 (shift "="), and the
    // comma key (shift ";").
    const ScopedLayout german ({ { '6', { '6', '6' } }, { '&', { '6', '6' } }, { '0', { '0', '0' } }, { '=', { '0', '0' } },
                                 { ',', { 0, ',' } }, { ';', { 0, ',' } } });

    const struct
    {
        KeyPress live;
        int stored;
    } cases[] = {
        { KeyPress ('a'), 'A' },
        { KeyPress ('z', ModifierKeys::ctrlModifier, 0), 'Z' },
        { KeyPress ('Q'), 'Q' },
        { KeyPress ('&', ModifierKeys::shiftModifier, '&'), '6' },   // not 7, as on a US keyboard
        { KeyPress ('=', ModifierKeys::shiftModifier, '='), '0' },
        { KeyPress (';', ModifierKeys::shiftModifier, ';'), ',' },
        { KeyPress (',', ModifierKeys::ctrlModifier, 0), ',' },
        { KeyPress ('!', ModifierKeys::shiftModifier, '!'), '!' },   // no key of this layout types it
        { KeyPress (KeyPress::F11Key, ModifierKeys::shiftModifier, 0), KeyPress::F11Key },
    };

    for (const auto& c : cases)
    {
        const auto normalised = normaliseKeyPress (c.live);
        EXPECT_EQ (normalised.getKeyCode(), c.stored) << c.live.getTextDescription();
        EXPECT_EQ (normalised.getModifiers(), c.live.getModifiers());
    }
}

TEST (KeyboardEvents, Identifiers)
{
    EXPECT_EQ (KeyboardEvent (KeyPress (KeyPress::tabKey, ModifierKeys::altModifier, 0)).getEventId(), 67108873);
    EXPECT_EQ (KeyboardEvent (KeyPress ('A', ModifierKeys::ctrlModifier, 0)).getEventId(), 33554497);
    // X11's extended-key bit is folded below the modifier flags: shift + cursor left still sorts
    // before every ctrl key, as mapping files are written.
    const auto shiftLeft = KeyboardEvent (KeyPress (KeyPress::leftKey, ModifierKeys::shiftModifier, 0)).getEventId();
    EXPECT_EQ (shiftLeft, 16777216 + 0x10000 + (KeyPress::leftKey & 0xffff));
    EXPECT_LT (shiftLeft, KeyboardEvent (KeyPress (',', ModifierKeys::ctrlModifier, 0)).getEventId());
    EXPECT_LT (KeyboardEvent (KeyPress (KeyPress::F11Key)).getEventId(), KeyboardEvent (KeyPress (KeyPress::tabKey, ModifierKeys::shiftModifier, 0)).getEventId());
}

TEST (KeyboardEvents, XmlForm)
{
    const KeyboardEvent ctrlF (KeyPress ('F', ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ (ctrlF.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<keyboard keys=\"ctrl + F\"/>");

    KeyboardEvent read;
    EXPECT_TRUE (read.loadFromXml (juce::XmlElement (*juce::parseXML ("<keyboard keys=\"option + cursor left\"/>"))));
    EXPECT_EQ (read.getKeyPress(), KeyPress (KeyPress::leftKey, ModifierKeys::altModifier, 0));

    for (const auto* text : { "<keyboard keys=\"\"/>", "<keyboard/>", "<midi keys=\"A\"/>" })
    {
        KeyboardEvent failed (KeyPress ('A'));
        EXPECT_FALSE (failed.loadFromXml (*juce::parseXML (text))) << text;
        EXPECT_FALSE (failed.isValid()) << text;
    }
}

TEST (KeyboardEvents, LocalisedDescriptions)
{
    EXPECT_EQ (KeyboardEvent::localiseDescription ("F11"), "F11");
    EXPECT_EQ (KeyboardEvent::localiseDescription ("ctrl + shift + S"), "ctrl + shift + S");
    EXPECT_EQ (KeyboardEvent::localiseDescription ("ctrl + ,"), "ctrl + ,");

    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"ctrl\" = \"Strg\"\n", false));
    EXPECT_EQ (KeyboardEvent (KeyPress (',', ModifierKeys::ctrlModifier, 0)).getDescription (true), "Strg + ,");
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (KeyboardEvents, PinTakesDescriptions)
{
    core::Ref<KeyboardEventPin> pin (new KeyboardEventPin());
    EXPECT_TRUE (pin->setFromText ("ctrl + shift + S", false));
    EXPECT_EQ (pin->getTextOrEmpty(), "ctrl + shift + S");
    EXPECT_FALSE (pin->setFromText ("", false));
    EXPECT_EQ (pin->getDefaultText(), "");
}

} // namespace
