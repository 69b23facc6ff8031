#pragma once

#include "control/AliasTranslator.h"
#include "control/Controllable.h"

#include <vector>

namespace control
{

/** The program-wide control bus. For now it keeps the registry of known controls, filled by
    registering controllable objects, and the program's alias translator; dispatch, modifiers,
    registers, published states and the command bridge join it with the control system.

    Created once by the program during start-up and deleted last. Message thread only. */
class ControlCenter : public Controllable
{
public:
    ControlCenter();
    ~ControlCenter() override;

    /** Copies every description the controllable lists into the registry, in its order. */
    void registerControls (const Controllable& controllable);

    /** The registered controls, in registration order. */
    int getNumControls() const override;
    bool getControlDescription (int index, ControlDescription& description) const override;

    /** The program's translator of alias texts (not owned; null when none is set). */
    void setAliasTranslator (AliasTranslator* translator) noexcept { aliasTranslator = translator; }
    AliasTranslator* getAliasTranslator() const noexcept { return aliasTranslator; }

private:
    std::vector<ControlDescription> registry;
    AliasTranslator* aliasTranslator = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ControlCenter)
};

} // namespace control
