#pragma once

#include "core/Ref.h"
#include "vmod/Player.h"

#include <vector>

namespace velqa
{

/** The decks as the collection modules know them: counted references to the four decks'
    collection-side players, in deck order. The collection panel's controllers, the deck frames
    and the collection file commands read it.

    Created at most once in the life of the process, on first use under its own lock: once
    deleted (the session desk's teardown) getInstance answers null for good, as it does while
    the constructor runs. Message thread, apart from the creation. Not copyable. */
class PlayerRegistry
{
public:
    PlayerRegistry();
    ~PlayerRegistry();

    static PlayerRegistry* getInstance();
    static void deleteInstance();

    /** Appends the player, taking a reference. */
    void add (const core::Ref<vmod::Player>& player);
    /** The player at the index; an empty reference outside the list. */
    core::Ref<vmod::Player> getPlayer (int index) const;
    int size() const noexcept { return static_cast<int> (players.size()); }
    /** Releases every player. */
    void clear();

private:
    std::vector<core::Ref<vmod::Player>> players;

    JUCE_DECLARE_NON_COPYABLE (PlayerRegistry)
};

} // namespace velqa
