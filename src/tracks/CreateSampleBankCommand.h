#pragma once

#include "lube/Command.h"
#include "lube/Id.h"
#include "stuff/Uri.h"

#include <juce_core/juce_core.h>

namespace tracks
{

/** "create-samplebank": makes a new sample bank of that name under the "SampleBanks" node of
    the collection at the URI. Answers "OK" (0) when a bank was made, with getCreatedId naming
    it; 1 when the collection or its banks node is not found, 2 when the node refused the bank.
    The node may give the bank another name when the name is taken. Message thread. */
class CreateSampleBankCommand : public lube::Command
{
public:
    CreateSampleBankCommand (const stuff::Uri& collection, const juce::String& name);

    juce::String getName() const override { return "create-samplebank"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** The new bank's id after a successful execute; invalid otherwise. */
    lube::Id getCreatedId() const noexcept { return created; }

private:
    const stuff::Uri collectionUri;
    const juce::String bankName;
    lube::Id created;
};

} // namespace tracks
