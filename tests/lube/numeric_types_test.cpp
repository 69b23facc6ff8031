#include "LubeTestObjects.h"

#include "lube/NumberFormatter.h"
#include "lube/NumericInfo.h"
#include "lube/Range.h"
#include "lube/Scanner.h"
#include "lube/TextSearch.h"
#include "lube/TextSource.h"
#include "lube/TokenStream.h"
#include "lube/Value.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/TimeTypes.h"
#include "lube/types/ValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace
{

using namespace lube;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

template <class T>
ValueData dataOf (typename T::ValueType number)
{
    ValueData data;
    T::getInstance().create (data, number);
    return data;
}

//==============================================================================
TEST (DecimalNumberFormatter, ReadsWhatUsersTypeAroundTheNumber)
{
    const DecimalNumberFormatter bpm (2, " BPM", false);
    double number = 0.0;

    ASSERT_TRUE (bpm.parse ("  + 3.5 BPM  ", number));
    EXPECT_EQ (number, 3.5);
    EXPECT_EQ (bpm.format (3.5), "3.50 BPM");

    const struct
    {
        const char* text;
        bool accepted;
        double number;
    } cases[] = {
        { "1,234.5", true, 1234.5 },   // the thousands comma is dropped
        { "12 beats", true, 12.0 },    // letters after the digits are dropped
        { "++ +7", true, 7.0 },        // every leading plus goes
        { "-2.25", true, -2.25 },
        { "abc", false, 99.0 },        // nothing left: the number stays
        { "", false, 99.0 },
    };

    for (const auto& c : cases)
    {
        double parsed = 99.0;
        EXPECT_EQ (bpm.parse (c.text, parsed), c.accepted) << c.text;
        EXPECT_EQ (parsed, c.number) << c.text;
        EXPECT_EQ (bpm.isValid (c.text), c.accepted) << c.text;
    }
}

TEST (DecimalNumberFormatter, WholeNumbersRoundHalvesToTheEvenNeighbour)
{
    const DecimalNumberFormatter whole (0, "x", false);

    const struct
    {
        double number;
        const char* text;
    } cases[] = {
        { 2.5, "2x" }, { 3.5, "4x" }, { -0.5, "0x" }, { -1.5, "-2x" }, { 2.4999, "2x" },
        { 4294967295.0, "4294967295x" }, { 1e12, "1000000000000x" }, { -3e9, "-3000000000x" }, { 1e30, "9223372036854775807x" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (whole.format (c.number), c.text) << c.number;

    EXPECT_EQ (DecimalNumberFormatter (-1, "x", false).format (2.5), "2.5") << "free format has no suffix";
}

TEST (DecimalNumberFormatter, EmptyTextStandsForNoValueOnlyWhenAsked)
{
    const DecimalNumberFormatter optional (2, " dB", true);
    double number = 1.0;

    EXPECT_TRUE (optional.parse ("", number));
    EXPECT_TRUE (std::isnan (number));
    number = 1.0;
    EXPECT_TRUE (optional.parse (" dB ", number)) << "only the suffix is left: nothing";
    EXPECT_TRUE (std::isnan (number));
    EXPECT_EQ (optional.format (nan), "");
    EXPECT_EQ (optional.format (-3.0), "-3.00 dB");

    EXPECT_FALSE (DecimalNumberFormatter (2, {}, false).isValid ("letters"));
    EXPECT_TRUE (optional.isValid ("letters"));
}

//==============================================================================
TEST (Range, LimitsAreInclusiveOrExclusiveAndANaNPassesOnlyInclusiveOnes)
{
    const Range<double> open (0.0, true, 255.0, true);
    const Range<double> closed (0.0, false, 255.0, false);
    const Range<double> tempo (40.0, false, 500.0, true);

    const struct
    {
        const Range<double>& range;
        double x;
        bool contained;
    } cases[] = {
        { open, 1.0, true },      { open, 254.0, true },     { open, 0.0, false },    { open, 255.0, false },
        { closed, 0.0, true },    { closed, 255.0, true },   { closed, -0.01, false },
        { tempo, 40.0, true },    { tempo, 499.99, true },   { tempo, 500.0, false }, { tempo, 39.99, false },
        { closed, nan, true },    { open, nan, false },      { tempo, nan, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.range.contains (c.x), c.contained) << c.range.serialize() << " " << c.x;

    const Range<double> copy (tempo);
    EXPECT_TRUE (copy.contains (40.0));
    EXPECT_FALSE (copy.contains (500.0));
}

TEST (Range, WritesItsLimitsWithBracketsPointingOutForExclusiveEnds)
{
    EXPECT_EQ (Range<double> (0.0, true, 255.0, true).serialize(), "]0, 255[");
    EXPECT_EQ (Range<double> (40.0, false, 2.5, false).serialize(), "[40, 2.5]");
    EXPECT_EQ (Range<std::int64_t> (1, false, 5, true).serialize(), "[1, 5[");
    EXPECT_EQ (Range<std::int64_t>::RightLimit (7, false).serialize(), "7]");
}

//==============================================================================
TEST (NumericTypes, DisplayTextIsEmptyOutsideTheTypesOpenRange)
{
    const struct
    {
        const char* name;
        const Type& type;
        ValueData data;
        const char* text;
    } cases[] = {
        { "uint8 0", Uint8Type::getInstance(), dataOf<Uint8Type> (0), "" },
        { "uint8 255", Uint8Type::getInstance(), dataOf<Uint8Type> (255), "" },
        { "uint8 7", Uint8Type::getInstance(), dataOf<Uint8Type> (7), "7" },
        { "int8 0", Int8Type::getInstance(), dataOf<Int8Type> (0), "0" },
        { "int8 -128", Int8Type::getInstance(), dataOf<Int8Type> (-128), "" },
        { "int8 -127", Int8Type::getInstance(), dataOf<Int8Type> (-127), "-127" },
        { "uint32 max", Uint32Type::getInstance(), dataOf<Uint32Type> (4294967295u), "" },
        { "int64 -5", Int64Type::getInstance(), dataOf<Int64Type> (-5), "-5" },
        { "double 0", DoubleType::getInstance(), dataOf<DoubleType> (0.0), "" },
        { "double -1.5", DoubleType::getInstance(), dataOf<DoubleType> (-1.5), "" },
        { "double 2.5", DoubleType::getInstance(), dataOf<DoubleType> (2.5), "2.500" },
        { "double NaN", DoubleType::getInstance(), dataOf<DoubleType> (nan), "" },
        { "double inf", DoubleType::getInstance(), dataOf<DoubleType> (infinity), "" },
        { "float 0.25", FloatType::getInstance(), dataOf<FloatType> (0.25f), "0.250" },
        { "float tiny", FloatType::getInstance(), dataOf<FloatType> (1e-39f), "" }, // below the smallest normal
        // A derived type may bring a notation of its own.
        { "sample rate", SampleRateType::getInstance(), dataOf<DoubleType> (44100.0), "44100 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.type.toString (c.data), c.text) << c.name;
}

TEST (NumericTypes, TheTextFormIsJucesNumberText)
{
    EXPECT_EQ (Uint8Type::getInstance().serialize (dataOf<Uint8Type> (255)), "255");
    EXPECT_EQ (Int8Type::getInstance().serialize (dataOf<Int8Type> (-128)), "-128");
    EXPECT_EQ (Uint64Type::getInstance().serialize (dataOf<Uint64Type> (18446744073709551615u)), "18446744073709551615");
    EXPECT_EQ (DoubleType::getInstance().serialize (dataOf<DoubleType> (2.5)), juce::String (2.5));
    EXPECT_EQ (FloatType::getInstance().serialize (dataOf<FloatType> (0.1f)), juce::String (0.1f));
}

TEST (NumericTypes, InfoFormatterAndSearchFollowTheType)
{
    NumericInfo info;
    Int16Type::getInstance().getNumericInfo (ValueData(), info);
    EXPECT_EQ (info.range.serialize(), "]-32768, 32767[");
    EXPECT_EQ (info.defaultValue, 0.0);
    EXPECT_EQ (info.step, 0.01);

    DoubleType::getInstance().getNumericInfo (ValueData(), info);
    EXPECT_EQ (info.range.getLeft().getValue(), std::numeric_limits<double>::min()) << "the smallest normal, not the lowest";
    EXPECT_TRUE (info.range.getRight().isExclusive());

    const std::unique_ptr<NumberFormatter> whole (Uint16Type::getInstance().createFormatter (ValueData()));
    const std::unique_ptr<NumberFormatter> real (FloatType::getInstance().createFormatter (ValueData()));
    EXPECT_EQ (whole->format (1.5), "2");
    EXPECT_EQ (real->format (1.5), "1.500");

    const TextSearch seven ("7", TextSearch::contains, false, false);
    EXPECT_TRUE (Uint8Type::getInstance().matches (dataOf<Uint8Type> (17), seven));
    EXPECT_FALSE (Uint8Type::getInstance().matches (dataOf<Uint8Type> (16), seven));
    EXPECT_TRUE (DoubleType::getInstance().matches (dataOf<DoubleType> (2.5), TextSearch ("2.500", TextSearch::equals, true, true)))
        << "found by the display text";
    EXPECT_FALSE (Uint8Type::getInstance().matches (dataOf<Uint8Type> (0), TextSearch ("0", TextSearch::equals, true, true)))
        << "0 shows as nothing";
}

TEST (NumericTypes, ReadOneLiteralOfTheirKindAndLeaveAnyOtherToken)
{
    const struct
    {
        const char* name;
        const Type& type;
        const char* text;
        bool accepted;
        std::int32_t nextKind; // after the call
    } cases[] = {
        { "int8 real", Int8Type::getInstance(), "1.5", false, ValueScanner::real },
        { "int32 identifier", Int32Type::getInstance(), "abc", false, ValueScanner::identifier },
        { "float integer", FloatType::getInstance(), "3", true, ValueScanner::end },  // a whole float is written so
        { "double integer", DoubleType::getInstance(), "7 ,", true, ValueScanner::comma },
        { "double real", DoubleType::getInstance(), "-2.25", true, ValueScanner::end },
        { "uint8 minus one", Uint8Type::getInstance(), "-1", true, ValueScanner::end },
        { "uint64 max", Uint64Type::getInstance(), "18446744073709551615", true, ValueScanner::end },
    };

    for (const auto& c : cases)
    {
        StringTextSource source (c.text);
        TokenStream tokens (source, ValueScanner::getInstance());
        ValueData data;

        EXPECT_EQ (c.type.deserialize (data, tokens), c.accepted) << c.name;
        EXPECT_EQ (tokens.peek(), c.nextKind) << c.name;
    }

    const auto read = [] (const Type& type, const char* text)
    {
        StringTextSource source (text);
        TokenStream tokens (source, ValueScanner::getInstance());
        ValueData data;
        type.deserialize (data, tokens);
        return data;
    };

    EXPECT_EQ (read (DoubleType::getInstance(), "7").get<double>(), 7.0);
    EXPECT_EQ (read (DoubleType::getInstance(), "-2.25").get<double>(), -2.25);
    EXPECT_EQ (read (FloatType::getInstance(), "0.5").get<float>(), 0.5f);
    EXPECT_EQ (read (Uint8Type::getInstance(), "-1").get<std::uint8_t>(), 255) << "cut to the stored width";
    EXPECT_EQ (read (Int16Type::getInstance(), "70000").get<std::int16_t>(), static_cast<std::int16_t> (70000 - 65536));
    EXPECT_EQ (read (Uint64Type::getInstance(), "18446744073709551615").get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ (read (Int64Type::getInstance(), "-9223372036854775808").get<std::int64_t>(), std::numeric_limits<std::int64_t>::lowest());
}

TEST (NumericTypes, AValueReadsBackWhatItWrites)
{
    Value number (std::in_place_type<Int32Type>, std::int32_t { 0 });
    test::RecordingValueListener listener;
    number.addListener (&listener);

    StringTextSource source (Value (std::int32_t { -42 }).toDisplayString());
    TokenStream tokens (source, ValueScanner::getInstance());

    ASSERT_TRUE (number.deserialize (tokens));
    EXPECT_EQ (number.getInt32(), -42);
    EXPECT_EQ (number.toString(), "-42");
    EXPECT_EQ (listener.events, (std::vector<std::string> { "value" }));
}

} // namespace

namespace
{
template <class F, class T>
void expectFloatingTextsReadBack (const T& type, std::initializer_list<F> numbers)
{
    for (const auto number : numbers)
    {
        lube::ValueData written;
        written.set<F> (number);
        const auto text = type.serialize (written);

        lube::StringTextSource source (text);
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        lube::ValueData read;
        ASSERT_TRUE (type.deserialize (read, tokens)) << text;
        EXPECT_EQ (tokens.peek(), lube::ValueScanner::end) << text;

        const auto back = read.get<F>();
        if (std::isnan (number))
            EXPECT_TRUE (std::isnan (back)) << text;
        else
            EXPECT_EQ (std::memcmp (&back, &number, sizeof (F)), 0) << text << " read back as " << back;
    }
}

TEST (NumericTypes, EveryFloatingValueReadsBackExactlyFromItsText)
{
    const auto inf = std::numeric_limits<double>::infinity();
    expectFloatingTextsReadBack<double> (lube::DoubleType::getInstance(),
                                         { 1000000.0, 2400000.0, 1e-05, -0.5, -0.0, 0.0, 0.1, 1.0 / 3.0, 1e300, -1e-300,
                                           5e-324, 2.0, 123456789.125, 1e+06, inf, -inf, std::nan ("") });
    expectFloatingTextsReadBack<float> (lube::FloatType::getInstance(),
                                        { 2.0f, -0.5f, -0.0f, 0.1f, 3.4e38f, 1e-40f, 1000000.0f, static_cast<float> (inf) });

    // Texts the writers never produced, and corrupt ones, are refused.
    for (const char* corrupt : { "abc", "-", "-x", "\"1\"", "1e400x" })
    {
        lube::StringTextSource source (corrupt);
        lube::TokenStream tokens (source, lube::ValueScanner::getInstance());
        lube::ValueData read;
        EXPECT_FALSE (lube::DoubleType::getInstance().deserialize (read, tokens) && tokens.peek() == lube::ValueScanner::end)
            << corrupt;
    }

    EXPECT_EQ (lube::toValueText (1000000.0), "1000000");
    EXPECT_EQ (lube::toValueText (1e-05), "0.00001");
}
} // namespace
