#pragma once

#include "lube/Classifier.h"
#include "lube/Interfaces.h"
#include "lube/Range.h"
#include "lube/types/NumericTypes.h"

#include <memory>
#include <set>
#include <utility>

namespace lube
{
class Values;
}

namespace tracks
{

// The numeric track properties with ranges of their own. Each type is one shared object; values
// of them are made with the type's getInstance. Type objects hold no state and may be used from
// any thread.

/** A tempo in beats per minute: valid from 40 (included) to 500 (excluded), 120 by default, in
    steps of 0.01, shown with two decimals. Tempi are classified ten beats per minute wide. */
class TempoType : public lube::DoubleType
{
public:
    static const TempoType& getInstance();

    void getNumericInfo (const lube::ValueData& data, lube::NumericInfo& info) const override;
    lube::NumberFormatter* createFormatter (const lube::ValueData& data) const override;

    bool isClassifiable (const lube::ValueData&) const override { return true; }
    /** A new, empty TempoClassifier. */
    lube::Classifier* getClassifier (const lube::ValueData& data) const override;

protected:
    TempoType() = default;
};

/** A disc number, 1 to 99; a new one starts at 0 (no disc), which shows nothing. */
class DiscType : public lube::Int16Type
{
public:
    static const DiscType& getInstance();

    void getNumericInfo (const lube::ValueData& data, lube::NumericInfo& info) const override;

protected:
    DiscType() = default;
};

/** A track number on its album, 1 to 99, 1 by default. */
class TrackIndexType : public lube::Int32Type
{
public:
    static const TrackIndexType& getInstance();

    void getNumericInfo (const lube::ValueData& data, lube::NumericInfo& info) const override;

protected:
    TrackIndexType() = default;
};

/** A year, above 0 up to 9999; a new one starts at the current year (read when asked). */
class YearType : public lube::Int32Type
{
public:
    static const YearType& getInstance();

    void getNumericInfo (const lube::ValueData& data, lube::NumericInfo& info) const override;

protected:
    YearType() = default;
};

/** How often a track was played: a plain 32-bit count. */
class PlayCountType : public lube::Int32Type
{
public:
    static const PlayCountType& getInstance();

protected:
    PlayCountType() = default;
};

/** One tempo class: a range of tempi, shown as "120.00 < 130.00". Values hold it through
    lube::ObjectValType<TempoRange>, each value with its own copy. */
class TempoRange : public lube::ClonableObject, public lube::Comparable, public lube::PrettyPrintable, public lube::Enumerable
{
public:
    explicit TempoRange (const lube::Range<double>& tempi);
    TempoRange (const TempoRange& other);
    ~TempoRange() override;

    const lube::Range<double>& getRange() const noexcept { return range; }
    /** Inside the range, each end included or excluded as the range says. */
    bool contains (double tempo) const noexcept { return range.contains (tempo); }

    TempoRange* clone() const override { return new TempoRange (*this); }

    bool canCompareWith (const lube::Comparable& other) const override;
    /** By the left end, then by the right end. */
    int compareTo (const lube::Comparable& other) const override;

    /** Both ends with two decimals: "120.00 < 130.00". */
    juce::String toString() const override;

    /** A class is no position of a list: no items, index -1. */
    lube::Index getItemCount() const override { return lube::Index (0); }
    lube::Index getItemIndex() const override { return lube::Index(); }
    void setItemIndex (lube::Index) override {}

    /** "TempoRange". */
    const juce::String& getClassName() const override;

private:
    lube::Range<double> range;
};

/** Sorts tempi into classes ten beats per minute wide (120 to 130, 130 to 140, ...) and tells
    whether a tempo falls into one of a chosen set of classes. One thread at a time. */
class TempoClassifier : public lube::Classifier
{
public:
    TempoClassifier();
    ~TempoClassifier() override;

    /** Learns the class of a tempo value that lies within its type's range. */
    void addValue (const lube::Value& value) override;
    /** The learned classes in ascending order, as values holding TempoRange objects (the low end
        included, the high end excluded). */
    const lube::Values& getClasses() override;
    /** Takes a copy of the values (TempoRange values), sorted, as the classes to match. */
    void setClasses (const lube::Values& classes) override;
    /** The tempo lies within its type's range and in one of the classes of the list. */
    bool containsValue (const lube::Value& value) const override;

private:
    std::set<std::pair<double, double>> classSet;
    std::unique_ptr<lube::Values> classList;
};

} // namespace tracks
