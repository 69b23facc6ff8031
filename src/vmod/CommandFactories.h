#pragma once

#include "lube/Command.h"
#include "stuff/Uri.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vmod
{

/** Holds the function that makes one kind of deck, sampler or analysis command, so that the
    collection side asks for those commands without knowing the deck classes. Empty until the
    main window's editor installs the function: create then gives nothing. Message thread. */
template <typename... Args>
class CommandFactory
{
public:
    using Function = std::function<std::unique_ptr<lube::Command> (Args...)>;

    /** Replaces any function installed before (an empty one uninstalls). */
    void install (Function newFunction) { function = std::move (newFunction); }
    bool isInstalled() const noexcept { return static_cast<bool> (function); }

    /** The new command, owned by the caller; null while no function is installed. */
    std::unique_ptr<lube::Command> create (Args... args) const
    {
        return function ? function (args...) : nullptr;
    }

private:
    Function function;
};

/** Node URI, deck index (0–3, 4 the active deck, 5 the first free one), force, audio, video. */
using LoadPlayerCommandFactory = CommandFactory<const stuff::Uri&, int, std::uint8_t, std::uint8_t, std::uint8_t>;
/** Rows URI, sampler index (0 C, 1 D, 2 the active sampler), pad index. */
using LoadSamplerCommandFactory = CommandFactory<const stuff::Uri&, int, int>;
/** Sample bank node URI, sampler index (0 or 1). */
using LoadSampleBankCommandFactory = CommandFactory<const stuff::Uri&, int>;
/** Rows URI, analysis options (the kinds to analyse). */
using AnalysisCommandFactory = CommandFactory<const stuff::Uri&, int>;
/** Rows URI. */
using CancelAnalysisCommandFactory = CommandFactory<const stuff::Uri&>;

/** The program's five holders, each made on its first request under a lock of its own. Null
    while it is being made and after deleteCommandFactories: never made twice in a run. */
LoadPlayerCommandFactory* getLoadPlayerCommandFactory();
LoadSamplerCommandFactory* getLoadSamplerCommandFactory();
LoadSampleBankCommandFactory* getLoadSampleBankCommandFactory();
AnalysisCommandFactory* getAnalysisCommandFactory();
CancelAnalysisCommandFactory* getCancelAnalysisCommandFactory();

/** Module start-up: makes the five holders (analysis, cancel analysis, load player, load
    sampler, load sample bank). */
void createCommandFactories();
/** Module shutdown: deletes them in the reverse order. */
void deleteCommandFactories();
/** Tests only: deletes the holders (and what they have installed) and lets them be made again,
    so that one test's shutdown does not take them from the tests after it. */
void resetCommandFactoriesForTesting();

} // namespace vmod
