#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include <cstdint>

namespace tracks_db
{

/** "remove-collection-track": removes the selected tracks from the collection after asking.
    Tracks that a history session holds always ask, with a warning first; other tracks go
    without a question when Ctrl was held (also from a right-click menu chosen with Ctrl), or
    when asking is off. The program's background jobs are suspended for the whole run (the
    question included) and resumed on every path. Message thread; the questions are modal. */
class RemoveCollectionTracksCommand : public stuff::Command
{
public:
    /** Modifier flags as JUCE's raw modifier keys give them. */
    static constexpr std::uint32_t ctrlFlag = 2, rightButtonFlag = 32;

    RemoveCollectionTracksCommand (const stuff::Uri& tracks, std::uint32_t modifierKeys, std::uint32_t ask);

    juce::String getName() const override { return "remove-collection-track"; }
    std::unique_ptr<lube::CommandResult> execute() override;

    /** Whether the removal may go on: asks as described above. The collection modules call it
        before their own removals. */
    bool confirmRemoval (bool ask);

    /** Whether any selected track belongs to a history session, by one statement on the
        collection file. A check that cannot run counts as "belongs": it only adds a question. */
    bool belongsToHistory();

private:
    const stuff::Uri tracksUri;
    const std::uint32_t modifiers;
    const std::uint32_t askFlag;
};

} // namespace tracks_db
