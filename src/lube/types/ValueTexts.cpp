#include "lube/types/ValueTexts.h"

#include "lube/types/NumericTypes.h"
#include "lube/types/StringTypes.h"

namespace lube
{

juce::String toValueText (double number)
{
    ValueData data;
    data.set<double> (number);
    return DoubleType::getInstance().serialize (data);
}

juce::String toValueText (std::int64_t number)
{
    ValueData data;
    data.set<std::int64_t> (number);
    return Int64Type::getInstance().serialize (data);
}

juce::String toValueText (const juce::String& text)
{
    ValueData data;
    StringType::getInstance().create (data, text);
    auto result = StringType::getInstance().serialize (data);
    StringType::getInstance().destroy (data);
    return result;
}

} // namespace lube
