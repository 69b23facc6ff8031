#pragma once

#include "stuff/Repository.h"

namespace tracks_db
{

/** The four one-list repositories of a collection (auto-play, prepare, memory, partial): a
    root node whose only child is the list node, registered with the collection file's path as
    authority.

    Least forms: the root and the list node, with a list that shows no rows yet; the list
    stores come with the collection's list models. Message thread. Not copyable. */
class SingleListRepository : public stuff::Repository
{
public:
    using stuff::Repository::open;

    /** "/" followed by the list name. */
    stuff::Path getHomePath() const override;

    const juce::String& getListName() const noexcept { return listName; }

protected:
    /** The list's name and the kind code and icon slot of its root node (-1 for none). */
    SingleListRepository (const juce::String& listName, int listKindCode, int rootIcon, int listIcon);

    bool open (const juce::String& authority) override;
    void doClose() override;

private:
    const juce::String listName;
    const int listKind, rootIconSlot, listIconSlot;
};

class AutoPlayRepository : public SingleListRepository
{
public:
    AutoPlayRepository();
    AutoPlayRepository* clone() const override { return new AutoPlayRepository(); }
};

class PrepareRepository : public SingleListRepository
{
public:
    PrepareRepository();
    PrepareRepository* clone() const override { return new PrepareRepository(); }
};

class MemoryRepository : public SingleListRepository
{
public:
    MemoryRepository();
    MemoryRepository* clone() const override { return new MemoryRepository(); }
};

class PartialRepository : public SingleListRepository
{
public:
    PartialRepository();
    PartialRepository* clone() const override { return new PartialRepository(); }
};

} // namespace tracks_db
