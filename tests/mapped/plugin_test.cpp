#include "graph/GraphReader.h"
#include "mapped/Plugin.h"

#include <gtest/gtest.h>

namespace
{

TEST (MappedPlugin, CreatesTheChipsTheKeyboardPresetsName)
{
    auto& plugin = mapped::getPlugin();
    EXPECT_EQ (plugin.getName(), "mapped");

    for (const auto* className : { "SwitchLogic", "SwitchTrigger" })
    {
        core::Ref<mapping::Chip> chip (plugin.createChip (className));
        EXPECT_NE (chip, nullptr) << className;
    }

    EXPECT_EQ (plugin.createChip ("NoSuchChip"), nullptr);
}

} // namespace
