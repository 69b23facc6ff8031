#pragma once

#include "lube/Command.h"
#include "lube/types/IdSelection.h"

namespace stuff
{

/** The common base of the browsing commands (on rows and on nodes). It adds nothing. */
class Command : public lube::Command
{
};

/** A command that moves or copies rows or nodes from a source into a target. After execute,
    the two selections tell which rows of the target it touched, so that the caller can select
    or load them. */
class MoveCommand : public Command
{
public:
    /** The ids, in the target, of the rows the command newly created there. */
    virtual const lube::IdSelection& getCreatedIds() const { return createdIds; }

    /** The ids, in the target, of every row the command placed there, created or found there
        already. */
    virtual const lube::IdSelection& getTargetIds() const { return targetIds; }

protected:
    lube::IdSelection createdIds;
    lube::IdSelection targetIds;
};

} // namespace stuff
