#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include "core/RefCounted.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace lube
{
class CommandPopupMenu;
}

namespace stuff
{

/** What the rows of one kind of node offer: their menu items and their key commands. The
    program-wide rows command provider asks its single providers in the order they were added.
    All empty here. Message thread only. */
class SingleRowsCommandProvider
{
public:
    virtual ~SingleRowsCommandProvider() = default;

    /** Adds items for the rows the address selects; answers true when it handled those rows
        (the walk over the providers stops there). */
    virtual bool fillMenu (lube::CommandPopupMenu& menu, const Uri& rows);

    /** The command of the key for the rows the address selects, or none. */
    virtual std::unique_ptr<lube::Command> getKeyCommand (const Uri& rows, const juce::KeyPress& key);
};

/** Builds the commands that act on selected rows (a menu entry, a key, an outside request).
    The program has one provider at a time (setRowsCommandProvider); the collection's own
    replaces the framework's. It keeps a list of single providers, one per kind of rows, which
    it owns. Every command answered is the caller's to execute and delete.

    Shared through core::Ref. Message thread only. */
class RowsCommandProvider : public virtual core::RefCounted
{
public:
    /** Deletes the single providers. */
    ~RowsCommandProvider() override;

    /** A new command for the rows the address selects, or none. None here. */
    virtual std::unique_ptr<Command> createCommand (const Uri& rows, const juce::StringArray& arguments);

    /** Appends a single provider (null is ignored). */
    void addProvider (std::unique_ptr<SingleRowsCommandProvider> provider);
    int getNumProviders() const noexcept { return static_cast<int> (providers.size()); }
    /** The single provider at the index, in the order added; null out of range. */
    SingleRowsCommandProvider* getProvider (int index) const noexcept
    {
        return index >= 0 && index < getNumProviders() ? providers[(size_t) index].get() : nullptr;
    }

    /** Asks the single providers in order to fill the menu until one answers true; answers
        whether one did. */
    bool fillRowsMenu (lube::CommandPopupMenu& menu, const Uri& rows);

    /** The first key command a single provider has, in order; when none has one, "remove" of
        the rows from their node: a key that no provider handles removes the rows. */
    std::unique_ptr<lube::Command> getRowsKeyCommand (const Uri& rows, const juce::KeyPress& key);

private:
    std::vector<std::unique_ptr<SingleRowsCommandProvider>> providers;
};

/** The program's rows command provider, or null; valid while it is installed. */
RowsCommandProvider* getRowsCommandProvider();

/** Installs the provider (null for none), taking its reference before releasing the old one. */
void setRowsCommandProvider (RowsCommandProvider* provider);

} // namespace stuff
