#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace fx
{

/** The description of one tweak: what views, mappings and presets know of it besides its value.
    Names are unique within one tweakable; presets find tweaks by name. */
struct TweakInfo
{
    static constexpr std::int32_t switchKind = 0;     // 0.0 off, 1.0 on
    static constexpr std::int32_t unipolarKind = 1;   // continuous, 0..1
    static constexpr std::int32_t bipolarKind = 2;    // continuous, -1..1

    static constexpr std::int32_t readable = 1;
    static constexpr std::int32_t writable = 2;

    juce::String name;
    std::int32_t kind = unipolarKind;
    /** 1 on the beat-sync tweaks, a unit effect's rate and a processor effect's non-time
        parameters; read by clients outside the effect framework only. */
    std::int32_t flag = 0;
    std::int32_t access = readable | writable;
    /** The normalised value the tweak starts from. */
    double defaultValue = 0.0;
    /** 1 own parameters and "Power", 2 modulation and curve tweaks, 0 beat-sync tweaks. */
    std::int32_t category = 0;

    /** The description answered for an index that has no tweak: empty name, no kind, no access. */
    static const TweakInfo& invalid();
};

/** A tweak's value holder: one or more doubles (value index 0..n-1), contiguous. Values are
    stored as given, never clamped. A value index outside 0..n-1 reads 0.0 (false), its pointer
    is null, and writes to it are ignored.

    Plain values, set and read on the thread that applies tweaks (the message thread). */
class Tweak
{
public:
    virtual ~Tweak() = default;

    virtual int getValueCount() const noexcept = 0;
    virtual bool isSingleValued() const noexcept = 0;
    virtual const double* getValuePointer (int valueIndex) const noexcept = 0;
    virtual double* getValuePointer (int valueIndex) noexcept = 0;
    /** Copies the values of another tweak; of a tweak with a different count, as many as both
        have. */
    virtual void assign (const Tweak& other) noexcept = 0;
    virtual void setAllValues (double x) noexcept = 0;
    /** True exactly when the value is 1.0 (0.999 is off). */
    virtual bool getBool (int valueIndex = 0) const noexcept = 0;
    virtual void setBool (bool on, int valueIndex = 0) noexcept = 0;
    virtual double getValue (int valueIndex = 0) const noexcept = 0;
    virtual void setValue (double x, int valueIndex = 0) noexcept = 0;
    virtual double getFirstValue() const noexcept = 0;
    /** The first of the contiguous values. */
    virtual const double* getData() const noexcept = 0;
};

/** The concrete tweak of N values, all 0.0 after construction. Copyable. */
template <int N>
class MultiTweak : public Tweak
{
    static_assert (N > 0, "a tweak holds at least one value");

public:
    MultiTweak() = default;
    explicit MultiTweak (double initial) noexcept { setAllValues (initial); }

    int getValueCount() const noexcept override { return N; }
    bool isSingleValued() const noexcept override { return N == 1; }

    const double* getValuePointer (int valueIndex) const noexcept override
    {
        return valid (valueIndex) ? values + valueIndex : nullptr;
    }

    double* getValuePointer (int valueIndex) noexcept override { return valid (valueIndex) ? values + valueIndex : nullptr; }

    void assign (const Tweak& other) noexcept override
    {
        if (&other == this)
            return;
        const int count = other.getValueCount() < N ? other.getValueCount() : N;
        const double* source = other.getData();
        for (int i = 0; i < count && source != nullptr; ++i)
            values[i] = source[i];
    }

    void setAllValues (double x) noexcept override
    {
        for (auto& v : values)
            v = x;
    }

    bool getBool (int valueIndex = 0) const noexcept override { return valid (valueIndex) && values[valueIndex] == 1.0; }

    void setBool (bool on, int valueIndex = 0) noexcept override { setValue (on ? 1.0 : 0.0, valueIndex); }

    double getValue (int valueIndex = 0) const noexcept override { return valid (valueIndex) ? values[valueIndex] : 0.0; }

    void setValue (double x, int valueIndex = 0) noexcept override
    {
        if (valid (valueIndex))
            values[valueIndex] = x;
    }

    double getFirstValue() const noexcept override { return values[0]; }
    const double* getData() const noexcept override { return values; }

private:
    static constexpr bool valid (int valueIndex) noexcept { return valueIndex >= 0 && valueIndex < N; }

    double values[N] {};
};

/** The one tweak answered for an index that has no tweak: a single value that reads 0.0 and
    false and ignores every write. */
class InvalidTweak final : public Tweak
{
public:
    static const InvalidTweak& get() noexcept;

    int getValueCount() const noexcept override { return 1; }
    bool isSingleValued() const noexcept override { return true; }
    const double* getValuePointer (int) const noexcept override { return &zero; }
    /** A place that writes may go to; it is never read. */
    double* getValuePointer (int) noexcept override { return &sink; }
    void assign (const Tweak&) noexcept override {}
    void setAllValues (double) noexcept override {}
    bool getBool (int = 0) const noexcept override { return false; }
    void setBool (bool, int = 0) noexcept override {}
    double getValue (int = 0) const noexcept override { return 0.0; }
    void setValue (double, int = 0) noexcept override {}
    double getFirstValue() const noexcept override { return 0.0; }
    const double* getData() const noexcept override { return &zero; }

private:
    InvalidTweak() = default;

    static constexpr double zero = 0.0;
    double sink = 0.0;
};

} // namespace fx
