#include <libplatform/libplatform.h>
#include <v8.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// V8 can be initialised once per process: one platform for the whole test program.
class V8Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        v8::V8::InitializeICUDefaultLocation ("");
        platform = v8::platform::NewDefaultPlatform();
        v8::V8::InitializePlatform (platform.get());
        ASSERT_TRUE (v8::V8::Initialize());
    }

    void TearDown() override
    {
        v8::V8::Dispose();
        v8::V8::DisposePlatform();
    }

private:
    std::unique_ptr<v8::Platform> platform;
};

const auto* const environment = testing::AddGlobalTestEnvironment (new V8Environment);

struct Isolate
{
    Isolate()
    {
        allocator.reset (v8::ArrayBuffer::Allocator::NewDefaultAllocator());
        v8::Isolate::CreateParams params;
        params.array_buffer_allocator = allocator.get();
        isolate = v8::Isolate::New (params);
    }
    ~Isolate() { isolate->Dispose(); }

    std::unique_ptr<v8::ArrayBuffer::Allocator> allocator;
    v8::Isolate* isolate = nullptr;
};

TEST (V8Smoke, CompilesAndRunsAScript)
{
    Isolate holder;
    auto* isolate = holder.isolate;
    v8::Isolate::Scope isolateScope (isolate);
    v8::HandleScope handles (isolate);
    auto context = v8::Context::New (isolate);
    v8::Context::Scope contextScope (context);

    auto source = v8::String::NewFromUtf8Literal (isolate, "const bpm = [120, 128, 174]; bpm.map(b => b / 2).join(',') + ' ' + 'Zindo'.length");
    auto script = v8::Script::Compile (context, source).ToLocalChecked();
    auto result = script->Run (context).ToLocalChecked();

    v8::String::Utf8Value text (isolate, result);
    EXPECT_STREQ (*text, "60,64,87 5");
}

TEST (V8Smoke, ReportsAScriptError)
{
    Isolate holder;
    auto* isolate = holder.isolate;
    v8::Isolate::Scope isolateScope (isolate);
    v8::HandleScope handles (isolate);
    auto context = v8::Context::New (isolate);
    v8::Context::Scope contextScope (context);

    v8::TryCatch tryCatch (isolate);
    auto source = v8::String::NewFromUtf8Literal (isolate, "undefinedFunction()");
    auto script = v8::Script::Compile (context, source).ToLocalChecked();
    EXPECT_TRUE (script->Run (context).IsEmpty());
    ASSERT_TRUE (tryCatch.HasCaught());
    v8::String::Utf8Value message (isolate, tryCatch.Exception());
    EXPECT_STREQ (*message, "ReferenceError: undefinedFunction is not defined");
}

} // namespace
