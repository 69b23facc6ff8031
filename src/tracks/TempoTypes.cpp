#include "tracks/TempoTypes.h"

#include "lube/NumberFormatter.h"
#include "lube/NumericInfo.h"
#include "lube/Values.h"
#include "lube/types/ObjectType.h"

#include <cmath>

namespace tracks
{

namespace
{
using TempoRangeType = lube::ObjectValType<TempoRange>;

/** The value's number when its type's range holds it. */
bool tempoOf (const lube::Value& value, double& tempo)
{
    lube::NumericInfo info;
    value.getNumericInfo (info);
    tempo = value.toDouble();
    return info.range.contains (tempo) && ! std::isnan (tempo);
}
} // namespace

#define ZINDO_TRACKS_TYPE_INSTANCE(Name) \
    const Name& Name::getInstance()      \
    {                                    \
        static const Name instance;      \
        return instance;                 \
    }

ZINDO_TRACKS_TYPE_INSTANCE (TempoType)
ZINDO_TRACKS_TYPE_INSTANCE (DiscType)
ZINDO_TRACKS_TYPE_INSTANCE (TrackIndexType)
ZINDO_TRACKS_TYPE_INSTANCE (YearType)
ZINDO_TRACKS_TYPE_INSTANCE (PlayCountType)

#undef ZINDO_TRACKS_TYPE_INSTANCE

//==============================================================================
void TempoType::getNumericInfo (const lube::ValueData&, lube::NumericInfo& info) const
{
    info = lube::NumericInfo (lube::Range<double> (40.0, false, 500.0, true), 120.0, 0.01);
}

lube::NumberFormatter* TempoType::createFormatter (const lube::ValueData&) const
{
    return new lube::DecimalNumberFormatter (2, {}, false);
}

lube::Classifier* TempoType::getClassifier (const lube::ValueData&) const
{
    return new TempoClassifier();
}

void DiscType::getNumericInfo (const lube::ValueData&, lube::NumericInfo& info) const
{
    info = lube::NumericInfo (lube::Range<double> (1.0, false, 99.0, false), 0.0, 1.0);
}

void TrackIndexType::getNumericInfo (const lube::ValueData&, lube::NumericInfo& info) const
{
    info = lube::NumericInfo (lube::Range<double> (1.0, false, 99.0, false), 1.0, 1.0);
}

void YearType::getNumericInfo (const lube::ValueData&, lube::NumericInfo& info) const
{
    info = lube::NumericInfo (lube::Range<double> (0.0, true, 9999.0, false),
                              static_cast<double> (juce::Time::getCurrentTime().getYear()), 1.0);
}

//==============================================================================
TempoRange::TempoRange (const lube::Range<double>& tempi) : range (tempi)
{
}

TempoRange::TempoRange (const TempoRange& other)
    : core::RefCounted(), lube::Object (other), lube::ObjectInterface(), lube::ClonableObject(), lube::Comparable(),
      lube::PrettyPrintable(), lube::Enumerable(), range (other.range)
{
}

TempoRange::~TempoRange() = default;

bool TempoRange::canCompareWith (const lube::Comparable& other) const
{
    return dynamic_cast<const TempoRange*> (&other) != nullptr;
}

int TempoRange::compareTo (const lube::Comparable& other) const
{
    const auto& that = dynamic_cast<const TempoRange&> (other).range;
    const auto compareNumbers = [] (double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); };

    if (const auto byLeft = compareNumbers (range.getLeft().getValue(), that.getLeft().getValue()); byLeft != 0)
        return byLeft;

    return compareNumbers (range.getRight().getValue(), that.getRight().getValue());
}

juce::String TempoRange::toString() const
{
    return juce::String (range.getLeft().getValue(), 2) + " < " + juce::String (range.getRight().getValue(), 2);
}

const juce::String& TempoRange::getClassName() const
{
    static const juce::String name ("TempoRange");
    return name;
}

//==============================================================================
TempoClassifier::TempoClassifier() : classList (std::make_unique<lube::Values>())
{
}

TempoClassifier::~TempoClassifier() = default;

void TempoClassifier::addValue (const lube::Value& value)
{
    double tempo = 0.0;

    if (! tempoOf (value, tempo))
        return;

    const auto low = std::floor (tempo / 10.0) * 10.0;
    classSet.emplace (low, low + 10.0);
}

const lube::Values& TempoClassifier::getClasses()
{
    classList->clear();

    for (const auto& [low, high] : classSet)
        classList->add (lube::Value (std::in_place_type<TempoRangeType>, TempoRange (lube::Range<double> (low, false, high, true))));

    return *classList;
}

void TempoClassifier::setClasses (const lube::Values& classes)
{
    *classList = classes;
    classList->sort();
}

bool TempoClassifier::containsValue (const lube::Value& value) const
{
    double tempo = 0.0;

    if (! tempoOf (value, tempo))
        return false;

    for (int i = 0; i < classList->size(); ++i)
        if (const auto range = classList->get (i).getObject<TempoRange>(); range != nullptr && range->contains (tempo))
            return true;

    return false;
}

} // namespace tracks
