#pragma once

namespace v8
{
class Value;
template <typename T>
class FunctionCallbackInfo;
} // namespace v8

namespace maquillage
{

/** The script handle on a data source that the native createDatasource hands out, with the
    functions addEntry (entry object) and replaceEntry (index, entry object). An entry's
    enumerable properties, own and inherited, become the item's text properties.

    The object holds the source's URI, not the source: every call finds the source through the
    program's data-source registry, so an object outlives a source the registry deleted without
    reaching freed memory, and a second createDatasource of a registered URI addresses the
    source already there instead of making one that nobody shows.

    Message thread only, inside the script host's runs. */
class DataSourceScriptObject
{
public:
    /** createDatasource (URI): registers a new source owned by the registry, unless the URI is
        registered already, and answers an object addressing the URI. Never undefined; needs no
        script host. */
    static void createDatasource (const v8::FunctionCallbackInfo<v8::Value>& info);
};

} // namespace maquillage
