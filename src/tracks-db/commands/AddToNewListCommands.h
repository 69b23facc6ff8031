#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace tracks_db
{

/** Asks for the name of a new list: the dialog title, the prompt and the name the field starts
    with. The name typed, or nothing when the user cancelled. */
using ListNamePrompt = std::function<std::optional<juce::String> (const juce::String& title, const juce::String& prompt,
                                                                  const juce::String& name)>;

/** Replaces the modal name dialog of the add-to-new commands (tests answer it); an empty
    function restores the dialog. Message thread. */
void setListNamePrompt (ListNamePrompt prompt);

/** The base of "add-new-playlist" and "add-new-samplebank": asks for a name (again, with the
    second prompt, while a sibling has it), makes the list under the parent and drops the
    source rows on it as a drop in the tree would. A missing parent answers 3 "OK", a cancelled
    dialog 0 "OK" and creates nothing. Message thread; the dialog is modal. */
class AddToNewListCommand : public stuff::Command
{
public:
    struct Texts
    {
        juce::String keyword, defaultName, title, firstPrompt, takenPrompt;
    };

    AddToNewListCommand (const stuff::Uri& source, const stuff::Uri& parent, const juce::String& name, Texts texts);

    juce::String getName() const override { return texts.keyword; }
    std::unique_ptr<lube::CommandResult> execute() override;

    const stuff::Uri& getCreatedUri() const noexcept { return createdUri; }

private:
    const stuff::Uri sourceUri, parentUri;
    const juce::String requestedName;
    const Texts texts;
    stuff::Uri createdUri;
};

class AddToNewPlaylistCommand : public AddToNewListCommand
{
public:
    AddToNewPlaylistCommand (const stuff::Uri& source, const stuff::Uri& parent, const juce::String& name);
};

class AddToNewSampleBankCommand : public AddToNewListCommand
{
public:
    AddToNewSampleBankCommand (const stuff::Uri& source, const stuff::Uri& parent, const juce::String& name);
};

} // namespace tracks_db
