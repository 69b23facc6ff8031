#pragma once

#include <functional>
#include <memory>

namespace settings
{
class SettingsManager;
}

namespace velqa
{

class ControlMediaManager;

/** Makes the front end of external (timecode) control. The program has one factory, a
    ConcreteExternalControlFactory unless another is installed; the first-run defaults and the
    settings store's external-control flag follow isAvailable.

    Message thread only. */
class ExternalControlFactory
{
public:
    virtual ~ExternalControlFactory() = default;

    /** Whether an external control front end exists. */
    virtual bool isAvailable() const = 0;

    /** Makes the control-media manager of timecode control over the store (which must outlive
        it), or nothing; the caller owns what it gets. A factory without a front end makes
        nothing. */
    virtual ControlMediaManager* createControlMediaManager (settings::SettingsManager&) { return nullptr; }

    /** How the concrete factory makes its manager. The engine, which holds the manager's
        implementation, installs it when it is loaded; until then the concrete factory makes
        nothing. */
    using ManagerMaker = std::function<ControlMediaManager* (settings::SettingsManager&)>;
    static void setControlMediaManagerMaker (ManagerMaker maker);

    /** The program's factory: a ConcreteExternalControlFactory, made on first use. */
    static ExternalControlFactory& getInstance();

    /** Puts another factory in place (null: back to the concrete one on next use). */
    static void setInstance (std::unique_ptr<ExternalControlFactory> factory);
};

/** The product's factory: external control is always available. */
class ConcreteExternalControlFactory : public ExternalControlFactory
{
public:
    bool isAvailable() const override;
    ControlMediaManager* createControlMediaManager (settings::SettingsManager& store) override;
};

} // namespace velqa
