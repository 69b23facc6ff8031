#include "remote_media/SecretStore.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace remote_media::secrets
{

namespace
{
constexpr int callTimeoutMs = 2000;

const SecretSchema* tokenSchema()
{
    static const SecretSchema schema = {
        "org.zindo.Token",
        SECRET_SCHEMA_NONE,
        {
            { "application", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "setting", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
    };
    return &schema;
}

juce::String settingText (int key) { return "0x" + juce::String::toHexString ((juce::uint32) key); }

const char* applicationName() { return "Zindo"; }

// Cancels the call it guards once the time is up; the guard's end stops the watch.
class Deadline
{
public:
    Deadline() : cancellable (g_cancellable_new())
    {
        watch = std::thread ([this]
        {
            std::unique_lock<std::mutex> lock (mutex);
            if (! condition.wait_for (lock, std::chrono::milliseconds (callTimeoutMs), [this] { return finished; }))
                g_cancellable_cancel (cancellable);
        });
    }

    ~Deadline()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        condition.notify_all();
        watch.join();
        g_object_unref (cancellable);
    }

    GCancellable* get() const noexcept { return cancellable; }

private:
    GCancellable* cancellable;
    std::mutex mutex;
    std::condition_variable condition;
    bool finished = false;
    std::thread watch;
};

bool succeeded (GError* error)
{
    if (error == nullptr)
        return true;

    g_error_free (error);
    return false;
}
} // namespace

bool hasSessionBus()
{
    if (const char* address = std::getenv ("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != 0)
        return true;

    const char* runtime = std::getenv ("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != 0 && juce::File (juce::String (juce::CharPointer_UTF8 (runtime))).getChildFile ("bus").exists();
}

std::optional<juce::String> lookup (int settingKey)
{
    if (! hasSessionBus())
        return {};

    Deadline deadline;
    GError* error = nullptr;
    const auto setting = settingText (settingKey);
    gchar* found = secret_password_lookup_sync (tokenSchema(), deadline.get(), &error,
                                                "application", applicationName(),
                                                "setting", setting.toRawUTF8(), nullptr);

    if (! succeeded (error))
        return {};

    if (found == nullptr)
        return juce::String();

    auto text = juce::String (juce::CharPointer_UTF8 (found));
    secret_password_free (found);
    return text;
}

bool store (int settingKey, const juce::String& serviceName, const juce::String& text)
{
    if (! hasSessionBus())
        return false;

    Deadline deadline;
    GError* error = nullptr;
    const auto setting = settingText (settingKey);
    const auto label = "Zindo " + serviceName + " login";
    const bool stored = secret_password_store_sync (tokenSchema(), SECRET_COLLECTION_DEFAULT, label.toRawUTF8(),
                                                    text.toRawUTF8(), deadline.get(), &error,
                                                    "application", applicationName(),
                                                    "setting", setting.toRawUTF8(), nullptr);
    return succeeded (error) && stored;
}

bool clear (int settingKey)
{
    if (! hasSessionBus())
        return false;

    Deadline deadline;
    GError* error = nullptr;
    const auto setting = settingText (settingKey);
    secret_password_clear_sync (tokenSchema(), deadline.get(), &error,
                                "application", applicationName(),
                                "setting", setting.toRawUTF8(), nullptr);
    return succeeded (error);
}

} // namespace remote_media::secrets
