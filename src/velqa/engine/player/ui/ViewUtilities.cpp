#include "velqa/engine/player/ui/ViewUtilities.h"

#include "maquillage/StylableImageButtonComponent.h"


namespace velqa
{

namespace
{
constexpr const char* rollItemTexts[] = { "1/32", "1/16", "1/8", "1/4", "1/2", "1", "2", "4", "8", "16", "32", "Full" };
constexpr int rollItemCount = (int) std::size (rollItemTexts);
} // namespace

void addRollingFrequencyItems (maquillage::StylableImageButtonComponent& selector)
{
    for (int i = 0; i < rollItemCount; ++i)
        selector.addItem (rollItemTexts[i], i + 1, 0, -1, -1, {}, {});
}

int rollLengthIndexForItem (int itemId) noexcept
{
    return itemId >= 1 && itemId <= rollItemCount ? itemId - 1 : -1;
}

} // namespace velqa
