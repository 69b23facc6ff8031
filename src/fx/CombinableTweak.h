#pragma once

#include "core/RefCounted.h"
#include "fx/Tweak.h"

#include <cstdint>

namespace fx
{

/** The values that several sources want for one tweak (for example the two value indices of a
    macro effect's modulation), each input with an active flag. A combinator merges the active
    inputs into the value the tweak takes. An input index out of range reads inactive and 0.0,
    and writes to it are ignored. Message thread. */
class CombinableTweak
{
public:
    /** A merging rule, shared by reference count. */
    class Combinator : public core::RefCounted
    {
    public:
        /** Writes the merged value of the active inputs into result and answers whether the
            caller should apply it to the target tweak. */
        virtual bool combine (const CombinableTweak& inputs, double& result) const = 0;
    };

    virtual ~CombinableTweak() = default;

    virtual bool isSingleInput() const noexcept = 0;
    virtual int getInputCount() const noexcept = 0;
    /** Marks every input inactive; the values stay. */
    virtual void clear() noexcept = 0;
    /** Marks the input active and stores x as its value. */
    virtual void setInput (double x, int inputIndex) noexcept = 0;
    virtual bool isInputActive (int inputIndex) const noexcept = 0;
    virtual const double* getInputPointer (int inputIndex) const noexcept = 0;
    virtual double* getInputPointer (int inputIndex) noexcept = 0;
    /** The input value equals 1.0. */
    virtual bool getInputBool (int inputIndex) const noexcept = 0;
    virtual const Tweak& getInputs() const noexcept = 0;
    virtual Tweak& getInputs() noexcept = 0;
};

/** N inputs, all inactive and 0.0 after construction. */
template <int N>
class MultiCombinableTweak : public CombinableTweak
{
public:
    bool isSingleInput() const noexcept override { return N == 1; }
    int getInputCount() const noexcept override { return N; }

    void clear() noexcept override
    {
        for (auto& a : active)
            a = false;
    }

    void setInput (double x, int inputIndex) noexcept override
    {
        if (! valid (inputIndex))
            return;
        active[inputIndex] = true;
        inputs.setValue (x, inputIndex);
    }

    bool isInputActive (int inputIndex) const noexcept override { return valid (inputIndex) && active[inputIndex]; }
    const double* getInputPointer (int inputIndex) const noexcept override { return inputs.getValuePointer (inputIndex); }
    double* getInputPointer (int inputIndex) noexcept override { return inputs.getValuePointer (inputIndex); }
    bool getInputBool (int inputIndex) const noexcept override { return inputs.getBool (inputIndex); }
    const Tweak& getInputs() const noexcept override { return inputs; }
    Tweak& getInputs() noexcept override { return inputs; }

private:
    static constexpr bool valid (int inputIndex) noexcept { return inputIndex >= 0 && inputIndex < N; }

    bool active[N] {};
    MultiTweak<N> inputs;
};

/** 1.0 as soon as an active input is exactly 1.0 (the scan stops there), else 0.0; applies when
    any input seen was active. */
class BoolTweakCombinator final : public CombinableTweak::Combinator
{
public:
    bool combine (const CombinableTweak& inputs, double& result) const override;
};

/** The mean of the active inputs, 0.0 when none; applies when any was active. */
class MeanTweakCombinator final : public CombinableTweak::Combinator
{
public:
    bool combine (const CombinableTweak& inputs, double& result) const override;
};

/** The root of the mean square of the active inputs, 0.0 when none; applies when any was active. */
class RMSTweakCombinator final : public CombinableTweak::Combinator
{
public:
    bool combine (const CombinableTweak& inputs, double& result) const override;
};

/** The mean of the active inputs times a count, 0.0 when none; applies when any was active. */
class EnumerableTweakCombinator final : public CombinableTweak::Combinator
{
public:
    explicit EnumerableTweakCombinator (std::int32_t valueCount) noexcept : count (valueCount) {}

    bool combine (const CombinableTweak& inputs, double& result) const override;

    std::int32_t getCount() const noexcept { return count; }

private:
    std::int32_t count;
};

/** The product of the active inputs, 1.0 when none; applies when any was active. */
class DefaultTweakCombinator final : public CombinableTweak::Combinator
{
public:
    bool combine (const CombinableTweak& inputs, double& result) const override;
};

/** Input 0's value when it is active, else result untouched; always applies. */
class FakeTweakCombinator final : public CombinableTweak::Combinator
{
public:
    bool combine (const CombinableTweak& inputs, double& result) const override;
};

} // namespace fx
