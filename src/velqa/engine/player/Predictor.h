#pragma once

#include "core/Realtime.h"

namespace velqa
{

/** Smooths a series of values one at a time. Audio thread only. */
class Predictor
{
public:
    virtual ~Predictor() = default;
    virtual void reset (double value) noexcept ZINDO_REALTIME = 0;
    virtual double predict (double value) noexcept ZINDO_REALTIME = 0;
};

/** Lets small changes pass almost unchanged and pulls large jumps back towards the previous
    value by up to alpha: a jittery measured position stays smooth without lagging behind real
    moves. */
class SimplePredictor : public Predictor
{
public:
    SimplePredictor (double alpha, double beta, double state = 0.0) noexcept : alpha (alpha), beta (beta), state (state) {}

    void reset (double value) noexcept ZINDO_REALTIME override { state = value; }
    double predict (double value) noexcept ZINDO_REALTIME override;

    double getState() const noexcept { return state; }

private:
    double alpha;
    double beta;
    double state;
};

} // namespace velqa
