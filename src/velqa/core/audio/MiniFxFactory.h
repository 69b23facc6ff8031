#pragma once

#include "core/Ref.h"
#include "fx/MultiMicroFx.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <memory>

namespace velqa
{

/** One variant of the mini-effect catalogue: its preset (a tweak sheet), the name it shows, and
    how the mini effect treats it. Compiled-in constant data. */
struct MiniFxDescriptor
{
    const std::uint8_t* tweakSheet = nullptr;
    std::uint32_t tweakSheetSize = 0;
    char name[16]{};
    /** The mini effect is idle while its first valueCount control values are all 0. */
    std::uint8_t idleWhenZero = 0;
    /** The knobs rest at 0.5 instead of 0. */
    std::uint8_t centredValues = 0;
    /** Only enabled variants get an effect instance. */
    std::uint8_t enabled = 0;
    /** How many of the two control values the variant uses. */
    std::int32_t valueCount = 1;
};

/** Effect id to its variants, in the order they were added. List 0 serves "fx tweak depth" off,
    list 1 on. */
using MiniFxDescriptorList = std::multimap<int, MiniFxDescriptor>;

/** Builds the mixer's mini effects: the twelve catalogue effects (ids 0 to 11), each wrapped in a
    two-valued micro effect and preset by its variant's tweak sheet.

    Low-Pass, Hi-Pass, Echo and Delay, Phaser and X-Phaser, Flanger and Jet, Transform, Chopper,
    Crush, Bliss, Brake, Roll, Reverb. The sheets are written, once per process, from the
    presets' tables (which parameters follow which control value, over which ranges) into the
    binary sheet format.

    Message thread. The caller's pair of lists must outlive the factory. Not copyable. */
class MiniFxFactory
{
public:
    static constexpr int effectCount = 12;

    /** Fills lists[0] and lists[1] (the caller's, empty) with the catalogue. */
    explicit MiniFxFactory (MiniFxDescriptorList* lists);
    virtual ~MiniFxFactory();

    MiniFxDescriptorList& getDescriptorList (int index) const;

    /** A new micro effect around a new effect of the id, not bypassed (Power on, both Amount
        values 0.5, no modulation active); none for an unknown id. */
    virtual core::Ref<fx::MultiMicroFx<2>> createMicroFx (int id) const;

    /** Applies the sheet to the micro effect's macro tweak list; false, with nothing applied,
        when the sheet fails the reader's checks. */
    bool applyTweakSheet (fx::MultiMicroFx<2>& micro, const std::uint8_t* sheet, std::uint32_t size) const;

    /** A new catalogue effect of the id, for two channels; none for an unknown id. */
    static core::Ref<fx::Fx> createEffect (int id);

private:
    MiniFxDescriptorList* lists;

    JUCE_DECLARE_NON_COPYABLE (MiniFxFactory)
};

/** The program-wide maker of mini-effect factories. It holds the factory last handed to it and
    deletes that one when it is destroyed. Message thread. Not copyable. */
class MiniFxFactoryCreator
{
public:
    MiniFxFactoryCreator();

    /** Deletes the held factory, if any. */
    virtual ~MiniFxFactoryCreator();

    /** A new factory that has filled the caller's two lists; the caller owns it. */
    virtual std::unique_ptr<MiniFxFactory> createFactory (MiniFxDescriptorList* lists) = 0;

    /** Takes the factory (deleting the one held before); none releases it. */
    void setFactory (std::unique_ptr<MiniFxFactory> factory);

    MiniFxFactory* getFactory() const noexcept { return heldFactory.get(); }

private:
    std::unique_ptr<MiniFxFactory> heldFactory;

    JUCE_DECLARE_NON_COPYABLE (MiniFxFactoryCreator)
};

/** The creator the program installs. */
class FullMiniFxFactoryCreator : public MiniFxFactoryCreator
{
public:
    std::unique_ptr<MiniFxFactory> createFactory (MiniFxDescriptorList* lists) override;
};

} // namespace velqa
