#pragma once

#include "remote_media/Service.h"

#include "task/Task.h"

#include <atomic>

namespace remote_media
{

class ServiceManager;

/** One upload of a service instance: runs the service's performUpload on a pool thread of the
    manager. Title: the service's name and " Upload"; status "waiting" until the service says
    more. Stopping it (the uploads list's Cancel) asks the manager to cancel the service's task,
    and a cancelled task has the manager release its service later, on the message thread. */
class ServiceTask : public task::Task
{
public:
    /** An upload of service, held by manager (which outlives it). */
    ServiceTask (const core::Ref<Service>& service, ServiceManager& manager);

    Service* getService() const noexcept { return service.get(); }

    /** Runs the upload; answers whether the task may go on (it was not cancelled). A run
        that ends cancelled has its service released later, as a cancel does. */
    bool launch() override;

    /** False: a suspension of the pool lets a running upload go on, since an interrupted one
        would have to send the whole file again. */
    bool isInterruptible() const override { return false; }

    /** The task's stop: the manager drops the service from its live list later. */
    void cancel() override;

    /** True once the task was cancelled. */
    bool isStopped() const noexcept { return stopped.load(); }

    /** Asks the manager to cancel the service's task. Message thread. */
    void stop();

private:
    core::Ref<Service> service;
    ServiceManager& manager;
    std::atomic<bool> stopped { false };
};

} // namespace remote_media
