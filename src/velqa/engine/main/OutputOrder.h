#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace velqa
{

/** The 24 orders in which the four virtual output pairs can reach the card's stereo outputs:
    row r, column k is the 1-based virtual pair that feeds the card's k-th output pair. The
    "outputChannelOrder" setting stores the row. Read-only, any thread. */
extern const std::array<std::array<int, 4>, 24> outputOrderTable;

/** The row for an order value, 0 for values outside the table: every reader of
    "outputChannelOrder" goes through it (a hand-edited file may hold anything). */
int clampOutputOrder (int order) noexcept;

/** The table's row for an order value (row 0 for values outside the table). */
const std::array<int, 4>& getOutputOrderRow (int order) noexcept;

/** The index of the row holding the order, 24 (no row) when none does. */
int findOutputOrderRow (const std::array<int, 4>& order) noexcept;

/** Which card output pair each virtual pair reaches, for the device's active outputs and an
    order row: walking the even active channels upwards, each starts a card pair (at most four);
    the k-th card pair plays virtual pair table[order][k] - 1. Entry v is the card pair of
    virtual pair v, or -1 when it reaches none. */
std::array<int, 4> cardPairsOfVirtualPairs (const juce::BigInteger& activeOutputs, int order);

} // namespace velqa
