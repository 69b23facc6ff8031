#pragma once

#include "trace/Trace.h"

namespace trace
{

/** Appends every entry to a file as one line: the time (ISO 8601, with milliseconds), the
    level, the location and the message, separated by tabs. Line breaks, tabs and backslashes
    in the message are written as "\n", "\r", "\t" and "\\", so that each entry stays one line.

    The file is created (mode 0600) when missing and never truncated. It must be a regular file
    of the user's own, reached without a symbolic link in its last step; one that is readable by
    others is narrowed to mode 0600. Each entry is a single
    append, so entries from several threads or processes do not interleave. Not copyable. */
class FileTrace : public Trace
{
public:
    explicit FileTrace (const juce::File& file);
    ~FileTrace() override;

    FileTrace (const FileTrace&) = delete;
    FileTrace& operator= (const FileTrace&) = delete;

    /** False when the file could not be opened; entries are then dropped. */
    bool isOpen() const noexcept { return fd >= 0; }

    /** Why the file could not be opened (empty when it is open). */
    const juce::String& getError() const noexcept { return error; }

    void write (const TraceEntry& entry) override;

    /** The line written for an entry, without its line break. */
    static juce::String format (const TraceEntry& entry);

private:
    int fd = -1;
    juce::String error;
};

} // namespace trace
