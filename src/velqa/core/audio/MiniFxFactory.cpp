#include "velqa/core/audio/MiniFxFactory.h"

#include "velqa/core/audio/MiniFxPresets.h"

#include "fx/AutoFilterFx.h"
#include "fx/BitCrusherFx.h"
#include "fx/BrakeFx.h"
#include "fx/DspFx.h"
#include "fx/LoopRollFx.h"
#include "fx/NoiseFx.h"
#include "fx/PhaserFx.h"
#include "fx/ReverbFx.h"
#include "fx/TremoloFx.h"
#include "fx/TweakSheet.h"
#include "xfx/CatalogueDsps.h"

#include <cstring>

namespace velqa
{

namespace
{
constexpr int channels = 2;
} // namespace

core::Ref<fx::Fx> MiniFxFactory::createEffect (int id)
{
    switch (id)
    {
    case 0:
        return new fx::DspFx (new xfx::LowPassDsp());
    case 1:
        return new fx::DspFx (new xfx::HiPassDsp());
    case 2:
        return new fx::DspFx (new xfx::DelayDsp());
    case 3:
        return new fx::PhaserFx();
    case 4:
        return new fx::DspFx (new xfx::FlangerDsp());
    case 5:
        return new fx::TremoloFx();
    case 6:
        return new fx::AutoFilterFx();
    case 7:
        return new fx::BitCrusherFx();
    case 8:
        return new fx::NoiseFx();
    case 9:
        return new fx::BrakeFx (channels);
    case 10:
        return new fx::LoopRollFx (channels);
    case 11:
        return new fx::ReverbFx();
    default:
        return {};
    }
}

MiniFxFactory::MiniFxFactory (MiniFxDescriptorList* descriptorLists) : lists (descriptorLists)
{
    const auto& presets = getMiniFxPresets();
    for (int id = 0; id < effectCount; ++id)
    {
        for (std::size_t i = 0; i < presets.size(); ++i)
        {
            const auto& preset = presets[i];
            if (preset.id != id || preset.list < 0 || preset.list > 1)
                continue;
            const auto& sheet = getMiniFxSheet (i);
            MiniFxDescriptor descriptor;
            descriptor.tweakSheet = sheet.data();
            descriptor.tweakSheetSize = static_cast<std::uint32_t> (sheet.size());
            std::strncpy (descriptor.name, preset.name, sizeof (descriptor.name) - 1);
            descriptor.idleWhenZero = preset.idleWhenZero ? 1 : 0;
            descriptor.centredValues = 0;
            descriptor.enabled = 1;
            descriptor.valueCount = preset.valueCount;
            lists[preset.list].emplace (id, descriptor);
        }
    }
}

MiniFxFactory::~MiniFxFactory() = default;

MiniFxDescriptorList& MiniFxFactory::getDescriptorList (int index) const
{
    return lists[index == 0 ? 0 : 1];
}

core::Ref<fx::MultiMicroFx<2>> MiniFxFactory::createMicroFx (int id) const
{
    auto effect = createEffect (id);
    if (effect == nullptr)
        return {};
    // A unit effect is built bypassed (its unit runs on a copy and the block passes unchanged);
    // the mini effect plays what it selects, and its own state decides when that is heard.
    effect->setBypassed (false);
    return new fx::MultiMicroFx<2> (effect.get());
}

bool MiniFxFactory::applyTweakSheet (fx::MultiMicroFx<2>& micro, const std::uint8_t* sheet, std::uint32_t size) const
{
    return fx::loadTweakSheet (sheet, size, micro.getMacroFx()->getTweakList());
}

//==============================================================================
MiniFxFactoryCreator::MiniFxFactoryCreator() = default;

MiniFxFactoryCreator::~MiniFxFactoryCreator() = default;

void MiniFxFactoryCreator::setFactory (std::unique_ptr<MiniFxFactory> factory)
{
    heldFactory = std::move (factory);
}

//==============================================================================
std::unique_ptr<MiniFxFactory> FullMiniFxFactoryCreator::createFactory (MiniFxDescriptorList* lists)
{
    return std::make_unique<MiniFxFactory> (lists);
}

} // namespace velqa
