#include "maquillage/StylableImageButtonComponent.h"
#include "velqa/engine/player/ui/ViewUtilities.h"
#include "velqa/ui/settings/RecSettingsComponent.h"
#include "velqa/ui/widgets/Coloured.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST (MeterPosition, FollowsTheLevelInDecibelsPiecewiseAndReadsZeroDecibelsAtEightyFivePercent)
{
    struct Case
    {
        float gain;
        float position;
    };
    const Case cases[] = {
        { 1.0f, 0.85f },
        { 0.1f, 0.425f },       // -20 dB
        { 0.001f, 0.02125f },   // -60 dB
        { 2.0f, 0.97794f },     // +6.02 dB: not clamped
        { std::pow (10.0f, -65.0f / 20.0f), 0.010625f },
        { std::pow (10.0f, -45.0f / 20.0f), 0.0956250f },
        { std::pow (10.0f, -35.0f / 20.0f), 0.19125f },
        { std::pow (10.0f, -25.0f / 20.0f), 0.34f },
        { std::pow (10.0f, -70.0f / 20.0f), 0.0f },
        { std::pow (10.0f, 7.0588f / 20.0f), 1.0f },
        { 0.0f, 0.0f },
        { -0.5f, 0.0f },
        { 1.0e-4f, 0.0f },      // -80 dB
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (velqa::gainToMeterPosition (c.gain), c.position, 2e-5f) << c.gain;

    // Continuous across the range edges, and rising.
    float previous = 0.0f;
    for (float db = -69.9f; db < 10.0f; db += 0.1f)
    {
        const float position = velqa::gainToMeterPosition (std::pow (10.0f, db / 20.0f));
        EXPECT_GT (position, previous) << db;
        EXPECT_LT (position - previous, 0.003f) << db;
        previous = position;
    }
}

TEST (RollSelector, HoldsTwelveItemsFromOneThirtySecondToFull)
{
    maquillage::StylableImageButtonComponent selector;
    velqa::addRollingFrequencyItems (selector);

    const char* texts[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32", "Full" };
    const auto& items = selector.getItems();
    ASSERT_EQ (items.size(), 12u);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (items[(size_t) i]->text, texts[i]);
        EXPECT_EQ (items[(size_t) i]->id, i + 1);
        EXPECT_EQ (items[(size_t) i]->parentId, 0);
        EXPECT_TRUE (items[(size_t) i]->subItems.empty());
        EXPECT_TRUE (items[(size_t) i]->menuIcon.isNull());
        EXPECT_EQ (velqa::rollLengthIndexForItem (i + 1), i);
    }
    EXPECT_EQ (velqa::rollLengthIndexForItem (12), 11) << "Full: no roll";
    EXPECT_EQ (velqa::rollLengthIndexForItem (0), -1);
    EXPECT_EQ (velqa::rollLengthIndexForItem (13), -1);
}

TEST (ViewUtilities, FormatNamesAndThePeakFlashColour)
{
    EXPECT_EQ (velqa::RecSettingsComponent::getFormatNames().joinIntoString (","), "WAV,AIFF,OGG,FLAC");

    const auto red = velqa::getPaletteColour8();
    EXPECT_TRUE (red.isOpaque());
    EXPECT_EQ (red.getRed(), 255);
    EXPECT_EQ (red.getGreen(), 0);
    EXPECT_EQ (red.getBlue(), 0);
}

} // namespace
