#include "maquillage/DataSourceScriptObject.h"

#include "maquillage/DataSourceRegistry.h"
#include "maquillage/ScriptObjectHolder.h"

#include <cmath>

namespace maquillage
{

using namespace scriptobjects;

namespace
{

struct DataSourceHolder : Holder
{
    explicit DataSourceHolder (const juce::String& u) : Holder (Kind::dataSource), uri (u) {}
    const juce::String uri;
};

// The source the object addresses, found anew at each call; null when the object is not a
// data-source object or there is no registry (any more).
DataSource* sourceOf (const v8::FunctionCallbackInfo<v8::Value>& info)
{
    auto* holder = static_cast<DataSourceHolder*> (find (info.This(), Holder::Kind::dataSource));
    auto* registry = holder != nullptr ? DataSourceRegistry::getInstance() : nullptr;
    return registry != nullptr ? registry->getDataSource (holder->uri) : nullptr;
}

// Every enumerable property of the entry, own and inherited, as texts; false when reading one
// threw (the exception goes on to the script and nothing is stored).
bool buildItem (v8::Isolate* isolate, v8::Local<v8::Object> entry, juce::PropertySet& item)
{
    const auto context = isolate->GetCurrentContext();
    v8::Local<v8::Array> names;

    if (! entry->GetPropertyNames (context).ToLocal (&names))
        return false;

    for (uint32_t i = 0; i < names->Length(); ++i)
    {
        v8::Local<v8::Value> name, value;
        juce::String key, text;

        if (! names->Get (context, i).ToLocal (&name) || ! entry->Get (context, name).ToLocal (&value)
            || ! toText (isolate, name, key) || ! toText (isolate, value, text))
            return false;

        item.setValue (key, text);
    }

    return true;
}

void addEntry (const v8::FunctionCallbackInfo<v8::Value>& info)
{
    guarded ([&]
    {
        auto* isolate = info.GetIsolate();

        if (! info[0]->IsObject() || find (info.This(), Holder::Kind::dataSource) == nullptr)
            return;

        juce::PropertySet item;

        if (! buildItem (isolate, info[0].As<v8::Object>(), item))
            return;

        if (auto* source = sourceOf (info))
            source->addItem (item, true);
    });
}

void replaceEntry (const v8::FunctionCallbackInfo<v8::Value>& info)
{
    guarded ([&]
    {
        auto* isolate = info.GetIsolate();

        if (! info[1]->IsObject() || find (info.This(), Holder::Kind::dataSource) == nullptr)
            return;

        juce::PropertySet item;

        if (! buildItem (isolate, info[1].As<v8::Object>(), item))
            return;

        double number = 0.0;

        if (! info[0]->NumberValue (isolate->GetCurrentContext()).To (&number))
            return;

        auto* source = sourceOf (info);
        const auto index = std::trunc (number);

        // An index outside the items (or NaN) names no item: nothing to replace.
        if (source == nullptr || ! (index >= 0.0 && index < (double) source->getNumItems()))
            return;

        auto& stored = source->getItemProperties ((int) index);
        stored.clear();
        stored.addAllPropertiesFrom (item);
        source->postContentChanged();
    });
}

v8::Local<v8::ObjectTemplate> makeDataSourceTemplate (v8::Isolate* isolate)
{
    auto objectTemplate = v8::ObjectTemplate::New (isolate);
    objectTemplate->SetInternalFieldCount (1);
    objectTemplate->Set (isolate, "addEntry", v8::FunctionTemplate::New (isolate, addEntry));
    objectTemplate->Set (isolate, "replaceEntry", v8::FunctionTemplate::New (isolate, replaceEntry));
    return objectTemplate;
}

} // namespace

void DataSourceScriptObject::createDatasource (const v8::FunctionCallbackInfo<v8::Value>& info)
{
    guarded ([&]
    {
        auto* isolate = info.GetIsolate();
        juce::String uri;

        if (! toText (isolate, info[0], uri))
            return;

        if (auto* registry = DataSourceRegistry::getInstance(); registry != nullptr && ! registry->isRegistered (uri))
        {
            auto source = std::make_unique<DataSource> (uri, 0, 0);

            if (registry->registerDataSource (source.get(), true))
                source.release(); // the registry owns it now
        }

        const auto objectTemplate = getTemplate (isolate, TemplateKind::dataSource, makeDataSourceTemplate);
        v8::Local<v8::Object> object;

        if (! objectTemplate->NewInstance (isolate->GetCurrentContext()).ToLocal (&object))
            return;

        attach (isolate, object, new DataSourceHolder (uri));
        info.GetReturnValue().Set (object);
    });
}

} // namespace maquillage
