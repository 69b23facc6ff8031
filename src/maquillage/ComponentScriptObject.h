#pragma once

#include <cstddef>
#include <cstdint>

namespace v8
{
class Value;
template <typename T>
class FunctionCallbackInfo;
} // namespace v8

namespace maquillage
{

/** The script handles on layout components that the natives getComponent and getComponents
    hand out.

    A component object addresses one layout component: its properties ("visible", "x", "width",
    "backgroundColor" …) read the component's style and displayed style and write its style,
    asking for a layout update where placement changes. The object refers to the component
    through a holder with a safe pointer, never keeping it alive: once the component is deleted
    (removeChild, a switch, a reload) the object reads undefined and ignores writes. The style
    record is reached through the component at every access.

    A component group object addresses every layout component registered under the id held in
    its ordinary property "ids"; its "visible" shows or hides them all.

    Message thread only, inside the script host's runs. */
class ComponentScriptObject
{
public:
    /** getComponent (element id): the object of the first layout component of the id;
        undefined without a script host, a layout manager or such a component. */
    static void getComponent (const v8::FunctionCallbackInfo<v8::Value>& info);

    /** getComponents (element id): a group object for the id, whatever the id names;
        undefined without a script host. */
    static void getComponents (const v8::FunctionCallbackInfo<v8::Value>& info);

    /** Component objects that the script engine has not collected yet. */
    static std::size_t getNumLiveObjects();

    /** From inside a script run (a native or a request the script calls): has the engine
        collect all garbage and answers the bytes its heap then holds; -1 outside a run. For
        checking that objects handed out are freed. */
    static std::int64_t collectGarbageAndMeasureHeap();

    /** Component objects read and write through these names, in this order. */
    static const char* const propertyNames[];
    static const int numProperties;
};

} // namespace maquillage
