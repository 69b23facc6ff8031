#pragma once

#include "core/Ref.h"
#include "fx/Modulation.h"
#include "fx/Tweak.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fx
{

/** A curve stage with K tweaks of N values each. Setting a tweak clamps every value by the
    stage's own rule, stores it and notifies; texts follow the default rule and combinators are
    fake. Message thread. */
template<int N, int K> class CurveStage : public Curve
{
public:
    int getNumTweaks() const override { return K; }

    const TweakInfo& getTweakInfo (int index) const override
    {
        return valid (index) ? infos[static_cast<std::size_t> (index)] : TweakInfo::invalid();
    }

    const Tweak& getTweak (int index) override
    {
        return valid (index) ? static_cast<const Tweak&> (tweaks[static_cast<std::size_t> (index)])
                             : InvalidTweak::get();
    }

    void setTweak (int index, const Tweak& source) override
    {
        if (!valid (index))
            return;
        for (int i = 0; i < N; ++i)
            tweaks[static_cast<std::size_t> (index)].setValue (clamp (index, i, source.getValue (i)), i);
        notifyListeners();
    }

    double value (int index, int valueIndex) const noexcept
    {
        return tweaks[static_cast<std::size_t> (index)].getValue (valueIndex);
    }

protected:
    /** kind, description default, starting value. */
    void describe (int index, const char* name, int kind, double descriptionDefault, double start)
    {
        infos[static_cast<std::size_t> (index)] = {
            name, kind, 0, TweakInfo::readable | TweakInfo::writable, descriptionDefault, N};
        tweaks[static_cast<std::size_t> (index)].setAllValues (start);
    }

    virtual double clamp (int index, int valueIndex, double x) const = 0;

    static constexpr bool valid (int index) noexcept { return index >= 0 && index < K; }

    std::array<TweakInfo, K> infos;
    std::array<MultiTweak<N>, K> tweaks;
};

/** "Begin" and "End": x below Begin gives 0, above End 1, in between the linear rise (0 when
    Begin equals End). */
template<int N> class InputScalingCurve : public CurveStage<N, 2>
{
public:
    enum
    {
        begin = 0,
        end = 1
    };

    InputScalingCurve()
    {
        this->describe (begin, "Begin", TweakInfo::unipolarKind, 0.0, 0.0);
        this->describe (end, "End", TweakInfo::unipolarKind, 1.0, 1.0);
    }

    double map (double x, int i) const override
    {
        const double b = this->value (begin, i), e = this->value (end, i);
        if (x < b)
            return 0.0;
        if (x > e)
            return 1.0;
        return e == b ? 0.0 : (x - b) / (e - b);
    }

protected:
    double clamp (int index, int i, double x) const override
    {
        return index == begin ? std::clamp (x, 0.0, std::max (0.0, this->value (end, i)))
                              : std::clamp (x, std::min (1.0, this->value (begin, i)), 1.0);
    }
};

/** "Invert": at 0.5 or more the curve falls (1 - x). */
template<int N> class InverseCurve : public CurveStage<N, 1>
{
public:
    InverseCurve() { this->describe (0, "Invert", TweakInfo::switchKind, 0.0, 0.0); }

    double map (double x, int i) const override { return this->value (0, i) < 0.5 ? x : 1.0 - x; }

protected:
    double clamp (int, int, double x) const override { return std::clamp (x, 0.0, 1.0); }
};

/** "Curvature" c: the identity while |c| < 0.05, else the exponential (e^(kx) - 1) / (e^k - 1)
    with k = 20c (mirrored for x <= 0). */
template<int N> class LogCurve : public CurveStage<N, 1>
{
public:
    LogCurve() { this->describe (0, "Curvature", TweakInfo::bipolarKind, 0.5, 0.0); }

    double map (double x, int i) const override { return shape (x, this->value (0, i)); }

    static double shape (double x, double curvature) noexcept
    {
        if (std::abs (curvature) < 0.05)
            return x;
        const double k = 20.0 * curvature;
        const double scale = std::exp (k) - 1.0;
        return x > 0.0 ? (std::exp (k * x) - 1.0) / scale : -(std::exp (-k * x) - 1.0) / scale;
    }

protected:
    double clamp (int, int, double x) const override { return std::clamp (x, -1.0, 1.0); }
};

/** "Asymmetry" a moves the pivot b = (a + 1) / 2 of the log curve: below it the curve rises to
    b, above it from b to 1. */
template<int N> class AsymmetricCurve : public CurveStage<N, 1>
{
public:
    explicit AsymmetricCurve (LogCurve<N>& logCurve) : log (logCurve)
    {
        this->describe (0, "Asymmetry", TweakInfo::bipolarKind, 0.5, 0.0);
    }

    double map (double x, int i) const override
    {
        const double b = (this->value (0, i) + 1.0) / 2.0;
        if (x < b)
            return b * log.map (x * (b > 0.0 ? 1.0 / b : 0.0), i);
        if (x > b)
            return 1.0 - (1.0 - b) * log.map (1.0 - (b < 1.0 ? 1.0 / (1.0 - b) : 0.0) * (x - b), i);
        return x;
    }

protected:
    double clamp (int, int, double x) const override { return std::clamp (x, -1.0, 1.0); }

private:
    LogCurve<N>& log;
};

/** "Min" and "Max": the result spans Min..Max. */
template<int N> class OutputScalingCurve : public CurveStage<N, 2>
{
public:
    enum
    {
        minimum = 0,
        maximum = 1
    };

    OutputScalingCurve()
    {
        this->describe (minimum, "Min", TweakInfo::unipolarKind, 0.0, 0.0);
        this->describe (maximum, "Max", TweakInfo::unipolarKind, 1.0, 1.0);
    }

    double map (double x, int i) const override
    {
        const double lo = this->value (minimum, i);
        return (this->value (maximum, i) - lo) * x + lo;
    }

protected:
    double clamp (int index, int i, double x) const override
    {
        return index == minimum ? std::clamp (x, 0.0, std::max (0.0, this->value (maximum, i)))
                                : std::clamp (x, std::min (1.0, this->value (minimum, i)), 1.0);
    }
};

/** Joins M tweakables into one list (their tweaks in order) and passes their notifications on.
    Holds them by counted reference. Message thread. */
template<int M> class StaticTweaks : public Tweakable, public TweakableListener
{
public:
    explicit StaticTweaks (const std::array<Tweakable*, M>& parts)
    {
        for (int k = 0; k < M; ++k)
        {
            children[static_cast<std::size_t> (k)] = parts[static_cast<std::size_t> (k)];
            children[static_cast<std::size_t> (k)]->addListener (this);
        }
    }

    ~StaticTweaks() override
    {
        for (auto& child : children)
            child->removeListener (this);
    }

    int getNumTweaks() const override
    {
        int count = 0;
        for (const auto& child : children)
            count += child->getNumTweaks();
        return count;
    }

    const TweakInfo& getTweakInfo (int index) const override
    {
        auto* child = find (index);
        return child != nullptr ? child->getTweakInfo (index) : TweakInfo::invalid();
    }

    const Tweak& getTweak (int index) override
    {
        auto* child = find (index);
        return child != nullptr ? child->getTweak (index) : InvalidTweak::get();
    }

    void setTweak (int index, const Tweak& source) override
    {
        if (auto* child = find (index))
            child->setTweak (index, source);
    }

    void getTweakText (juce::String& text, int index, int valueIndex) override
    {
        if (auto* child = find (index))
            child->getTweakText (text, index, valueIndex);
        else
            text = {};
    }

    core::Ref<CombinableTweak::Combinator> createCombinator (int) override { return new FakeTweakCombinator(); }

    void tweaksChanged (Tweakable*) override { notifyListeners(); }

private:
    /** The child serving index, with index made local to it. */
    Tweakable* find (int& index) const
    {
        if (index < 0)
            return nullptr;
        for (const auto& child : children)
        {
            if (index < child->getNumTweaks())
                return child.get();
            index -= child->getNumTweaks();
        }
        return nullptr;
    }

    std::array<core::Ref<Tweakable>, M> children;
};

/** The chain of curve stages of one modulation: input scaling, inversion, the asymmetric log
    curve, output scaling. Its tweaks, in order: "Invert", "Min", "Max", "Begin", "End",
    "Curvature", "Asymmetry". Message thread. */
template<int N> class ModulatorCurve : public Curve, public TweakableListener
{
public:
    ModulatorCurve()
        : input (new InputScalingCurve<N>()), inverse (new InverseCurve<N>()), log (new LogCurve<N>()),
          asymmetric (new AsymmetricCurve<N> (*log)), output (new OutputScalingCurve<N>()),
          tweaks (new StaticTweaks<5> ({inverse.get(), output.get(), input.get(), log.get(), asymmetric.get()}))
    {
        tweaks->addListener (this);
    }

    ~ModulatorCurve() override { tweaks->removeListener (this); }

    double map (double x, int i) const override
    {
        return output->map (asymmetric->map (inverse->map (input->map (x, i), i), i), i);
    }

    int getNumTweaks() const override { return tweaks->getNumTweaks(); }
    const TweakInfo& getTweakInfo (int index) const override { return tweaks->getTweakInfo (index); }
    const Tweak& getTweak (int index) override { return tweaks->getTweak (index); }
    void setTweak (int index, const Tweak& source) override { tweaks->setTweak (index, source); }
    void getTweakText (juce::String& text, int index, int valueIndex) override
    {
        tweaks->getTweakText (text, index, valueIndex);
    }

    void tweaksChanged (Tweakable*) override { notifyListeners(); }

private:
    core::Ref<InputScalingCurve<N>> input;
    core::Ref<InverseCurve<N>> inverse;
    core::Ref<LogCurve<N>> log;
    core::Ref<AsymmetricCurve<N>> asymmetric;
    core::Ref<OutputScalingCurve<N>> output;
    core::Ref<StaticTweaks<5>> tweaks;
};

} // namespace fx
