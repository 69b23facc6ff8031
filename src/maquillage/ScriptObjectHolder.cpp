#include "maquillage/ScriptObjectHolder.h"

#include <array>
#include <unordered_map>

namespace maquillage::scriptobjects
{

namespace
{
// Every holder alive, with its kind: a pointer read from an internal field is used only when it
// is one of these.
std::unordered_map<const Holder*, Holder::Kind>& liveHolders()
{
    static std::unordered_map<const Holder*, Holder::Kind> holders;
    return holders;
}

void collected (const v8::WeakCallbackInfo<Holder>& info)
{
    auto* holder = info.GetParameter();
    liveHolders().erase (holder);
    delete holder; // resets the handle, as a first-pass weak callback must
}

// The templates of one isolate. Eternal handles live as long as the isolate and need no
// clean-up; the record itself is a few bytes per isolate, and the program makes one.
struct IsolateTemplates
{
    std::array<v8::Eternal<v8::ObjectTemplate>, (size_t) TemplateKind::count> templates;
};

// The isolate's embedder slot that keeps the record. The script host uses none of them.
constexpr uint32_t templateSlot = 3;
static_assert (templateSlot < v8::internal::Internals::kNumIsolateDataSlots);
} // namespace

void attach (v8::Isolate* isolate, v8::Local<v8::Object> object, Holder* holder)
{
    liveHolders()[holder] = holder->kind;
    object->SetInternalField (0, v8::External::New (isolate, holder));
    holder->handle.Reset (isolate, object);
    holder->handle.SetWeak (holder, collected, v8::WeakCallbackType::kParameter);
}

Holder* find (v8::Local<v8::Object> object, Holder::Kind kind)
{
    if (object.IsEmpty() || object->InternalFieldCount() < 1)
        return nullptr;

    const auto field = object->GetInternalField (0);

    if (field.IsEmpty() || ! field->IsExternal())
        return nullptr;

    auto* pointer = static_cast<Holder*> (field.As<v8::External>()->Value());
    const auto& live = liveHolders();
    const auto found = live.find (pointer);
    return found != live.end() && found->second == kind ? pointer : nullptr;
}

std::size_t countLive (Holder::Kind kind)
{
    std::size_t count = 0;

    for (const auto& [holder, holderKind] : liveHolders())
        if (holderKind == kind)
            ++count;

    return count;
}

v8::Local<v8::ObjectTemplate> getTemplate (v8::Isolate* isolate, TemplateKind kind,
                                           const std::function<v8::Local<v8::ObjectTemplate> (v8::Isolate*)>& make)
{
    auto* record = static_cast<IsolateTemplates*> (isolate->GetData (templateSlot));

    if (record == nullptr)
    {
        record = new IsolateTemplates();
        isolate->SetData (templateSlot, record);
    }

    auto& eternal = record->templates[(size_t) kind];

    if (eternal.IsEmpty())
        eternal.Set (isolate, make (isolate));

    return eternal.Get (isolate);
}

bool toText (v8::Isolate* isolate, v8::Local<v8::Value> value, juce::String& text)
{
    v8::Local<v8::String> converted;

    if (! value->ToString (isolate->GetCurrentContext()).ToLocal (&converted))
        return false;

    const v8::String::Utf8Value utf8 (isolate, converted);
    text = *utf8 != nullptr ? juce::String::fromUTF8 (*utf8, utf8.length()) : juce::String();
    return true;
}

juce::String textOf (v8::Isolate* isolate, v8::Local<v8::Value> value)
{
    const v8::String::Utf8Value utf8 (isolate, value);
    return *utf8 != nullptr ? juce::String::fromUTF8 (*utf8, utf8.length()) : juce::String();
}

v8::Local<v8::String> toV8 (v8::Isolate* isolate, const juce::String& text)
{
    return v8::String::NewFromUtf8 (isolate, text.toRawUTF8(), v8::NewStringType::kNormal, (int) text.getNumBytesAsUTF8())
        .FromMaybe (v8::String::Empty (isolate));
}

} // namespace maquillage::scriptobjects
