#pragma once

#include "core/Ref.h"
#include "vice/ViceThreadWithProgressWindow.h"
#include "stuff/Node.h"
#include "stuff/Repository.h"

namespace tracks_db
{

class CollectionRepository;

/** Compacts a collection's database file ("VACUUM;") on its own thread behind a modal window
    without a Cancel button: "Optimizing the collection...", "This can take up to several
    minutes", a busy bar. The caller keeps every other user of the connection idle meanwhile.
    Message thread, except run. */
class OptimizationProgressWindow : public vice::ViceThreadWithProgressWindow
{
public:
    /** Holds the repository until the window goes. */
    explicit OptimizationProgressWindow (const core::Ref<stuff::Repository>& repository);
    ~OptimizationProgressWindow() override;

    /** Runs the job at priority 5 and waits for its end; true when VACUUM succeeded. */
    bool optimize();

    /** SQLite's message when VACUUM failed. */
    const juce::String& getError() const noexcept { return error; }

    void run() override;

private:
    core::Ref<stuff::Repository> held;
    CollectionRepository* repository;
    std::atomic<bool> succeeded { false };
    juce::String error;   // written by the job before it ends, read after

    JUCE_DECLARE_NON_COPYABLE (OptimizationProgressWindow)
};

} // namespace tracks_db
