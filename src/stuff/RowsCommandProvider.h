#pragma once

#include "stuff/Command.h"
#include "stuff/Uri.h"

#include "core/RefCounted.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace stuff
{

/** Builds the commands that act on selected rows (a menu entry, an outside request). The
    program has one provider at a time (setRowsCommandProvider); the collection's own replaces
    the framework's. Shared through core::Ref. Message thread only. */
class RowsCommandProvider : public virtual core::RefCounted
{
public:
    ~RowsCommandProvider() override = default;

    /** A new command for the rows the address selects, or none. None here. */
    virtual std::unique_ptr<Command> createCommand (const Uri& rows, const juce::StringArray& arguments);
};

/** The program's rows command provider, or null; valid while it is installed. */
RowsCommandProvider* getRowsCommandProvider();

/** Installs the provider (null for none), taking its reference before releasing the old one. */
void setRowsCommandProvider (RowsCommandProvider* provider);

} // namespace stuff
