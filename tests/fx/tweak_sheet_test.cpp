#include "fx/TweakSheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{

/** A tweakable of named two-valued tweaks that records every setTweak. */
class RecordingTweakable : public fx::Tweakable
{
public:
    explicit RecordingTweakable (std::vector<juce::String> tweakNames) : names (std::move (tweakNames)), values (names.size())
    {
        for (const auto& name : names)
            infos.push_back ({ name, fx::TweakInfo::unipolarKind, 0, fx::TweakInfo::readable | fx::TweakInfo::writable, 0.0, 2 });
    }

    int getNumTweaks() const override { return static_cast<int> (names.size()); }
    const fx::TweakInfo& getTweakInfo (int index) const override { return infos[static_cast<std::size_t> (index)]; }
    const fx::Tweak& getTweak (int index) override { return values[static_cast<std::size_t> (index)]; }
    void setTweak (int index, const fx::Tweak& tweak) override
    {
        values[static_cast<std::size_t> (index)].assign (tweak);
        ++sets;
        notifyListeners();
    }

    std::vector<juce::String> names;
    std::vector<fx::TweakInfo> infos;
    std::vector<fx::MultiTweak<2>> values;
    int sets = 0;
};

const char* const filterTweaks[] = { "Wet/Dry", "Active filter", "Low filter cutoff", "Low filter reso", "High filter cutoff", "High filter reso" };
const char* const settings[] = { "Amount", "Active", "Invert", "Min", "Max", "Begin", "End", "Curvature", "Asymmetry" };

/** The channel filter's tweak list as the sheet addresses it: the micro effect's own tweaks, a
    modulation set per filter tweak, the filter's tweaks, and (when asked) the leveller's
    modulation sets. */
struct ChannelFilterStandIn
{
    explicit ChannelFilterStandIn (bool withLeveller)
    {
        list->addAllTweaks (micro.get(), true, {});
        for (const char* target : filterTweaks)
            addModulation (target);
        list->addAllTweaks (filter.get(), true, {});
        if (withLeveller)
            for (const char* target : { "Input gain", "Output gain" })
                addModulation (target);
    }

    void addModulation (const char* target)
    {
        modulations.push_back (new RecordingTweakable ({ settings, settings + 9 }));
        list->addAllTweaks (modulations.back().get(), true, target);
    }

    double value (const juce::String& name, int valueIndex = 0)
    {
        const int index = fx::findTweakByName (*list, name);
        return index >= 0 ? list->getTweak (index).getValue (valueIndex) : -1.0;
    }

    int sets() const
    {
        int n = micro->sets + filter->sets;
        for (const auto& m : modulations)
            n += m->sets;
        return n;
    }

    core::Ref<RecordingTweakable> micro { new RecordingTweakable ({ "Power", "Amount" }) };
    core::Ref<RecordingTweakable> filter { new RecordingTweakable ({ filterTweaks, filterTweaks + 6 }) };
    std::vector<core::Ref<RecordingTweakable>> modulations;
    core::Ref<fx::Tweaks> list { new fx::Tweaks() };
};

std::vector<std::uint8_t> embeddedBytes()
{
    const auto& sheet = fx::getEmbeddedTweakSheet();
    const auto* p = static_cast<const std::uint8_t*> (sheet.getData());
    return { p, p + sheet.getSize() };
}

std::uint32_t wordAt (const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) | (static_cast<std::uint32_t> (bytes[offset + 3]) << 24);
}

void putWord (std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t> (i)] = static_cast<std::uint8_t> (word >> (8 * i));
}

bool reads (const std::vector<std::uint8_t>& bytes)
{
    juce::MemoryInputStream input (bytes.data(), bytes.size(), false);
    core::Ref<fx::TweakSheetModel> model (new fx::TweakSheetModel());
    return model->read (input);
}

//==============================================================================
TEST (TweakSheet, TheChecksumIsCrc16Xmodem)
{
    EXPECT_EQ (fx::crc16Xmodem ("123456789", 9), 0x31C3);
    EXPECT_EQ (fx::crc16Xmodem ("", 0), 0);
}

TEST (TweakSheet, TheEmbeddedSheetHasItsLayoutAndRecordOrder)
{
    const auto bytes = embeddedBytes();
    ASSERT_EQ (bytes.size(), 12272u);
    const std::uint32_t header[] = { 12272, 24, 256, 2, 153, 12240 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (wordAt (bytes, 4 * static_cast<std::size_t> (i)), header[i]) << i;
    EXPECT_EQ (wordAt (bytes, 24 + 12240), 8u);
    EXPECT_EQ (wordAt (bytes, 24 + 12240 + 4), fx::crc16Xmodem (bytes.data() + 24, 12240));

    juce::MemoryInputStream input (bytes.data(), bytes.size(), false);
    core::Ref<fx::TweakSheetModel> model (new fx::TweakSheetModel());
    ASSERT_TRUE (model->read (input));
    const auto& records = model->getRecords();
    ASSERT_EQ (records.size(), 153u);

    std::vector<std::pair<juce::String, std::uint32_t>> expected { { "Power", 0 }, { "Amount", 0 }, { "Amount", 1 } };
    for (const char* target : filterTweaks)
        for (const char* setting : settings)
            for (std::uint32_t v = 0; v < 2; ++v)
                expected.push_back ({ juce::String (target) + setting, v });
    for (const char* target : filterTweaks)
        expected.push_back ({ target, 0 });
    for (const char* target : { "Input gain", "Output gain" })
        for (const char* setting : settings)
            for (std::uint32_t v = 0; v < 2; ++v)
                expected.push_back ({ juce::String (target) + setting, v });
    ASSERT_EQ (expected.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ (records[i].name, expected[i].first) << i;
        EXPECT_EQ (records[i].valueIndex, expected[i].second) << i;
        EXPECT_EQ (records[i].marker, 0xDEADBEEFu) << i;
    }
}

TEST (TweakSheet, ReadingRefusesBrokenSheets)
{
    const auto good = embeddedBytes();
    ASSERT_TRUE (reads (good));

    struct Case
    {
        const char* what;
        std::function<void (std::vector<std::uint8_t>&)> breakIt;
    };
    const Case cases[] = {
        { "31 bytes", [] (auto& b) { b.resize (31); } },
        { "version 255", [] (auto& b) { putWord (b, 8, 255); } },
        { "header size 28", [] (auto& b) { putWord (b, 4, 28); } },
        { "no records", [] (auto& b) { putWord (b, 16, 0); } },
        { "records of 79 bytes", [] (auto& b) { putWord (b, 16, 155); } },
        { "an area longer than the stream", [] (auto& b) { putWord (b, 16, 0x01000000); putWord (b, 20, 80u * 0x01000000); } },
        { "a cut trailer", [] (auto& b) { b.resize (b.size() - 1); } },
        { "trailer size 4", [] (auto& b) { putWord (b, 24 + 12240, 4); } },
        { "a wrong checksum", [] (auto& b) { putWord (b, 24 + 12240 + 4, wordAt (b, 24 + 12240 + 4) ^ 1); } },
    };
    for (const auto& c : cases)
    {
        auto broken = good;
        c.breakIt (broken);
        EXPECT_FALSE (reads (broken)) << c.what;
    }

    // A model that read a sheet and then fails on another keeps nothing of either.
    core::Ref<fx::TweakSheetModel> model (new fx::TweakSheetModel());
    juce::MemoryInputStream first (good.data(), good.size(), false);
    ASSERT_TRUE (model->read (first));
    auto broken = good;
    broken[100] ^= 4;
    juce::MemoryInputStream second (broken.data(), broken.size(), false);
    EXPECT_FALSE (model->read (second));
    EXPECT_TRUE (model->getRecords().empty());

    auto longer = good; // bytes after the trailer are ignored
    longer.push_back (0x77);
    EXPECT_TRUE (reads (longer));
}

TEST (TweakSheet, WrittenSheetsReadBackAndUnusableOnesAreRefused)
{
    const juce::String longName = juce::String::repeatedString ("n", 70);
    const auto sheet = fx::TweakSheetModel::write ({ { 7, 0, "Freq", 0.1 }, { 0, 1, "FreqMin", 0.25 }, { 0, 0, longName, -1.0 } });
    const auto* p = static_cast<const std::uint8_t*> (sheet.getData());
    const std::vector<std::uint8_t> good (p, p + sheet.getSize());
    ASSERT_EQ (good.size(), 24u + 3 * 80 + 8);
    EXPECT_EQ (wordAt (good, 0), good.size());
    EXPECT_EQ (wordAt (good, 12), 2u);

    core::Ref<fx::TweakSheetModel> model (new fx::TweakSheetModel());
    juce::MemoryInputStream input (good.data(), good.size(), false);
    ASSERT_TRUE (model->read (input));
    const auto& records = model->getRecords();
    ASSERT_EQ (records.size(), 3u);
    EXPECT_EQ (records[0].marker, 0xDEADBEEFu);
    EXPECT_EQ (records[1].name, "FreqMin");
    EXPECT_EQ (records[1].valueIndex, 1u);
    EXPECT_EQ (records[1].value, 0.25);
    EXPECT_EQ (records[2].name, longName.substring (0, 63));
    EXPECT_EQ (records[2].value, -1.0);

    // A name may fill all of its 64 bytes without a NUL; the value after it is no part of it.
    auto fullName = good;
    std::memset (fullName.data() + 24 + 8, 'A', 64);
    putWord (fullName, 24 + 240 + 4, fx::crc16Xmodem (fullName.data() + 24, 240));
    juce::MemoryInputStream fullInput (fullName.data(), fullName.size(), false);
    ASSERT_TRUE (model->read (fullInput));
    EXPECT_EQ (model->getRecords()[0].name, juce::String::repeatedString ("A", 64));

    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        const auto nonFinite = fx::TweakSheetModel::write ({ { 0, 0, "Freq", 0.5 }, { 0, 0, "Freq", bad } });
        core::Ref<RecordingTweakable> target (new RecordingTweakable ({ "Freq" }));
        EXPECT_FALSE (fx::loadTweakSheet (nonFinite.getData(), nonFinite.getSize(), *target)) << bad;
        EXPECT_EQ (target->sets, 0) << bad;
    }

    // A record count whose byte size wraps around 32 bits must not pass for a small area.
    std::vector<std::uint8_t> wrapped (24 + 64 + 8, 0);
    const std::uint32_t header[] = { 96, 24, 256, 2, 0x03333334, 64 };
    for (int i = 0; i < 6; ++i)
        putWord (wrapped, static_cast<std::size_t> (4 * i), header[i]);
    putWord (wrapped, 88, 8);
    putWord (wrapped, 92, fx::crc16Xmodem (wrapped.data() + 24, 64));
    EXPECT_FALSE (reads (wrapped));
}

TEST (TweakSheet, TheChecksumCoversARecordAreaWithSpareBytes)
{
    const auto good = embeddedBytes();
    std::vector<std::uint8_t> bytes (good.begin(), good.begin() + 24 + 12240);
    bytes.push_back (0x5A); // 12241 / 153 is still 80
    putWord (bytes, 20, 12241);
    bytes.resize (bytes.size() + 8);
    putWord (bytes, 24 + 12241, 8);
    putWord (bytes, 24 + 12241 + 4, fx::crc16Xmodem (bytes.data() + 24, 12240));
    EXPECT_FALSE (reads (bytes)); // a checksum over the records alone is not enough
    putWord (bytes, 24 + 12241 + 4, fx::crc16Xmodem (bytes.data() + 24, 12241));
    EXPECT_TRUE (reads (bytes));
}

TEST (TweakSheet, AnyFlippedBitFailsTheLoadAndLeavesTheTweakableAlone)
{
    const auto good = embeddedBytes();
    ChannelFilterStandIn target (true);
    for (std::size_t bit = 0; bit < 12240 * 8; bit += 37)
    {
        auto bytes = good;
        bytes[24 + bit / 8] ^= static_cast<std::uint8_t> (1u << (bit % 8));
        ASSERT_FALSE (fx::loadTweakSheet (bytes.data(), bytes.size(), *target.list)) << bit;
    }
    EXPECT_EQ (target.sets(), 0);
    EXPECT_FALSE (fx::loadTweakSheet (nullptr, 0, *target.list));
}

TEST (TweakSheet, FindingATweakByName)
{
    core::Ref<RecordingTweakable> t (new RecordingTweakable ({ "Amount", "amount", "Power", "Amount" }));
    EXPECT_EQ (fx::findTweakByName (*t, "Amount"), 0);
    EXPECT_EQ (fx::findTweakByName (*t, "amount"), 1);
    EXPECT_EQ (fx::findTweakByName (*t, "Power"), 2);
    EXPECT_EQ (fx::findTweakByName (*t, "Powe"), -1);
    EXPECT_EQ (fx::findTweakByName (*t, "Power "), -1);
}

TEST (TweakSheet, TheEmbeddedSheetSetsTheChannelFilter)
{
    const auto& sheet = fx::getEmbeddedTweakSheet();
    ChannelFilterStandIn full (true);
    ASSERT_TRUE (fx::loadTweakSheet (sheet.getData(), sheet.getSize(), *full.list));
    EXPECT_EQ (full.sets(), 153);
    EXPECT_EQ (full.value ("Power"), 1.0);
    EXPECT_EQ (full.value ("Amount", 0), 0.395);
    EXPECT_EQ (full.value ("Amount", 1), 0.395);
    EXPECT_EQ (full.value ("Wet/Dry"), 1.0);
    EXPECT_EQ (full.value ("Active filter"), 0.0);
    EXPECT_EQ (full.value ("Low filter cutoff"), 0.853744);
    EXPECT_EQ (full.value ("Low filter reso"), 0.224977);
    EXPECT_EQ (full.value ("High filter cutoff"), 0.0);
    EXPECT_NEAR (full.value ("High filter reso"), 0.330769, 5.0e-7);
    EXPECT_NEAR (full.value ("Low filter resoCurvature", 0), -0.138462, 5.0e-7);
    EXPECT_NEAR (full.value ("High filter resoAsymmetry", 1), -0.892308, 5.0e-7);
    EXPECT_NEAR (full.value ("Wet/DryBegin", 1), 0.515385, 5.0e-7);
    EXPECT_EQ (full.value ("Output gainMax", 1), 1.0);

    ChannelFilterStandIn withoutLeveller (false);
    ASSERT_TRUE (fx::loadTweakSheet (sheet.getData(), sheet.getSize(), *withoutLeveller.list));
    EXPECT_EQ (withoutLeveller.sets(), 153 - 36);
    EXPECT_EQ (withoutLeveller.value ("Low filter cutoff"), 0.853744);
}

} // namespace
