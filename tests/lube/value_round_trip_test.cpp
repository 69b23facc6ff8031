// Every value written through a port reads back equal through a port of the same type, and a
// damaged text is refused without changing the value.

#include "lube/Types.h"
#include "lube/Value.h"
#include "lube/ValuePorts.h"
#include "lube/types/BoolTypes.h"
#include "lube/types/FileTypes.h"
#include "lube/types/IdentifierTypes.h"
#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"
#include "lube/types/TimeTypes.h"
#include "lube/types/UndefinedType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
using namespace lube;

template <class T, class V>
Value make (V v)
{
    return Value (std::in_place_type<T>, v);
}

std::vector<Value> samples()
{
    const auto texts = { juce::String ("plain"), juce::String ("Deep House"), juce::String ("say \"hi\""),
                         juce::String ("a, b, c"), juce::String ("/music/a b.mp3"), juce::String ("back\\slash"),
                         juce::String ("true"), juce::String ("12"), juce::String (""),
                         juce::String (juce::CharPointer_UTF8 ("Beyonc\xc3\xa9 \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x8e\xb5")) };

    std::vector<Value> values;

    for (const auto& text : texts)
    {
        values.push_back (make<StringType> (text));
        values.push_back (make<CaseInsensitiveStringType> (text));
        values.push_back (make<LimitedInsensitiveStringType> (text));
        values.push_back (make<WhitespaceInsensitiveStringType> (text));
        values.push_back (make<AtomicStringType> (text));
        values.push_back (make<TextType> (text));
        values.push_back (make<LimitedTextType> (text));
    }

    for (const juce::String text : { "two\nlines", "  indented\r\n\tand tabbed  " })
    {
        values.push_back (make<TextType> (text));
        values.push_back (make<LimitedTextType> (text));
    }

    for (double d : { 0.0, -0.0, 1.0, -0.5, 0.1, 1.0 / 3.0, 1000000.0, 2400000.0, 1e-05, 1e300, -1e-300, 123456789.125 })
    {
        values.push_back (make<DoubleType> (d));
        values.push_back (make<FloatType> (static_cast<float> (d)));
        values.push_back (make<RelativeTimeType> (juce::RelativeTime (d)));
        values.push_back (make<RelativeTimeMsecType> (juce::RelativeTime (d)));
        values.push_back (make<SampleRateType> (std::abs (d)));
    }

    values.push_back (make<FloatType> (2.0f));

    for (std::int64_t n : { std::int64_t { 0 }, std::int64_t { 1 }, std::int64_t { -1 }, std::int64_t { 1000000 },
                            std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min() })
    {
        values.push_back (make<Int64Type> (n));
        values.push_back (make<Int32Type> (static_cast<std::int32_t> (n)));
        values.push_back (make<Int16Type> (static_cast<std::int16_t> (n)));
        values.push_back (make<Int8Type> (static_cast<std::int8_t> (n)));
        values.push_back (make<Uint64Type> (static_cast<std::uint64_t> (n)));
        values.push_back (make<Uint32Type> (static_cast<std::uint32_t> (n)));
        values.push_back (make<Uint16Type> (static_cast<std::uint16_t> (n)));
        values.push_back (make<Uint8Type> (static_cast<std::uint8_t> (n)));
        values.push_back (make<IndexType> (Index (n)));
        values.push_back (make<IdType> (Id (static_cast<std::uint64_t> (n))));
        values.push_back (make<BytesType> (n));
        values.push_back (make<TimeType> (juce::Time (n / 1000000)));
        values.push_back (make<TimeSecsType> (juce::Time (n / 1000000 * 1000)));
        values.push_back (make<DateType> (juce::Time (n / 1000000)));
    }

    for (bool b : { false, true })
    {
        values.push_back (make<BoolType> (b));
        values.push_back (make<PrettyBoolType> (b));
    }

    for (const char* path : { "/tmp/one.wav", "/music/Deep House/a, b \"c\".mp3" })
        values.push_back (make<FileType> (juce::File (path)));

    return values;
}

/** A port holding a fresh value of the same type, as a reader of a stored text would. */
Value blankOf (const Value& value)
{
    Value blank (value);
    const auto& type = value.getType();

    if (type.isNumeric (blank.getData()))
        blank.fromDouble (1.0);

    return blank;
}
} // namespace

TEST (ValueTexts, EveryValueReadsBackEqualThroughAPortOfItsType)
{
    std::set<const Type*> covered;

    for (const auto& value : samples())
    {
        ASSERT_TRUE (value.getType().isSerializable (value.getData()));
        covered.insert (&value.getType());

        ValuePort writer;
        writer.setValue (value);
        juce::String text;
        ASSERT_TRUE (writer.getValueAsString (text));

        ValuePort reader;
        reader.setValue (blankOf (value));
        EXPECT_TRUE (reader.setValueAsString (text, false)) << text;
        EXPECT_EQ (reader.getValue().toDisplayString(), text) << value.toString();
        // Files do not compare (distinct file values are unequal): their texts are checked above.
        if (value.getType().isComparable (value.getData()))
            EXPECT_TRUE (reader.getValue() == value) << text << " read back as " << reader.getValue().toDisplayString();

        if (value.getType().isNumeric (value.getData()) && ! std::isnan (value.toDouble()))
            EXPECT_EQ (std::signbit (reader.getValue().toDouble()), std::signbit (value.toDouble())) << text;
    }

    // Every registered type with a text form is in the table.
    for (const auto* type : Types::getInstance()->getTypes())
    {
        if (type == &InputStreamType::getInstance() || type == &UndefinedType::getInstance())
            continue;

        EXPECT_TRUE (covered.count (type) != 0) << Types::getInstance()->getName (*type);
    }
}

TEST (ValueTexts, ADamagedTextIsRefusedAndLeavesTheValue)
{
    for (const auto& value : { make<DoubleType> (2.5), make<Int32Type> (7), make<BoolType> (true),
                               make<IndexType> (Index (3)), make<RelativeTimeType> (juce::RelativeTime (4.0)) })
    {
        for (const juce::String damaged : { "12 junk", "[", "\"open", "@", "1.5.5" })
        {
            ValuePort port;
            port.setValue (value);
            EXPECT_FALSE (port.setValueAsString (damaged, false)) << damaged << " into " << value.toDisplayString();
            EXPECT_TRUE (port.getValue() == value) << damaged << " into " << value.toDisplayString();
        }
    }
}
