#include "maquillage/ComponentScriptObject.h"

#include "maquillage/GuiActionManager.h"
#include "maquillage/HighlightClasses.h"
#include "maquillage/LayoutComponent.h"
#include "maquillage/LayoutManager.h"
#include "maquillage/ScriptObjectHolder.h"

namespace maquillage
{

using namespace scriptobjects;

namespace
{

enum Property
{
    text = 0, tooltip, visible, animateVisible, enabled, isOnDesktop, desktopFlags, active, value,
    x, animatedX, minX, maxX, xRelativeToScreen,
    y, animatedY, minY, maxY, yRelativeToScreen,
    width, animatedWidth, minWidth, maxWidth,
    height, animatedHeight, minHeight, maxHeight,
    marginTop, marginBottom, marginLeft, marginRight,
    paddingTop, paddingBottom, paddingLeft, paddingRight,
    backgroundColor, backgroundImage, dropHighlightClass,
    propertyCount
};

struct ComponentHolder : Holder
{
    explicit ComponentHolder (LayoutComponent* c) : Holder (Kind::component), component (c) {}
    juce::Component::SafePointer<LayoutComponent> component;
};

LayoutComponent* componentOf (v8::Local<v8::Object> object)
{
    auto* holder = static_cast<ComponentHolder*> (find (object, Holder::Kind::component));
    return holder != nullptr ? holder->component.getComponent() : nullptr;
}

LayoutManager* layoutManager()
{
    auto* host = GuiActionManager::instance;
    return host != nullptr ? host->getLayoutManager() : nullptr;
}

// A layout update of the component's surroundings: its nearest layout-component ancestor, or
// the body when it has none.
void relayout (LayoutComponent& component, bool animate)
{
    if (auto* host = GuiActionManager::instance)
        host->updateComponentLayout (component.findParentComponentOfClass<LayoutComponent>(), animate);
}

int toInteger (v8::Isolate* isolate, v8::Local<v8::Value> written)
{
    return written->Int32Value (isolate->GetCurrentContext()).FromMaybe (0);
}

// A text sets the unit and the number (an empty text leaves the value as it was, set flag
// included: an empty min or max must not start clamping at 0); anything else replaces the
// number and keeps the unit.
void writeSize (v8::Isolate* isolate, StyleValue<StyleSize>& size, v8::Local<v8::Value> written)
{
    if (written->IsString())
    {
        juce::String sizeText;

        if (toText (isolate, written, sizeText) && stylevalues::parseSize (sizeText, size.value))
            size.isSet = true;

        return;
    }

    size.value.number = toInteger (isolate, written);
    size.isSet = true;
}

// Margins and paddings: the leading decimal integer of a text (a unit after it ignored).
void writeSpacing (v8::Isolate* isolate, StyleValue<int>& spacing, v8::Local<v8::Value> written)
{
    if (written->IsString())
    {
        juce::String spacingText;

        if (! toText (isolate, written, spacingText))
            return;

        spacing.set (spacingText.getIntValue());
        return;
    }

    spacing.set (toInteger (isolate, written));
}

StyleValue<StyleSize>* sizeOf (StyleProperties& style, int property)
{
    switch (property)
    {
        case x: case animatedX: return &style.x;
        case minX: return &style.minX;
        case maxX: return &style.maxX;
        case y: case animatedY: return &style.y;
        case minY: return &style.minY;
        case maxY: return &style.maxY;
        case width: case animatedWidth: return &style.width;
        case minWidth: return &style.minWidth;
        case maxWidth: return &style.maxWidth;
        case height: case animatedHeight: return &style.height;
        case minHeight: return &style.minHeight;
        case maxHeight: return &style.maxHeight;
        default: return nullptr;
    }
}

StyleValue<int>* spacingOf (StyleProperties& style, int property)
{
    switch (property)
    {
        case marginTop: return &style.marginTop;
        case marginBottom: return &style.marginBottom;
        case marginLeft: return &style.marginLeft;
        case marginRight: return &style.marginRight;
        case paddingTop: return &style.paddingTop;
        case paddingBottom: return &style.paddingBottom;
        case paddingLeft: return &style.paddingLeft;
        case paddingRight: return &style.paddingRight;
        default: return nullptr;
    }
}

int propertyOf (v8::Local<v8::Value> data)
{
    return data->IsInt32() ? data.As<v8::Int32>()->Value() : -1;
}

void getProperty (v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info)
{
    guarded ([&]
    {
        auto* component = componentOf (info.Holder());

        if (component == nullptr)
            return; // undefined: the component is gone

        auto* isolate = info.GetIsolate();
        auto result = info.GetReturnValue();
        auto& style = component->getStyle();
        auto& shown = component->getDisplayed();
        const auto property = propertyOf (info.Data());

        // A place or size read sees the layout updates gathered so far.
        switch (property)
        {
            case x: case animatedX: case y: case animatedY: case width: case animatedWidth:
            case height: case animatedHeight: case xRelativeToScreen: case yRelativeToScreen:
                if (auto* manager = layoutManager())
                    manager->runDeferredLayout();
                break;
            default: break;
        }

        if (componentOf (info.Holder()) != component)
            return; // the layout took the component away

        switch (property)
        {
            case text: result.Set (toV8 (isolate, component->getText())); return;
            case tooltip: result.Set (toV8 (isolate, component->getTooltip())); return;
            case visible: case animateVisible: result.Set (style.visible.value.read()); return;
            case enabled: result.Set (component->isEnabled()); return;
            case isOnDesktop: result.Set (style.isOnDesktop.value); return;
            case desktopFlags: result.Set (style.desktopFlags.isSet ? style.desktopFlags.value : 0); return;

            case active:
            {
                const auto current = component->getValue();
                result.Set (current.isLogic() && current.getLogic());
                return;
            }

            case value:
            {
                const auto current = component->getValue();
                result.Set (current.isInteger() ? (int) current.getInteger() : 0);
                return;
            }

            case x: case animatedX: result.Set (shown.xPosition.value.number); return;
            case y: case animatedY: result.Set (shown.yPosition.value.number); return;
            case width: case animatedWidth: result.Set (shown.width.value.number); return;
            case height: case animatedHeight: result.Set (shown.height.value.number); return;
            case xRelativeToScreen: result.Set (component->getScreenX()); return;
            case yRelativeToScreen: result.Set (component->getScreenY()); return;
            case backgroundColor: result.Set (toV8 (isolate, stylevalues::colourToText (style.backgroundColor.value))); return;
            case backgroundImage: result.Set (toV8 (isolate, style.backgroundImage.value)); return;
            case dropHighlightClass: result.Set (v8::String::Empty (isolate)); return;
            default: break;
        }

        if (auto* size = sizeOf (style, property))
            result.Set (size->value.number);
        else if (auto* spacing = spacingOf (style, property))
            result.Set (spacing->value);
    });
}

void setProperty (v8::Local<v8::Name>, v8::Local<v8::Value> written, const v8::PropertyCallbackInfo<void>& info)
{
    guarded ([&]
    {
        auto* component = componentOf (info.Holder());

        if (component == nullptr)
            return; // the component is gone: nothing to write to

        auto* isolate = info.GetIsolate();
        auto& style = component->getStyle();
        const auto property = propertyOf (info.Data());
        juce::String writtenText;

        switch (property)
        {
            case text:
            case tooltip:
            case backgroundColor:
            case backgroundImage:
            case dropHighlightClass:
                if (! toText (isolate, written, writtenText))
                    return;
                break;
            default:
                break;
        }

        switch (property)
        {
            case text: component->setText (writtenText); return;
            case tooltip: component->setTooltip (writtenText); return;

            case visible:
            case animateVisible:
                style.visible.value.value = written->BooleanValue (isolate);
                style.visible.isSet = true;
                relayout (*component, property == animateVisible);
                return;

            case enabled: component->setEnabled (written->BooleanValue (isolate)); return;
            case isOnDesktop: component->setDesktopMode (toInteger (isolate, written), false); return;

            case desktopFlags:
                style.desktopFlags.set (toInteger (isolate, written));
                component->reapplyDesktopMode();
                return;

            case active: component->setValue (control::ControlValue::makeLogic (written->BooleanValue (isolate))); return;
            case value: component->setValue (control::ControlValue::makeInteger (toInteger (isolate, written))); return;

            case xRelativeToScreen:
            case yRelativeToScreen:
            {
                if (! written->IsString())
                {
                    const auto v = toInteger (isolate, written);
                    const bool horizontal = property == xRelativeToScreen;
                    const auto local = component->getLocalPoint (component->getTopLevelComponent(),
                                                                 horizontal ? juce::Point<int> (v, 0) : juce::Point<int> (0, v));
                    auto& position = horizontal ? style.x : style.y;
                    position.value.number = horizontal ? local.x : local.y;
                    position.isSet = true;
                }

                relayout (*component, false);
                return;
            }

            case width:
            case height:
            {
                auto& size = property == width ? style.width : style.height;
                writeSize (isolate, size, written);

                // Nothing lays out a component outside the layout tree: it takes the size at once.
                if (component->findParentComponentOfClass<LayoutComponent>() == nullptr)
                {
                    if (property == width)
                        component->setSize (size.value.number, component->getHeight());
                    else
                        component->setSize (component->getWidth(), size.value.number);

                    if (auto* host = GuiActionManager::instance)
                        host->updateComponentLayout (component, false);
                }
                else
                {
                    relayout (*component, false);
                }

                return;
            }

            case minX: case maxX: case minY: case maxY:
            case minWidth: case maxWidth: case minHeight: case maxHeight:
            {
                auto& size = *sizeOf (style, property);

                if (written->IsUndefined())
                    size.isSet = false;
                else
                    writeSize (isolate, size, written);

                // Clamps of the position take effect at once, those of the size at the next update.
                if (property == minX || property == maxX || property == minY || property == maxY)
                    relayout (*component, false);

                return;
            }

            case backgroundColor: component->setBackgroundColour (writtenText); return;

            case backgroundImage:
                style.backgroundImage.set (writtenText);
                component->applyStyleToContent();
                return;

            case dropHighlightClass:
                if (auto* manager = layoutManager(); manager != nullptr && component->hasDropHighlight())
                    applyDropHighlightStyle (*component, writtenText, component->getSkinSource(), manager->getRules());
                return;

            default:
                break;
        }

        if (auto* size = sizeOf (style, property))
        {
            // x, y and the animated forms.
            writeSize (isolate, *size, written);
            relayout (*component, property == animatedX || property == animatedY || property == animatedWidth
                                      || property == animatedHeight);
        }
        else if (auto* spacing = spacingOf (style, property))
        {
            writeSpacing (isolate, *spacing, written);
            relayout (*component, false);
        }
    });
}

v8::Local<v8::ObjectTemplate> makeComponentTemplate (v8::Isolate* isolate)
{
    auto objectTemplate = v8::ObjectTemplate::New (isolate);
    objectTemplate->SetInternalFieldCount (1);

    for (int i = 0; i < propertyCount; ++i)
        objectTemplate->SetAccessor (toV8 (isolate, ComponentScriptObject::propertyNames[i]), getProperty, setProperty,
                                     v8::Int32::New (isolate, i));

    return objectTemplate;
}

void getGroupVisible (v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info)
{
    guarded ([&]
    {
        auto* manager = layoutManager();
        auto* isolate = info.GetIsolate();
        const auto context = isolate->GetCurrentContext();
        v8::Local<v8::Value> ids;
        juce::String id;
        bool anyShown = false;

        // Shown when any member is: a toggle written as "visible = ! visible" then hides a
        // group of which only some members show.
        if (manager != nullptr && info.Holder()->Get (context, toV8 (isolate, "ids")).ToLocal (&ids)
            && toText (isolate, ids, id))
            for (auto* member : manager->getComponentsById (id))
                anyShown = anyShown || member->getStyle().visible.value.read();

        info.GetReturnValue().Set (anyShown);
    });
}

void setGroupVisible (v8::Local<v8::Name>, v8::Local<v8::Value> written, const v8::PropertyCallbackInfo<void>& info)
{
    guarded ([&]
    {
        auto* manager = layoutManager();
        auto* isolate = info.GetIsolate();
        const auto context = isolate->GetCurrentContext();
        const auto key = toV8 (isolate, "ids");

        if (manager == nullptr || ! info.Holder()->Has (context, key).FromMaybe (false))
            return;

        v8::Local<v8::Value> ids;
        juce::String id;

        if (! info.Holder()->Get (context, key).ToLocal (&ids) || ! toText (isolate, ids, id))
            return;

        const bool shown = written->BooleanValue (isolate);

        // Each member is held safely: a layout update may run scripts that remove the others.
        juce::Array<juce::Component::SafePointer<LayoutComponent>> members;

        for (auto* member : manager->getComponentsById (id))
            members.add (member);

        for (auto& member : members)
        {
            if (member == nullptr)
                continue;

            auto& flag = member->getStyle().visible;
            flag.value.value = shown;
            flag.isSet = true;
            relayout (*member, false);
        }
    });
}

v8::Local<v8::ObjectTemplate> makeGroupTemplate (v8::Isolate* isolate)
{
    auto objectTemplate = v8::ObjectTemplate::New (isolate);
    objectTemplate->SetInternalFieldCount (1);
    objectTemplate->SetAccessor (toV8 (isolate, "visible"), getGroupVisible, setGroupVisible);
    return objectTemplate;
}

juce::String idArgument (const v8::FunctionCallbackInfo<v8::Value>& info, bool& ok)
{
    juce::String id;
    ok = toText (info.GetIsolate(), info[0], id);
    return id;
}

} // namespace

const char* const ComponentScriptObject::propertyNames[] = {
    "text", "tooltip", "visible", "animateVisible", "enabled", "isOnDesktop", "desktopFlags", "active", "value",
    "x", "animatedX", "minX", "maxX", "xRelativeToScreen",
    "y", "animatedY", "minY", "maxY", "yRelativeToScreen",
    "width", "animatedWidth", "minWidth", "maxWidth",
    "height", "animatedHeight", "minHeight", "maxHeight",
    "marginTop", "marginBottom", "marginLeft", "marginRight",
    "paddingTop", "paddingBottom", "paddingLeft", "paddingRight",
    "backgroundColor", "backgroundImage", "dropHighlightClass",
};

const int ComponentScriptObject::numProperties = propertyCount;

static_assert (std::size (ComponentScriptObject::propertyNames) == propertyCount);

void ComponentScriptObject::getComponent (const v8::FunctionCallbackInfo<v8::Value>& info)
{
    guarded ([&]
    {
        auto* manager = layoutManager();

        if (manager == nullptr)
            return;

        bool ok = false;
        const auto id = idArgument (info, ok);
        auto* component = ok ? manager->getComponentById (id) : nullptr;

        if (component == nullptr)
            return;

        auto* isolate = info.GetIsolate();
        const auto objectTemplate = getTemplate (isolate, TemplateKind::component, makeComponentTemplate);
        v8::Local<v8::Object> object;

        if (! objectTemplate->NewInstance (isolate->GetCurrentContext()).ToLocal (&object))
            return;

        attach (isolate, object, new ComponentHolder (component));
        info.GetReturnValue().Set (object);
    });
}

void ComponentScriptObject::getComponents (const v8::FunctionCallbackInfo<v8::Value>& info)
{
    guarded ([&]
    {
        if (GuiActionManager::instance == nullptr)
            return;

        bool ok = false;
        const auto id = idArgument (info, ok);

        if (! ok)
            return;

        auto* isolate = info.GetIsolate();
        const auto context = isolate->GetCurrentContext();
        const auto objectTemplate = getTemplate (isolate, TemplateKind::componentGroup, makeGroupTemplate);
        v8::Local<v8::Object> object;

        if (! objectTemplate->NewInstance (context).ToLocal (&object)
            || ! object->Set (context, toV8 (isolate, "ids"), toV8 (isolate, id)).FromMaybe (false))
            return;

        info.GetReturnValue().Set (object);
    });
}

std::size_t ComponentScriptObject::getNumLiveObjects()
{
    return countLive (Holder::Kind::component);
}

std::int64_t ComponentScriptObject::collectGarbageAndMeasureHeap()
{
    auto* isolate = v8::Isolate::TryGetCurrent();

    if (isolate == nullptr || ! isolate->InContext())
        return -1;

    isolate->LowMemoryNotification();
    v8::HeapStatistics statistics;
    isolate->GetHeapStatistics (&statistics);
    return (std::int64_t) statistics.used_heap_size();
}

} // namespace maquillage
