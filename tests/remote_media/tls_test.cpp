// Certificate and host checks stay on: a server with a certificate of the tests' own authority
// is trusted only when that authority is handed to the request, and only under the name the
// certificate carries. The server is python3's ssl over http.server, the certificate made with
// openssl, both in a scratch folder.

#include "core/WebFetch.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

extern char** environ;

namespace
{

const char* const serverScript = R"(
import http.server, ssl, sys
class Answer(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args): pass
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "6")
        self.end_headers()
        self.wfile.write(b"secure")
server = http.server.HTTPServer(("127.0.0.1", 0), Answer)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

class Tls : public ::testing::Test
{
protected:
    struct Server
    {
        pid_t pid = 0;
        int port = 0;
        juce::File authority;
    };

    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zindo-tls-" + juce::String (getpid()));
        folder.createDirectory();
    }

    void TearDown() override
    {
        for (auto& server : servers)
            if (server.pid > 0)
            {
                kill (server.pid, SIGTERM);
                waitpid (server.pid, nullptr, 0);
            }
        folder.deleteRecursively();
    }

    /** A server whose self-signed certificate names subjectAltName (its own authority). */
    Server start (const juce::String& subjectAltName)
    {
        Server server;
        const auto stem = folder.getChildFile ("cert-" + juce::String (servers.size()));
        server.authority = stem.withFileExtension ("pem");
        const auto key = stem.withFileExtension ("key");

        juce::ChildProcess openssl;
        if (! openssl.start (juce::StringArray { "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                                  "-subj", "/CN=zindo test", "-addext", "subjectAltName=" + subjectAltName,
                                                  "-keyout", key.getFullPathName(), "-out", server.authority.getFullPathName() }))
            return server;
        openssl.readAllProcessOutput();
        openssl.waitForProcessToFinish (60000);

        int ends[2];
        if (pipe (ends) != 0)
            return server;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, ends[1], 1);
        posix_spawn_file_actions_addclose (&actions, ends[0]);
        const auto cert = server.authority.getFullPathName().toStdString(), keyPath = key.getFullPathName().toStdString();
        const char* arguments[] = { "python3", "-c", serverScript, cert.c_str(), keyPath.c_str(), nullptr };
        posix_spawnp (&server.pid, "python3", &actions, nullptr, const_cast<char**> (arguments), environ);
        posix_spawn_file_actions_destroy (&actions);
        close (ends[1]);

        char line[32] = {};
        if (auto* reader = fdopen (ends[0], "r"))
        {
            if (fgets (line, sizeof (line), reader) != nullptr)
                server.port = std::atoi (line);
            fclose (reader);
        }

        servers.push_back (server);
        return server;
    }

    static std::optional<core::WebAnswer> ask (const Server& server, const juce::File& authority)
    {
        core::WebRequest request;
        request.address = "https://127.0.0.1:" + std::to_string (server.port) + "/";
        request.connectTimeoutMs = 5000;
        request.certificateAuthorityFile = authority.getFullPathName().toStdString();
        return core::fetchWebAnswer (request);
    }

    juce::File folder;
    std::vector<Server> servers;
};

} // namespace

TEST_F (Tls, OnlyTheGivenAuthorityUnderTheCertificatesOwnNameIsTrusted)
{
    const auto right = start ("IP:127.0.0.1");
    const auto misnamed = start ("DNS:zindo.invalid");
    ASSERT_GT (right.port, 0);
    ASSERT_GT (misnamed.port, 0);

    const auto trusted = ask (right, right.authority);
    ASSERT_TRUE (trusted.has_value());
    EXPECT_EQ (trusted->status, 200);
    EXPECT_EQ (trusted->body, "secure");

    EXPECT_FALSE (ask (right, {}).has_value()) << "the system's authorities do not know the certificate";
    EXPECT_FALSE (ask (right, misnamed.authority).has_value()) << "another authority";
    EXPECT_FALSE (ask (misnamed, misnamed.authority).has_value()) << "a certificate for another name";
}
