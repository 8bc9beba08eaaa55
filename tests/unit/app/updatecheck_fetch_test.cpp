// The update check's request against a server that never stops sending.
#include "app/updatecheck.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <gtest/gtest.h>

using namespace sorelta::app;

namespace {

// Serves one connection on 127.0.0.1 with a chunked reply that never ends,
// as fast as the client takes it, from a thread of its own.
class EndlessServer {
public:
    EndlessServer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 1);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EndlessServer()
    {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    void serve()
    {
        const int s = accept(m_listen, nullptr, nullptr);
        if (s < 0)
            return;
        char request[4096];
        (void)recv(s, request, sizeof request, 0);
        const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
        send(s, head, sizeof head - 1, MSG_NOSIGNAL);
        std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        chunk.replace(7, 3, "1.1");
        // stops when the client goes, or at 4 GB
        while (!m_stop && m_sent < (qint64(4) << 30)) {
            const ssize_t n = send(s, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            m_sent += n;
        }
        close(s);
    }

    int m_listen = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
};

} // namespace

// The first kMaxBody bytes of a reply that never ends are kept and the
// connection is dropped at once.
TEST(UpdateFetch, AnEndlessReplyIsCutAndDropped)
{
    EndlessServer server;
    UpdateCheckOptions options;
    options.host = server.host();
    options.connectionTest = [] { return Reachability::Online; };
    const std::optional<PublishedVersion> v = fetchPublishedVersion(options);
    ASSERT_TRUE(v.has_value());
    EXPECT_TRUE(v->truncated);
    EXPECT_EQ(v->body.size(), kMaxBody);
    EXPECT_TRUE(v->body.startsWith("1.1x"));
}
