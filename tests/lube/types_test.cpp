#include "LubeTestObjects.h"

#include "lube/Types.h"
#include "lube/Value.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/FileTypes.h"
#include "lube/types/IdentifierTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "lube/types/UndefinedType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace lube;

TEST (Types, RegistersTheThirtyOneBuiltInTypesInIdOrder)
{
    const Types types;
    const char* const names[] = { "void", "bool", "uint8", "uint16", "uint32", "uint64", "int8", "int16",
                                  "int32", "int64", "float", "double", "Index", "Id", "String", "File",
                                  "InputStream", "RelativeTime", "RelativeTimeMsec", "Date", "Time",
                                  "TimeSecs", "SampleRate", "Bytes", "PrettyBool", "CaseInsensitiveString",
                                  "LimitedInsensitiveString", "WhiteSpaceInsensitiveString", "AtomicString",
                                  "Text", "LimitedText" };

    ASSERT_EQ (types.getTypes().size(), 31u);

    for (std::uint64_t id = 0; id < 31; ++id)
    {
        const auto* type = types.getTypes()[id];
        EXPECT_EQ (types.getType (Id (id)), type) << id;
        EXPECT_EQ (types.getId (*type).getValue(), id);
        EXPECT_EQ (types.getName (*type), names[id]);
        EXPECT_EQ (types.getType (names[id]), type);
    }

    EXPECT_EQ (types.getType (Id (13)), &IdType::getInstance());
    EXPECT_EQ (types.getType (Id (0)), &UndefinedType::getInstance());
    EXPECT_EQ (types.getType (Id (27)), &WhitespaceInsensitiveStringType::getInstance());
    EXPECT_EQ (types.getType (Id (31)), nullptr);
}

TEST (Types, RegisteringAgainReplacesTheLookupButKeepsTheList)
{
    Types types;
    types.registerType (TextType::getInstance(), "Id", 13);

    EXPECT_EQ (types.getType (Id (13)), &TextType::getInstance());
    EXPECT_EQ (types.getType ("Id"), &TextType::getInstance());
    EXPECT_EQ (types.getId (TextType::getInstance()), Id (13));
    EXPECT_EQ (types.getTypes().size(), 32u);
}

// One row per type: the expected capability tests, in the order of the columns below.
struct CapabilityRow
{
    const char* name;
    const Type& type;
    const char* capabilities; // C omparable, E ditable, N enumerable (iNdex), L ogic, U numeric,
                              // P resentable, T ext (pretty-printable), K lassifiable, S earchable,
                              // Z serializable
};

std::string capabilitiesOf (const Type& type, const ValueData& data)
{
    std::string result;
    const std::pair<char, bool> tests[] = {
        { 'C', type.isComparable (data) },  { 'E', type.isEditable (data) },     { 'N', type.isEnumerable (data) },
        { 'L', type.isLogic (data) },       { 'U', type.isNumeric (data) },      { 'P', type.isPresentable (data) },
        { 'T', type.isPrettyPrintable (data) }, { 'K', type.isClassifiable (data) }, { 'S', type.isSearchable (data) },
        { 'Z', type.isSerializable (data) },
    };

    for (const auto& [letter, answer] : tests)
        if (answer)
            result += letter;

    // Never on for a built-in type.
    const bool others[] = { type.isComposite (data), type.isClonable (data), type.isConfigurable (data),
                            type.isStorable (data), type.isVariable (data), type.hasObjectNotifications() };

    for (const bool answer : others)
        if (answer)
            result += '!';

    return result;
}

TEST (Types, BuiltInTypesHaveTheirCapabilities)
{
    const CapabilityRow rows[] = {
        { "void", UndefinedType::getInstance(), "TZ" },
        { "bool", BoolType::getInstance(), "CNLTZ" },
        { "PrettyBool", PrettyBoolType::getInstance(), "CENLPTZ" },
        { "PrettyBoolSelector", PrettyBoolSelectorType::getInstance(), "CENLTZ" },
        { "uint8", Uint8Type::getInstance(), "CUTSZ" },
        { "uint16", Uint16Type::getInstance(), "CUTSZ" },
        { "uint32", Uint32Type::getInstance(), "CUTSZ" },
        { "uint64", Uint64Type::getInstance(), "CUTSZ" },
        { "int8", Int8Type::getInstance(), "CUTSZ" },
        { "int16", Int16Type::getInstance(), "CUTSZ" },
        { "int32", Int32Type::getInstance(), "CUTSZ" },
        { "int64", Int64Type::getInstance(), "CUTSZ" },
        { "float", FloatType::getInstance(), "CUTSZ" },
        { "double", DoubleType::getInstance(), "CUTSZ" },
        { "Time", TimeType::getInstance(), "CUTSZ" },
        { "TimeSecs", TimeSecsType::getInstance(), "CUTSZ" },
        { "SampleRate", SampleRateType::getInstance(), "CUTSZ" },
        { "RelativeTime", RelativeTimeType::getInstance(), "CEUTSZ" },
        { "RelativeTimeMsec", RelativeTimeMsecType::getInstance(), "CEUTSZ" },
        { "Date", DateType::getInstance(), "CEUTSZ" },
        { "Bytes", BytesType::getInstance(), "CEUTSZ" },
        { "DateAndTime", DateAndTimeType::getInstance(), "CEUTSZ" },
        { "Index", IndexType::getInstance(), "CZ" },
        { "Id", IdType::getInstance(), "CZ" },
        { "String", StringType::getInstance(), "CEPTSZ" },
        { "CaseInsensitiveString", CaseInsensitiveStringType::getInstance(), "CEPTSZ" },
        { "WhiteSpaceInsensitiveString", WhitespaceInsensitiveStringType::getInstance(), "CEPTSZ" },
        { "AtomicString", AtomicStringType::getInstance(), "CEPTSZ" },
        { "Text", TextType::getInstance(), "CEPTSZ" },
        { "LimitedText", LimitedTextType::getInstance(), "CEPTSZ" },
        { "LimitedInsensitiveString", LimitedInsensitiveStringType::getInstance(), "CEPTKSZ" },
        { "File", FileType::getInstance(), "Z" },
        { "InputStream", InputStreamType::getInstance(), "" },
    };

    const Types types;
    int registered = 0;

    for (const auto& row : rows)
    {
        EXPECT_EQ (capabilitiesOf (row.type, ValueData()), row.capabilities) << row.name;
        registered += types.getName (row.type).isNotEmpty() ? 1 : 0;
    }

    EXPECT_EQ (registered, 31) << "every registered type has a row";
}

TEST (Types, NumericComparisonsFollowTheirStoredType)
{
    const auto& uint32 = Uint32Type::getInstance();
    ValueData big, one;
    uint32.create (big, 4294967295u);
    uint32.create (one, 1u);
    EXPECT_EQ (uint32.compare (big, one), 1);

    const auto& floats = FloatType::getInstance();
    ValueData nan, other, number;
    floats.create (nan, std::numeric_limits<float>::quiet_NaN());
    floats.create (other, std::numeric_limits<float>::quiet_NaN());
    floats.create (number, 1.0f);
    EXPECT_EQ (floats.compare (nan, other), 0);
    EXPECT_EQ (floats.compare (nan, number), -1);
    EXPECT_EQ (floats.compare (number, nan), 1);

    const auto& doubles = DoubleType::getInstance();
    ValueData dnan, dnan2, dnumber;
    doubles.create (dnan, std::nan (""));
    doubles.create (dnan2, -std::nan (""));
    doubles.create (dnumber, 1.0);
    EXPECT_EQ (doubles.compare (dnan, dnumber), 1) << "a double NaN orders after every number";
    EXPECT_EQ (doubles.compare (dnumber, dnan), -1);
    EXPECT_EQ (doubles.compare (dnan, dnan2), 0) << "and equals only NaN";

    // A sort with NaNs among the numbers is a strict weak ordering: numbers ascending, NaNs last.
    std::mt19937 random (7);
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<double> numbers;
        for (int i = 0; i < 50; ++i)
            numbers.push_back (random() % 5 == 0 ? std::nan ("") : static_cast<double> (random() % 100) - 50.0);

        std::sort (numbers.begin(), numbers.end(), [&doubles] (double a, double b) {
            ValueData x, y;
            doubles.create (x, a);
            doubles.create (y, b);
            return doubles.compare (x, y) < 0;
        });

        const auto firstNaN = std::find_if (numbers.begin(), numbers.end(), [] (double v) { return std::isnan (v); });
        EXPECT_TRUE (std::is_sorted (numbers.begin(), firstNaN)) << trial;
        EXPECT_TRUE (std::all_of (firstNaN, numbers.end(), [] (double v) { return std::isnan (v); })) << trial;
    }

    ValueData shortValue;
    Int16Type::getInstance().fromDouble (shortValue, -1.9);
    EXPECT_EQ (shortValue.get<std::int16_t>(), -1);
}

TEST (Types, HeapTypesCopyAndReleaseWhatTheyHold)
{
    Value file (std::in_place_type<FileType>, juce::File ("/tmp/one.wav"));

    {
        Value copy (file);
        EXPECT_NE (copy.getData().getPointer(), file.getData().getPointer()) << "an independent juce::File";
        EXPECT_EQ (copy.get<FileType>(), file.get<FileType>());
    }

    EXPECT_EQ (file.toDisplayString(), "/tmp/one.wav");

    auto stream = std::make_unique<juce::MemoryInputStream> ("abc", 3, false);
    auto* raw = stream.get();
    Value shared (std::in_place_type<InputStreamType>, std::move (stream));

    {
        Value copy (shared);
        EXPECT_EQ (copy.get<InputStreamType>(), raw);
    }

    EXPECT_EQ (shared.get<InputStreamType>(), raw) << "the stream lives while a value holds it";
    EXPECT_EQ (shared.toDisplayString(), juce::String());
}

} // namespace
