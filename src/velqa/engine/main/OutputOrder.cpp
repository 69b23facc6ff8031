#include "velqa/engine/main/OutputOrder.h"

namespace velqa
{

// Rows 22 and 23 stand as the settings page has always stored them (4 3 2 1 before 4 3 1 2).
const std::array<std::array<int, 4>, 24> outputOrderTable { {
    { 1, 2, 3, 4 }, { 1, 2, 4, 3 }, { 1, 3, 2, 4 }, { 1, 3, 4, 2 }, { 1, 4, 2, 3 }, { 1, 4, 3, 2 },
    { 2, 1, 3, 4 }, { 2, 1, 4, 3 }, { 2, 3, 1, 4 }, { 2, 3, 4, 1 }, { 2, 4, 1, 3 }, { 2, 4, 3, 1 },
    { 3, 1, 2, 4 }, { 3, 1, 4, 2 }, { 3, 2, 1, 4 }, { 3, 2, 4, 1 }, { 3, 4, 1, 2 }, { 3, 4, 2, 1 },
    { 4, 1, 2, 3 }, { 4, 1, 3, 2 }, { 4, 2, 1, 3 }, { 4, 2, 3, 1 }, { 4, 3, 2, 1 }, { 4, 3, 1, 2 },
} };

int clampOutputOrder (int order) noexcept
{
    return order >= 0 && order < static_cast<int> (outputOrderTable.size()) ? order : 0;
}

const std::array<int, 4>& getOutputOrderRow (int order) noexcept
{
    return outputOrderTable[static_cast<std::size_t> (clampOutputOrder (order))];
}

int findOutputOrderRow (const std::array<int, 4>& order) noexcept
{
    for (std::size_t row = 0; row < outputOrderTable.size(); ++row)
        if (outputOrderTable[row] == order)
            return static_cast<int> (row);

    return static_cast<int> (outputOrderTable.size());
}

std::array<int, 4> cardPairsOfVirtualPairs (const juce::BigInteger& activeOutputs, int order)
{
    std::array<int, 4> pairOf { -1, -1, -1, -1 };
    const auto& row = getOutputOrderRow (order);
    int cardPair = 0;

    for (int channel = 0; channel <= activeOutputs.getHighestBit() && cardPair < 4; channel += 2)
    {
        if (! activeOutputs[channel])
            continue;
        pairOf[static_cast<std::size_t> (row[static_cast<std::size_t> (cardPair)] - 1)] = cardPair;
        ++cardPair;
    }

    return pairOf;
}

} // namespace velqa
