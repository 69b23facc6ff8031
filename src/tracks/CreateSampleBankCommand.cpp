#include "tracks/CreateSampleBankCommand.h"

#include "stuff/Node.h"
#include "stuff/RepositoryRegistry.h"

namespace tracks
{

CreateSampleBankCommand::CreateSampleBankCommand (const stuff::Uri& collection, const juce::String& name)
    : collectionUri (collection), bankName (name)
{
}

std::unique_ptr<lube::CommandResult> CreateSampleBankCommand::execute()
{
    created = {};
    auto root = stuff::findNode (collectionUri);
    auto banks = root != nullptr ? root->getChild ("SampleBanks") : nullptr;

    if (banks == nullptr)
        return std::make_unique<lube::Status> (1, TRANS ("The collection has no sample banks."));

    stuff::ChildRequest request;
    request.name = bankName;
    auto bank = banks->createChild (request);

    if (bank == nullptr)
        return std::make_unique<lube::Status> (2, TRANS ("The sample bank could not be created."));

    created = bank->getId();
    return std::make_unique<lube::Status> (0, "OK");
}

} // namespace tracks
