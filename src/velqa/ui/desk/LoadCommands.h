#pragma once

#include "lube/Command.h"
#include "stuff/Uri.h"

#include <memory>

namespace velqa
{

/** "load": loads the first track of a node onto a deck (0 to 3; 4 the active deck, 5 the first
    available one), putting tracks that are not yet in the collection into it first.

    Code 0 "OK" when it loaded or had nothing to do (no such deck, an empty transfer); a
    non-zero code with a message when it could not do its work (no open collection, no node
    command provider, no drop command). Message thread. */
class LoadPlayerCommand : public lube::Command
{
public:
    LoadPlayerCommand (const stuff::Uri& node, int deck, bool force, bool loadAudio, bool withVideo);
    juce::String getName() const override { return "load"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Uri uri;
    int deck;
    bool force, loadAudio, withVideo;
};

/** "load" into a sampler slot: sampler 0 or 1, 2 the current one; the slot is taken modulo the
    sampler's slot count (and written back), a negative slot is slot 0. A sample bank's rows are
    loaded as they are; other nodes go through the collection first. Codes as for the deck. */
class LoadSamplerCommand : public lube::Command
{
public:
    LoadSamplerCommand (const stuff::Uri& node, int sampler, int slot);
    juce::String getName() const override { return "load"; }
    std::unique_ptr<lube::CommandResult> execute() override;
    int getSlot() const noexcept { return slot; }

private:
    stuff::Uri uri;
    int sampler;
    int slot;
};

/** "load-samplebank": selects the bank in the sampler's bank selector ("sampleBankSelector"
    followed by sampler + 1), whose view then loads it. Code 0 "OK", also without the selector. */
class LoadSampleBankCommand : public lube::Command
{
public:
    LoadSampleBankCommand (const stuff::Uri& node, int sampler);
    juce::String getName() const override { return "load-samplebank"; }
    std::unique_ptr<lube::CommandResult> execute() override;

private:
    stuff::Uri uri;
    int sampler;
};

std::unique_ptr<lube::Command> createLoadPlayerCommand (const stuff::Uri& uri, int deck, bool force, bool loadAudio, bool withVideo);
std::unique_ptr<lube::Command> createLoadSamplerCommand (const stuff::Uri& uri, int sampler, int slot);
std::unique_ptr<lube::Command> createLoadSampleBankCommand (const stuff::Uri& uri, int sampler);

/** The status codes of the failures. */
enum LoadCommandFailure
{
    noOpenCollection = 1,
    noNodeCommandProvider = 2,
    noDropCommand = 3
};

} // namespace velqa
