#include "velqa/ui/fx/QuantizeWrapper.h"

#include "maquillage/SkinWidgetLookup.h"
#include "settings/SettingsManager.h"

namespace velqa
{

namespace
{
// The last one is 16 beats, not 8.
const char* const texts[QuantizeWrapper::numItems] = { "1/8", "1/4", "1/2", "1", "2", "4", "16" };
} // namespace

const char* QuantizeWrapper::itemText (int id) noexcept
{
    return id >= 1 && id <= numItems ? texts[id - 1] : "";
}

QuantizeWrapper::QuantizeWrapper (settings::SettingsManager& settingsStore) : store (settingsStore) {}

QuantizeWrapper::~QuantizeWrapper()
{
    store.removeListener (this);
}

void QuantizeWrapper::layoutLoaded()
{
    maquillage::StylableImageButtonComponent* button = nullptr;

    if (findSkinImageButton ("quantizeSelector", button) && button != nullptr)
    {
        selector = button;
        button->addListener (static_cast<maquillage::StylableImageButtonComponent::Listener*> (this));

        for (int id = 1; id <= numItems; ++id)
            button->addItem (texts[id - 1], id, 0, -1, -1, {}, {});
    }

    if (! store.hasListener (this))
        store.addListener (this);

    // Sets the selector from the stored mode.
    store.sendAllSettingsTo (*this);
}

void QuantizeWrapper::layoutAboutToLoad()
{
    selector = nullptr;
}

void QuantizeWrapper::imageButtonSelectionChanged (maquillage::StylableImageButtonComponent* button)
{
    if (button == nullptr || button != selector.getComponent())
        return;

    const int mode = button->getSelectedId() - 1;

    if (mode != store.getProperty (quantizeModeKey).getInt())
        store.setProperty (quantizeModeKey, settings::PropertyValue (mode));
}

void QuantizeWrapper::settingChanged (settings::SettingsManager*, int key)
{
    if ((key != quantizeActiveKey && key != quantizeModeKey) || selector == nullptr)
        return;

    selector->setSelectedId (store.getProperty (quantizeModeKey).getInt() + 1, true, false);
}

} // namespace velqa
