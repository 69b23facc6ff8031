#include "tracks-db/KeyerObjectEditor.h"

#include "lube/Style.h"
#include "lube/types/ObjectType.h"

namespace tracks_db
{

namespace
{
using KeyerValueType = lube::ObjectRefType<KeyerObject>;
} // namespace

KeyerObjectEditor::KeyerObjectEditor()
{
    setName ("KeyerObjectEditor");
}

bool KeyerObjectEditor::acceptsSubject (lube::Value& value)
{
    return value.isType<KeyerValueType>();
}

void KeyerObjectEditor::subjectAttached()
{
    valueChanged (getSubject());
}

void KeyerObjectEditor::subjectDetached()
{
    setKeyer (KeyerObject());
}

void KeyerObjectEditor::valueChanged (lube::Value* value)
{
    if (value == nullptr)
        return;

    const auto held = value->getObjectRef<KeyerObject>();
    setKeyer (held != nullptr ? *held : KeyerObject());
}

void KeyerObjectEditor::setKeyer (const KeyerObject& newKeyer)
{
    keyer = newKeyer;
    repaint();
}

void KeyerObjectEditor::applyNow()
{
    repaint();
    store();
}

void KeyerObjectEditor::commit (bool changed)
{
    if (changed)
        store();

    notifyEdited();
}

void KeyerObjectEditor::store()
{
    if (! hasSubject())
        return;

    // A new keyer each time: the value's old one may be shared with the track's other holders.
    const KeyerObject copy (keyer);
    *getSubject() = lube::Value (std::in_place_type<KeyerValueType>, core::Ref<KeyerObject> (new KeyerObject (copy)));
}

void KeyerObjectEditor::paint (juce::Graphics& g)
{
    lube::Style style;
    style.setLookAndFeel (&getLookAndFeel());
    keyer.paint (g, getLocalBounds(), style);
}

} // namespace tracks_db
