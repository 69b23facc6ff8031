#include "StatusKinds.h"

#include "lube/Scanner.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "tracks/TrackQualityType.h"
#include "tracks/TrackStatusType.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

using tracks::TrackStatus;
using tracks::TrackStatusType;

class TrackStatusTest : public testing::Test
{
protected:
    void SetUp() override { tracks_test::registerStatusKinds(); }

    static TrackStatus statusOf (std::initializer_list<std::int32_t> kinds)
    {
        TrackStatus status;
        for (const auto kind : kinds)
            status.addItem (kind, 0.0f);
        return status;
    }

    static lube::Value valueOf (const TrackStatus& status) { return lube::Value (std::in_place_type<TrackStatusType>, status); }
};

TEST_F (TrackStatusTest, TheTextAndIndexAreThoseOfTheMostImportantKind)
{
    struct Case
    {
        std::initializer_list<std::int32_t> kinds;
        const char* text;
        std::int64_t index;
    };

    for (const auto& c : { Case { { 1, 4 }, "Remote Track", 3 }, Case { { 2, 3 }, "Sandbox Failure", 1 },
                           Case { { 3, 9 }, "Task is Running", 2 }, Case { { 1 }, "Missing", 0 }, Case { {}, "", -1 },
                           Case { { 9, 13 }, "", -1 } })
    {
        const auto value = valueOf (statusOf (c.kinds));
        EXPECT_EQ (value.toString(), c.text);
        EXPECT_EQ (value.getItemIndex().getValue(), c.index) << c.text;
    }
}

TEST_F (TrackStatusTest, SettingAnIndexGivesAStatusOfThatKindAlone)
{
    auto value = valueOf (statusOf ({ 4, 9 }));
    value.setItemIndex (0);
    EXPECT_EQ (value.toString(), "Missing");
    EXPECT_EQ (TrackStatusType::statusOf (value.getData()).size(), 1);

    value.setItemIndex (std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE (TrackStatusType::statusOf (value.getData()).isEmpty());
    EXPECT_EQ (value.getItemCount().getValue(), 4);
}

TEST_F (TrackStatusTest, StatusTextsAreReadExactly)
{
    EXPECT_TRUE (TrackStatus ("Missing").contains (1));
    EXPECT_TRUE (TrackStatus ("Remote Track").contains (4));
    EXPECT_TRUE (TrackStatus ("missing").isEmpty());
    EXPECT_TRUE (TrackStatus (" Missing").isEmpty());

    for (const auto& [text, expected] : { std::pair { "\"Task is Running\"", "Task is Running" }, std::pair { "\"missing\"", "" } })
    {
        auto value = valueOf (statusOf ({ 4 }));
        lube::StringTextSource source (text);
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        EXPECT_TRUE (value.deserialize (tokens));
        EXPECT_EQ (value.toString(), expected);
    }

    auto value = valueOf (statusOf ({ 4 }));
    lube::StringTextSource source ("Missing");
    lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
    EXPECT_FALSE (value.deserialize (tokens));
    EXPECT_EQ (value.toString(), "Remote Track");

    // What a status writes reads back, blanks included.
    const auto written = value.toDisplayString();
    EXPECT_EQ (written, "\"Remote Track\"");
    auto back = valueOf (statusOf ({ 1 }));
    lube::StringTextSource writtenSource (written);
    lube::TokenStream writtenTokens (writtenSource, lube::ValueScanner::getInstance());
    EXPECT_TRUE (back.deserialize (writtenTokens));
    EXPECT_EQ (back.toString(), "Remote Track");
}

TEST_F (TrackStatusTest, CopiesShareItemsAndOnlySharedItemsAreEqual)
{
    const auto status = statusOf ({ 1, 4 });
    const auto copy = status;
    EXPECT_TRUE (copy == status);
    EXPECT_EQ (copy.getItem (1), status.getItem (1));
    EXPECT_FALSE (statusOf ({ 1, 4 }) == status);

    auto changed = status;
    changed.removeItem (4);
    EXPECT_FALSE (changed == status);
    EXPECT_TRUE (status.contains (4));
}

TEST_F (TrackStatusTest, TheDisplayedKindsAreThoseOfTheLowestPriorityPresent)
{
    EXPECT_EQ (statusOf ({ 1, 4 }).getDisplayedKinds(), (std::vector<std::int32_t> { 1 })) << "its text is still Remote Track";

    auto status = statusOf ({ 4, 9, 11 });
    EXPECT_EQ (status.getDisplayedKinds(), (std::vector<std::int32_t> { 4, 9, 11 }));

    status.addItem (1, 0.0f);
    EXPECT_EQ (status.getDisplayedKinds(), (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ (status.getTopItem()->getKind(), 1);

    status.removeItem (1);
    EXPECT_EQ (status.getDisplayedKinds(), (std::vector<std::int32_t> { 4, 9, 11 }));

    EXPECT_EQ (TrackStatus().getTopItem()->getKind(), 0);
    std::vector<core::Ref<tracks::TrackStatusItem>> items;
    TrackStatus().getDisplayedItems (items);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items.front(), tracks::TrackStatusFactory::getInstance()->getEmptyItem());
}

TEST_F (TrackStatusTest, AKindNeverRegisteredGivesTheEmptyItemIsNeverStoredAndIsLoggedOnce)
{
    struct Lines : juce::Logger
    {
        void logMessage (const juce::String& message) override { lines.add (message); }
        juce::StringArray lines;
    } logged;
    juce::Logger::setCurrentLogger (&logged);

    auto* factory = tracks::TrackStatusFactory::getInstance();
    const auto& empty = factory->getEmptyItem();
    EXPECT_EQ (factory->createItem (777), empty);
    EXPECT_EQ (factory->createItem (777)->getKind(), 0);

    TrackStatus status;
    status.addItem (777, 5.0f);
    status.addItem (0, 3.0f);
    EXPECT_TRUE (status.isEmpty());
    EXPECT_EQ (empty->getValue(), 0.0f) << "the shared empty item is never changed";

    status.addItem (4, 0.0f);
    status.addItem (778, 1.0f);
    EXPECT_EQ (status.getDisplayedKinds(), (std::vector<std::int32_t> { 4 }));

    juce::Logger::setCurrentLogger (nullptr);
    // Once per unknown kind: 777 (asked three times), 0 and 778.
    ASSERT_EQ (logged.lines.size(), 3) << logged.lines.joinIntoString ("\n");
    EXPECT_TRUE (logged.lines[0].contains ("kind 777"));
    EXPECT_TRUE (logged.lines[1].contains ("kind 0"));
    EXPECT_TRUE (logged.lines[2].contains ("kind 778"));
    EXPECT_EQ (factory->createItem (4)->getKind(), 4);
}

TEST_F (TrackStatusTest, StatusesOrderByTheKindOfTheirTopItem)
{
    const auto missing = valueOf (statusOf ({ 1, 4 }));
    const auto remote = valueOf (statusOf ({ 4 }));
    const auto none = valueOf (TrackStatus());

    EXPECT_LT (none, missing);
    EXPECT_LT (missing, remote);
    EXPECT_EQ (remote.compare (valueOf (statusOf ({ 4, 9 }))), 0);
}

TEST_F (TrackStatusTest, InheritedKindsFollowTheSourceAndTheOthersStay)
{
    const auto source = statusOf ({ 1 });
    auto entry = statusOf ({ 8, 4 });

    tracks::TrackStatusFactory::getInstance()->copyInheritedItems (source, entry);

    EXPECT_TRUE (entry.contains (1));
    EXPECT_TRUE (entry.contains (8));
    EXPECT_FALSE (entry.contains (4));
    EXPECT_EQ (entry.getItem (1), source.getItem (1));
}

TEST_F (TrackStatusTest, ItemValuesAreSharedWithEveryCopyAndTellTheirListeners)
{
    struct Listener : lube::ObjectListener
    {
        void objectChanged (lube::Object*) override { ++calls; }
        int calls = 0;
    } listener;

    const auto status = statusOf ({ 3 });
    const auto copy = status;
    status.getItem (3)->addObjectListener (&listener);
    status.getItem (3)->setValue (42.0f);

    EXPECT_EQ (copy.getItem (3)->getValue(), 42.0f);
    EXPECT_EQ (listener.calls, 1);
    status.getItem (3)->removeObjectListener (&listener);
}

//==============================================================================
class TrackQualityTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto& registry = tracks::TrackQualityRegistry::getInstance();
        registry.add (1, "Poor");
        registry.add (2, "Average");
        registry.add (3, "Good");
    }

    void TearDown() override { tracks::TrackQualityRegistry::deleteInstance(); }

    static lube::Value quality (std::int32_t number)
    {
        return lube::Value (std::in_place_type<tracks::TrackQualityType>, number);
    }
};

TEST_F (TrackQualityTest, EnumeratesTheEntriesOfTheRegistry)
{
    auto value = quality (2);
    EXPECT_EQ (value.getItemCount().getValue(), 3);
    EXPECT_EQ (value.getItemIndex().getValue(), 1);

    value.setItemIndex (2);
    EXPECT_EQ (value.get<tracks::TrackQualityType>(), 3);

    value.setItemIndex (7);
    EXPECT_EQ (value.get<tracks::TrackQualityType>(), 3);
    EXPECT_EQ (quality (9).getItemIndex().getValue(), -1);
}

TEST_F (TrackQualityTest, IsWrittenAndReadAsTheEntrysName)
{
    auto value = quality (1);
    EXPECT_EQ (value.toDisplayString(), "Poor");
    EXPECT_EQ (quality (9).toDisplayString(), "");

    for (const auto& [text, accepted, expected] : { std::tuple { "Good", true, 3 }, std::tuple { "Excellent", false, 3 },
                                                    std::tuple { "\"Poor\"", false, 3 } })
    {
        lube::StringTextSource source (text);
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        EXPECT_EQ (value.deserialize (tokens), accepted) << text;
        EXPECT_EQ (value.get<tracks::TrackQualityType>(), expected) << text;
    }
}

TEST_F (TrackQualityTest, QualitiesOrderByNumber)
{
    EXPECT_LT (quality (1), quality (3));
    EXPECT_EQ (quality (2).compare (quality (2)), 0);
}

} // namespace
