// The tablet-remote library's tests. The library opens the Bonjour client library by its
// soname; the tests put their recording stand-in first on LD_LIBRARY_PATH, starting
// themselves again with it when they were started without.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    const std::string fakeFolder = KRELIX_FAKE_DNS_SD_DIR;
    const char* path = std::getenv ("LD_LIBRARY_PATH");

    if (path == nullptr || std::string (path).rfind (fakeFolder, 0) != 0)
    {
        const std::string value = fakeFolder + (path != nullptr && *path != 0 ? ":" + std::string (path) : "");
        ::setenv ("LD_LIBRARY_PATH", value.c_str(), 1);
        ::execv ("/proc/self/exe", argv);
        return 127;
    }

    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
