#include "tracks/KeyType.h"
#include "tracks/MusicalKeys.h"
#include "tracks/ReferenceKey.h"
#include "tracks/Track.h"
#include "tracks/TrackPropertyIds.h"

#include "lube/Values.h"
#include "lube/types/StringTypes.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace tracks;

juce::String display (const juce::String& stored, int notation)
{
    return KeyType::getDisplayText (stored, notation);
}

juce::StringArray keysOf (const KeyMap& map)
{
    juce::StringArray keys;
    for (const auto& entry : map)
        keys.add (entry.first);
    return keys;
}

TEST (KeyTables, HoldEveryNameOfTheTwentyFourKeys)
{
    EXPECT_EQ (getMusicalNamesMap().size(), 25u);
    EXPECT_EQ (getCodesMap().size(), 25u);
    EXPECT_EQ (getToCodeMap().size(), 58u);
    EXPECT_EQ (getToMusicalMap().size(), 58u);

    EXPECT_EQ (keysOf (getCodesMap()).joinIntoString (" "),
               "1A 1B 2A 2B 3A 3B 4A 4B 5A 5B 6A 6B 7A 7B 8A 8B 9A 9B 10A 10B 11A 11B 12A 12B None");
    EXPECT_EQ (keysOf (getMusicalNamesMap()).joinIntoString (" "),
               "A Ab Abm Am B Bb Bbm Bm C Cm D Db Dbm Dm E Eb Ebm Em F Fm G Gb Gbm Gm None");
}

TEST (KeyTables, NaturalOrder)
{
    EXPECT_LT (naturalCompare ("2A", "10A"), 0);
    EXPECT_GT (naturalCompare ("10A", "9B"), 0);
    EXPECT_LT (naturalCompare ("12B", "None"), 0);
    EXPECT_LT (naturalCompare ("A", "Ab"), 0);
    EXPECT_LT (naturalCompare ("Ab", "a"), 0);
    EXPECT_EQ (naturalCompare ("8A", "8A"), 0);
    EXPECT_LT (naturalCompare ("track 9", "track 10"), 0);
}

TEST (KeyDisplay, ShowsTheChosenNotationAndNothingForOtherTexts)
{
    struct Case
    {
        const char* stored;
        const char* asCode;
        const char* asMusical;
    };

    for (const auto& c : { Case { "Am", "8A", "Am" }, Case { "G#m", "1A", "Abm" }, Case { "8A", "8A", "Am" },
                           Case { "4d", "11B", "A" }, Case { "None", "", "" }, Case { "am", "", "" }, Case { "", "", "" } })
    {
        EXPECT_EQ (display (c.stored, 1), c.asCode) << c.stored;
        EXPECT_EQ (display (c.stored, 2), c.asCode) << c.stored;
        EXPECT_EQ (display (c.stored, 0), c.asMusical) << c.stored;
    }
}

TEST (KeyDisplay, KeysSortByWhatTheyShow)
{
    lube::Values values;
    for (const auto* key : { "Bm", "Gm", "", "Abm", "C" }) // 10A 6A - 1A 8B
        values.add (lube::Value (std::in_place_type<KeyType>, juce::String (key)));
    values.sort();

    juce::StringArray order;
    for (int i = 0; i < values.size(); ++i)
        order.add (values.get (i).getString());

    // With the type's notation, codes from the setting or musical names before it.
    const auto expected = KeyType::getInstance().getNotation() == 0 ? juce::StringArray ({ "", "Abm", "Bm", "C", "Gm" })
                                                                    : juce::StringArray ({ "", "Abm", "Gm", "C", "Bm" });
    EXPECT_EQ (order, expected);
}

TEST (KeyTransposition, KeepsTheModeAndWrapsAroundTheOctave)
{
    EXPECT_EQ (transposeKey ("Am", 3), "Cm");
    EXPECT_EQ (transposeKey ("B", 1), "C");
    EXPECT_EQ (transposeKey ("Ab", -1), "G");
    EXPECT_EQ (transposeKey ("Gm", 1), "Abm");
    EXPECT_EQ (transposeKey ("C", -25), "B");
    EXPECT_EQ (transposeKey ("Am", 0), "Am");
}

TEST (KeyTransposition, OtherNamesOfKeysAreReadAndNonKeysStayAsTheyAre)
{
    EXPECT_EQ (transposeKey ("8A", 3), "Cm");
    EXPECT_EQ (transposeKey ("G#", 1), "A");
    EXPECT_EQ (transposeKey ("", 2), "");
    EXPECT_EQ (transposeKey ("Unknown", 2), "Unknown");
    EXPECT_EQ (keyIndexAfterTranspose ("Am", 3), 16);
    EXPECT_EQ (keyIndexAfterTranspose ("Unknown", 3), -1);
}

/** A track holding its key and comments in memory. */
class KeyedTrack : public Track
{
public:
    KeyedTrack (const juce::String& key, const juce::String& comments) : Track (nullptr)
    {
        values[TrackPropertyIds::key] = lube::Value (std::in_place_type<KeyType>, key);
        values[TrackPropertyIds::comments] = lube::Value (std::in_place_type<lube::LimitedTextType>, comments);
    }

    lube::Id getId() const override { return 1; }
    void getDisplayText (juce::String& text) const override { text.clear(); }
    bool isPropertyEditable (lube::Id) const override { return true; }
    const lube::Value& getValue (lube::Id property) const override
    {
        const auto it = values.find (property);
        return it != values.end() ? it->second : getUndefinedValue();
    }
    bool doSetValue (lube::Id property, const lube::Value& value) override
    {
        values[property] = value;
        return true;
    }

private:
    std::map<lube::Id, lube::Value> values;
};

TEST (KeyFromComments, AnEmptyKeyIsFilledFromALeadingCode)
{
    struct Case
    {
        const char* key;
        const char* comments;
        bool filled;
        const char* result;
    };

    for (const auto& c : { Case { "", "10A - Energy 7", true, "Bm" }, Case { "", "8A deep", true, "Am" },
                           Case { "", "Key of life", false, "" }, Case { "", "", false, "" },
                           Case { "Gm", "8A deep", false, "Gm" }, Case { "", "None of it", false, "" } })
    {
        KeyedTrack track (c.key, c.comments);
        EXPECT_EQ (fillKeyFromComments (track), c.filled) << c.comments;
        const auto& key = track.getValue (TrackPropertyIds::key);
        EXPECT_EQ (key.getString(), c.result) << c.comments;
        EXPECT_TRUE (key.isType<KeyType>());
    }
}

//==============================================================================
struct ReferenceLog : ReferenceKeyListener
{
    void referenceKeyChanged (ReferenceKey*, const juce::String& key) override { keys.add (key); }
    juce::StringArray keys;
};

TEST (ReferenceKeys, CompatibleKeysAreTheKeyItsNeighboursAndItsRelative)
{
    EXPECT_EQ (ReferenceKey::getCompatibleKeys ("8A"), juce::StringArray ({ "8A", "9A", "7A", "8B" }));
    EXPECT_EQ (ReferenceKey::getCompatibleKeys ("1B"), juce::StringArray ({ "1B", "2B", "12B", "1A" }));
    EXPECT_EQ (ReferenceKey::getCompatibleKeys ("12A"), juce::StringArray ({ "12A", "1A", "11A", "12B" }));
    EXPECT_EQ (ReferenceKey::getCompatibleKeys ("Am"), juce::StringArray ({ "8A", "9A", "7A", "8B" }));
    EXPECT_TRUE (ReferenceKey::getCompatibleKeys ("None").isEmpty());
    EXPECT_TRUE (ReferenceKey::getCompatibleKeys ("am").isEmpty());
}

TEST (ReferenceKeys, KeyShifts)
{
    EXPECT_EQ (ReferenceKey::getKeyShift ("8A", "8A"), 0);
    EXPECT_EQ (ReferenceKey::getKeyShift ("8A", "9A"), 0);
    EXPECT_EQ (ReferenceKey::getKeyShift ("3A", "8A"), -1);
    EXPECT_EQ (ReferenceKey::getKeyShift ("Bbm", "Am"), -1);
    EXPECT_EQ (ReferenceKey::getKeyShift ("nothing", "8A"), 0);
    EXPECT_EQ (ReferenceKey::getKeyShift ("8A", ""), 0);

    for (int n = 1; n <= 12; ++n)
        for (int m = 1; m <= 12; ++m)
        {
            const auto shift = ReferenceKey::getKeyShift (juce::String (n) + "B", juce::String (m) + "A");
            EXPECT_GE (shift, -6);
            EXPECT_LE (shift, 6);
        }
}

TEST (ReferenceKeys, SettingTheKeyTellsListenersEveryTime)
{
    auto& reference = *ReferenceKey::getInstance();
    ReferenceLog log;
    reference.addListener (&log);

    reference.setKey ("Am");
    EXPECT_TRUE (reference.isCompatible ("9A"));
    EXPECT_TRUE (reference.isCompatible ("C"));
    EXPECT_FALSE (reference.isCompatible ("10A"));

    reference.setKey ("Am");
    reference.setKey ("");
    EXPECT_FALSE (reference.isCompatible ("8A"));
    EXPECT_FALSE (reference.isCompatible (""));

    reference.setKey ("None");
    EXPECT_FALSE (reference.isCompatible ("1B"));

    EXPECT_EQ (log.keys, juce::StringArray ({ "Am", "Am", "", "None" }));
    reference.removeListener (&log);
    reference.setKey ("");
}

} // namespace
