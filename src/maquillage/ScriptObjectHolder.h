#pragma once

// Private to the script objects' sources, as it includes V8. No class here derives from a V8
// interface, so these files need no special RTTI setting.

#include <juce_core/juce_core.h>

#include <v8.h>

#include <cstddef>
#include <functional>

namespace maquillage::scriptobjects
{

/** What a script object's internal field points to: the object refers to the program through
    this holder only, never to a component or a data source directly. The holder belongs to the
    object: it is deleted when the collector frees the object (weak callback). Message thread. */
class Holder
{
public:
    enum class Kind
    {
        component,
        dataSource
    };

    explicit Holder (Kind k) : kind (k) {}
    virtual ~Holder() = default;

    const Kind kind;

private:
    friend void attach (v8::Isolate*, v8::Local<v8::Object>, Holder*);
    v8::Global<v8::Object> handle;

    JUCE_DECLARE_NON_COPYABLE (Holder)
};

/** Stores the holder in the object's internal field 0 and ties the holder's life to the
    object's. The object must come from a template with at least one internal field. */
void attach (v8::Isolate* isolate, v8::Local<v8::Object> object, Holder* holder);

/** The holder of that kind behind the object; null for any other object (a plain object, the
    global object, an object of another kind or of another embedder template), so that a
    function called on the wrong receiver finds nothing instead of misreading memory. */
Holder* find (v8::Local<v8::Object> object, Holder::Kind kind);

/** Holders of the kind whose objects the collector has not freed yet. */
std::size_t countLive (Holder::Kind kind);

/** Templates, made once per isolate and kept for its life. A template made afresh for every
    object would leave one cached instantiation per template in the script context until the
    context goes, which a long session without reloads would feel. */
enum class TemplateKind
{
    component = 0,
    componentGroup,
    dataSource,
    count
};

v8::Local<v8::ObjectTemplate> getTemplate (v8::Isolate* isolate, TemplateKind kind,
                                           const std::function<v8::Local<v8::ObjectTemplate> (v8::Isolate*)>& make);

/** The engine's string conversion of the value; nothing when the conversion threw (the
    exception then stays pending for the script). */
bool toText (v8::Isolate* isolate, v8::Local<v8::Value> value, juce::String& text);

/** The engine's string conversion of the value as a native argument reads it: undefined reads
    "undefined", a number its decimal text; empty when the conversion fails. */
juce::String textOf (v8::Isolate* isolate, v8::Local<v8::Value> value);

v8::Local<v8::String> toV8 (v8::Isolate* isolate, const juce::String& text);

/** Runs a callback body; no C++ exception may cross a V8 frame. */
template <typename Body>
void guarded (Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (...)
    {
    }
}

} // namespace maquillage::scriptobjects
