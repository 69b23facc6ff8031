#pragma once

#include "maquillage/LayoutManager.h"
#include "maquillage/StylableImageButtonComponent.h"
#include "settings/SettingsListener.h"

namespace settings
{
class SettingsManager;
}

namespace velqa
{

/** Binds the skin's "quantizeSelector" to the quantize setting both ways: picking an item stores
    "quantizeMode" (item id - 1, items "1/8" ... "16"), and a change of "quantizeMode" or
    "quantizeActive" from anywhere moves the selector. Each skin load finds the selector again and
    gives it the seven items; a skin without one leaves the binding listening to the settings.

    The store must outlive the wrapper. Message thread. Not copyable. */
class QuantizeWrapper : public maquillage::StylableImageButtonComponent::Listener,
                        public maquillage::LayoutManagerListener,
                        public settings::SettingsListener
{
public:
    static constexpr int quantizeActiveKey = static_cast<int> (0xff020065);
    static constexpr int quantizeModeKey = static_cast<int> (0xff020066);
    static constexpr int numItems = 7;

    explicit QuantizeWrapper (settings::SettingsManager& store);
    ~QuantizeWrapper() override;

    /** The skin's selector while one is bound. */
    maquillage::StylableImageButtonComponent* getSelector() const noexcept { return selector.getComponent(); }

    /** The item texts, id 1 first. */
    static const char* itemText (int id) noexcept;

    void layoutLoaded() override;
    void layoutAboutToLoad() override;
    void imageButtonSelectionChanged (maquillage::StylableImageButtonComponent* button) override;
    void settingChanged (settings::SettingsManager* store, int key) override;

private:
    settings::SettingsManager& store;
    juce::Component::SafePointer<maquillage::StylableImageButtonComponent> selector;

    JUCE_DECLARE_NON_COPYABLE (QuantizeWrapper)
};

} // namespace velqa
