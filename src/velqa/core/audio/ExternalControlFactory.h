#pragma once

#include <memory>

namespace velqa
{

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
};

} // namespace velqa
