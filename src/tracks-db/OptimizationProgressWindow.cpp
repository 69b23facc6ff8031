#include "tracks-db/OptimizationProgressWindow.h"

#include "tracks-db/CollectionRepository.h"

namespace tracks_db
{

OptimizationProgressWindow::OptimizationProgressWindow (const core::Ref<stuff::Repository>& collectionRepository)
    : vice::ViceThreadWithProgressWindow (juce::translate ("Optimizing the collection") + "...", false, 10000),
      held (collectionRepository), repository (dynamic_cast<CollectionRepository*> (collectionRepository.get()))
{
    setStatusMessage (juce::translate ("This can take up to several minutes"));
    setProgress (-1.0);
}

OptimizationProgressWindow::~OptimizationProgressWindow() { stopThread (10000); }

bool OptimizationProgressWindow::optimize()
{
    if (repository == nullptr)
    {
        error = "No collection is open";
        return false;
    }

    runThread (5);
    // The window closes when the job ends; the thread may still be returning.
    stopThread (10000);
    return succeeded.load();
}

void OptimizationProgressWindow::run()
{
    juce::String message;
    const bool done = repository->vacuum (message);
    error = message;
    succeeded.store (done);
    finishNow();
}

} // namespace tracks_db
