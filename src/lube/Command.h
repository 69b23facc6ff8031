#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace vice
{
class Step;
}

namespace lube
{

/** How a command went: code 0 is success, any other code a failure. Callers tell the two apart
    only through isOk; the codes themselves belong to the commands that choose them. */
class CommandResult
{
public:
    explicit CommandResult (std::int32_t resultCode) noexcept : code (resultCode) {}
    virtual ~CommandResult() = default;

    virtual bool isOk() const { return code == 0; }

    std::int32_t getCode() const noexcept { return code; }

private:
    std::int32_t code;
};

/** A result with a message: "OK", or "Aborted" for a command that stopped before acting (a
    refused confirmation) and still counts as a success with code 0. */
class Status : public CommandResult
{
public:
    Status (std::int32_t resultCode, const juce::String& resultMessage)
        : CommandResult (resultCode), message (resultMessage)
    {
    }

    juce::String getMessage() const { return message; }

private:
    juce::String message;
};

/** One user-visible action (load a track, delete a node, reveal a file) that menus, nodes and
    panels run without knowing what it does. Created, executed (once or several times) and
    deleted by its owner on the message thread. */
class Command
{
public:
    virtual ~Command() = default;

    /** The command's keyword, such as "showInExplorer". */
    virtual juce::String getName() const = 0;

    /** Performs the action. A fresh result for the caller, or none, which callers read as
        success with nothing to report. */
    virtual std::unique_ptr<CommandResult> execute() = 0;

    /** "usage". */
    virtual juce::String getUsage() const;

    /** "Description". */
    virtual juce::String getDescription() const;
};

/** Runs one vice::Step, which it owns and deletes with itself. Message thread. */
class StepCommand : public Command
{
public:
    /** Takes the step; null is allowed and makes a command that fails. */
    explicit StepCommand (std::unique_ptr<vice::Step> step);
    ~StepCommand() override;

    /** The step's title. */
    juce::String getName() const override;

    /** No result when the step succeeded; code 1 when it failed or was cancelled. */
    std::unique_ptr<CommandResult> execute() override;

private:
    std::unique_ptr<vice::Step> step;

    JUCE_DECLARE_NON_COPYABLE (StepCommand)
};

} // namespace lube
