#pragma once

#include "babylon/Localisation.h"
#include "control/ControllerList.h"
#include "control/ControllerMapping.h"
#include "core/Ref.h"
#include "vice/LayoutManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace control
{

class ControllersEditor;
class EventMappingEditor;

/** One controller page: on the left, framed "Controller", the controllers of one kind with the
    toolbar that adds, removes, describes, duplicates, imports and exports them; on the right,
    framed "Mappings", the event mapping editor of the edited mapping's current controller.

    Selecting a row makes that controller the mapping's controller (and sets the mapping's
    forced flag once the user clicked a row); a change of the controller made elsewhere selects
    its row. The page holds a counted reference to its mapping. Message thread only. */
class ControllerMappingEditor : public juce::Component,
                                public ControllerMappingListener,
                                private juce::ChangeListener,
                                private babylon::LocalisationListener
{
public:
    static constexpr int controllerFrameWidth = 280;

    /** For the controllers of the list (not owned; it outlives the page). */
    explicit ControllerMappingEditor (ControllerList& list);
    ~ControllerMappingEditor() override;

    /** Edits the mapping (null for none): selects its controller's row and hands it to the
        event mapping editor and the toolbar. */
    void setEdited (ControllerMapping* mapping);
    ControllerMapping* getEdited() const noexcept { return mapping.get(); }

    void controllerChanged (ControllerMapping*, core::Ref<Controller>) override;

    EventMappingEditor& getEventMappingEditor() noexcept { return *eventEditor; }
    ControllersEditor& getControllersEditor() noexcept { return *controllersEditor; }
    vice::Frame& getMappingsFrame() noexcept { return *mappingsFrame; }
    vice::Frame& getControllerFrame() noexcept { return *controllerFrame; }

    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void languageChanged (babylon::Localisation*) override;

    ControllerList& list;
    core::Ref<ControllerMapping> mapping;
    // Owned by their frames.
    EventMappingEditor* eventEditor;
    std::unique_ptr<vice::Frame> mappingsFrame;
    ControllersEditor* controllersEditor;
    std::unique_ptr<vice::Frame> controllerFrame;
    vice::HorizontalLayoutManager layout;

    JUCE_DECLARE_NON_COPYABLE (ControllerMappingEditor)
};

} // namespace control
