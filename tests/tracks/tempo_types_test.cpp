#include "lube/NumericInfo.h"
#include "lube/Value.h"
#include "lube/Values.h"
#include "lube/types/ObjectType.h"
#include "tracks/TempoTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace tracks;

lube::Value tempo (double bpm)
{
    return lube::Value (std::in_place_type<TempoType>, bpm);
}

lube::Value tempoClass (double low, double high)
{
    return lube::Value (std::in_place_type<lube::ObjectValType<TempoRange>>,
                        TempoRange (lube::Range<double> (low, false, high, true)));
}

std::unique_ptr<lube::Classifier> newClassifier()
{
    const auto value = tempo (120.0);
    return std::unique_ptr<lube::Classifier> (value.getType().getClassifier (value.getData()));
}

TEST (TempoClasses, TempiFallIntoTenBeatClassesWithinTheValidRange)
{
    struct Case
    {
        double bpm;
        const char* expected;
    };

    for (const auto& c : { Case { 129.99, "120.00 < 130.00" }, Case { 130.0, "130.00 < 140.00" }, Case { 40.0, "40.00 < 50.00" },
                           Case { 499.99, "490.00 < 500.00" }, Case { 35.0, "" }, Case { 500.0, "" } })
    {
        auto classifier = newClassifier();
        classifier->addValue (tempo (c.bpm));
        const auto& classes = classifier->getClasses();
        EXPECT_EQ (classes.isEmpty() ? juce::String() : classes.get (0).toString(), c.expected) << c.bpm;
    }
}

TEST (TempoClasses, TempiOfOneClassGiveOneClass)
{
    auto classifier = newClassifier();
    classifier->addValue (tempo (128.0));
    classifier->addValue (tempo (125.0));
    classifier->addValue (tempo (92.0));

    const auto& classes = classifier->getClasses();
    ASSERT_EQ (classes.size(), 2);
    EXPECT_EQ (classes.get (0).toString(), "90.00 < 100.00");
    EXPECT_EQ (classes.get (1).toString(), "120.00 < 130.00");
}

TEST (TempoClasses, AChosenSetOfClassesMatchesTheTempiInsideIt)
{
    auto classifier = newClassifier();
    lube::Values chosen;
    chosen.add (tempoClass (140.0, 150.0));
    chosen.add (tempoClass (120.0, 130.0));
    classifier->setClasses (chosen);

    EXPECT_TRUE (classifier->containsValue (tempo (145.0)));
    EXPECT_TRUE (classifier->containsValue (tempo (120.0)));
    EXPECT_FALSE (classifier->containsValue (tempo (135.0)));
    EXPECT_FALSE (classifier->containsValue (tempo (130.0)));
    EXPECT_FALSE (classifier->containsValue (tempo (20.0)));
}

TEST (TempoClasses, RangesOrderByTheirEnds)
{
    const TempoRange low (lube::Range<double> (120.0, false, 130.0, true));
    const TempoRange high (lube::Range<double> (130.0, false, 140.0, true));
    const TempoRange wide (lube::Range<double> (120.0, false, 140.0, true));

    EXPECT_EQ (low.compareTo (high), -1);
    EXPECT_EQ (high.compareTo (low), 1);
    EXPECT_EQ (low.compareTo (wide), -1);
    EXPECT_EQ (low.compareTo (*std::unique_ptr<TempoRange> (low.clone())), 0);
    EXPECT_EQ (low.getItemIndex().getValue(), -1);
    EXPECT_TRUE (low.contains (120.0));
    EXPECT_FALSE (low.contains (130.0));
}

TEST (NumericTrackTypes, RangesDefaultsAndTexts)
{
    struct Case
    {
        lube::Value value;
        double defaultValue;
        double inside;
        double outside;
    };

    const auto currentYear = static_cast<double> (juce::Time::getCurrentTime().getYear());

    for (const auto& c : { Case { tempo (120.0), 120.0, 40.0, 500.0 },
                           Case { lube::Value (std::in_place_type<DiscType>, std::int16_t (1)), 0.0, 99.0, 0.0 },
                           Case { lube::Value (std::in_place_type<TrackIndexType>, std::int32_t (1)), 1.0, 1.0, 100.0 },
                           Case { lube::Value (std::in_place_type<YearType>, std::int32_t (1)), currentYear, 9999.0, 0.0 } })
    {
        lube::NumericInfo info;
        c.value.getNumericInfo (info);
        EXPECT_EQ (info.defaultValue, c.defaultValue);
        EXPECT_TRUE (info.range.contains (c.inside));
        EXPECT_FALSE (info.range.contains (c.outside));
    }

    EXPECT_EQ (tempo (127.456).toString(), "127.46");
    EXPECT_EQ (lube::Value (std::in_place_type<DiscType>, std::int16_t (0)).toString(), "");
    EXPECT_EQ (lube::Value (std::in_place_type<YearType>, std::int32_t (1999)).toString(), "1999");
    EXPECT_EQ (lube::Value (std::in_place_type<DiscType>, std::int16_t (2)).getType().getClassifier ({}), nullptr);
}

} // namespace
