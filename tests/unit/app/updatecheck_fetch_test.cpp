// The update check's request against servers on 127.0.0.1: one that never
// stops sending, and scripted replies that test the HTTP framing.
#include "app/updatecheck.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

using namespace sorelta::app;

namespace {

// A listening socket on 127.0.0.1 at a port the system picks.
int listenOnLoopback(quint16& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 4);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Serves one connection on 127.0.0.1 with a chunked reply that never ends,
// as fast as the client takes it, from a thread of its own.
class EndlessServer {
public:
    EndlessServer()
    {
        m_listen = listenOnLoopback(m_port);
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
    qint64 sent() const { return m_sent; }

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

// Answers connection i with replies[i], sent in pieces of `piece` bytes,
// then closes it; records each request's first line in `requests`.
class ScriptedServer {
public:
    ScriptedServer(std::vector<std::string> replies, std::vector<std::string>& requests, std::size_t piece = 7)
        : m_replies(std::move(replies)), m_requests(requests), m_piece(piece)
    {
        m_listen = listenOnLoopback(m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    void serve()
    {
        for (const std::string& reply : m_replies) {
            const int s = accept(m_listen, nullptr, nullptr);
            if (s < 0)
                return;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(s, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, std::size_t(n));
            }
            m_requests.push_back(request.substr(0, request.find("\r\n")));
            for (std::size_t at = 0; at < reply.size(); at += m_piece)
                send(s, reply.data() + at, std::min(m_piece, reply.size() - at), MSG_NOSIGNAL);
            close(s);
        }
    }

    std::vector<std::string> m_replies;
    std::vector<std::string>& m_requests; // written by the server's thread; read once it has ended
    std::size_t m_piece;
    int m_listen = -1;
    quint16 m_port = 0;
    std::thread m_thread;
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
    // nothing is read ahead of what is taken: the sender is held back by
    // the socket buffers once the reply has been cut (it was hundreds of
    // megabytes when a network thread read on its own)
    EXPECT_LT(server.sent(), qint64(32) << 20);
}

// How replies are framed and what counts as an answer. Every reply is sent
// in small pieces so that each boundary falls inside a read.
TEST(UpdateFetch, RepliesAreReadByTheirFraming)
{
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    struct Case {
        const char* what;
        std::vector<std::string> replies;
        std::optional<QByteArray> body; // nullopt: no answer
        std::vector<std::string> paths; // the requests' first lines
    };
    const std::string redirect = "HTTP/1.1 302 Found\r\nLocation: /elsewhere/v.txt\r\nContent-Length: 3\r\n\r\nabc";
    const Case cases[] = {
        {"content length", {ok + "Content-Length: 3\r\n\r\n1.1"}, QByteArray("1.1"), {}},
        {"content length, more sent than said", {ok + "Content-Length: 3\r\n\r\n1.1junk"}, QByteArray("1.1"), {}},
        {"cut before its length", {ok + "Content-Length: 10\r\n\r\n1.1"}, std::nullopt, {}},
        {"to the close", {ok + "Connection: close\r\n\r\n2.0 beta"}, QByteArray("2.0 beta"), {}},
        {"chunks with an extension and a trailer",
         {ok + "Transfer-Encoding: chunked\r\n\r\n2;x=y\r\n1.\r\n1\r\n1\r\n0\r\nX-T: 1\r\n\r\n"},
         QByteArray("1.1"), {}},
        {"chunks cut short", {ok + "Transfer-Encoding: chunked\r\n\r\n5\r\n1."}, std::nullopt, {}},
        {"a bad chunk size", {ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n1.1\r\n0\r\n\r\n"}, std::nullopt, {}},
        {"an error page is an answer", {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope"}, QByteArray("nope"),
         {}},
        {"an interim answer first", {"HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: 3\r\n\r\n1.2"},
         QByteArray("1.2"), {}},
        {"empty", {ok + "Content-Length: 0\r\n\r\n"}, QByteArray(), {}},
        {"not HTTP", {"SSH-2.0-OpenSSH\r\n\r\n"}, std::nullopt, {}},
        {"nothing", {""}, std::nullopt, {}},
        {"a redirect is followed",
         {redirect, ok + "Content-Length: 3\r\n\r\n1.3"},
         QByteArray("1.3"),
         {"GET /program/ver_cv.txt HTTP/1.1", "GET /elsewhere/v.txt HTTP/1.1"}},
        {"redirects that never end", std::vector<std::string>(7, redirect), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<PublishedVersion> v;
        std::vector<std::string> requests;
        {
            ScriptedServer server(c.replies, requests);
            UpdateCheckOptions options;
            options.host = server.host();
            options.connectionTest = [] { return Reachability::Online; };
            v = fetchPublishedVersion(options);
        } // the server's thread has ended here: its record can be read
        ASSERT_EQ(v.has_value(), c.body.has_value());
        if (v) {
            EXPECT_EQ(v->body, *c.body);
            EXPECT_FALSE(v->truncated);
        }
        if (!c.paths.empty()) {
            EXPECT_EQ(requests, c.paths);
        }
    }
}

namespace {

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(SORELTA_FIXTURES_DIR "/tls/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers each request over TLS with one fixed reply, with a certificate
// for 127.0.0.1 from the fixtures.
class TlsServer : public QObject {
public:
    explicit TlsServer(QByteArray reply)
        : m_reply(std::move(reply))
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(fixture("localhost.crt")));
        config.setPrivateKey(QSslKey(fixture("localhost.key"), QSsl::Rsa));
        m_server.setSslConfiguration(config);
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (auto* s = static_cast<QSslSocket*>(m_server.nextPendingConnection())) {
                connect(s, &QSslSocket::readyRead, this, [this, s] {
                    m_pending[s] += s->readAll();
                    if (!m_pending[s].contains("\r\n\r\n"))
                        return;
                    s->write(m_reply);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString host() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QSslServer m_server;
    QByteArray m_reply;
    QHash<QSslSocket*, QByteArray> m_pending;
};

// Trusts the fixture certificate for the life of the object.
class TrustFixtureCertificate {
public:
    TrustFixtureCertificate()
        : m_old(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration c = m_old;
        c.setCaCertificates(c.caCertificates() << QSslCertificate(fixture("localhost.crt")));
        QSslConfiguration::setDefaultConfiguration(c);
    }
    ~TrustFixtureCertificate() { QSslConfiguration::setDefaultConfiguration(m_old); }

private:
    QSslConfiguration m_old;
};

std::optional<PublishedVersion> fetchFrom(const QString& host)
{
    UpdateCheckOptions options;
    options.host = host;
    options.connectionTest = [] { return Reachability::Online; };
    return fetchPublishedVersion(options);
}

} // namespace

// The maker's host is reached over TLS: a trusted certificate gives the
// body, an untrusted one no answer, and a redirect down to plain http is
// not followed.
TEST(UpdateFetch, OverTlsTheCertificateIsCheckedAndHttpsNeverFallsBackToHttp)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library";
    ASSERT_FALSE(fixture("localhost.crt").isEmpty());
    {
        TlsServer server("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n1.2");
        EXPECT_FALSE(fetchFrom(server.host()).has_value()); // not trusted
        const TrustFixtureCertificate trust;
        const std::optional<PublishedVersion> v = fetchFrom(server.host());
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->body, QByteArray("1.2"));
    }
    std::vector<std::string> plainRequests;
    {
        ScriptedServer plain({"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n9.9"}, plainRequests);
        const TrustFixtureCertificate trust;
        TlsServer server("HTTP/1.1 302 Found\r\nLocation: " + plain.host().toLatin1()
                         + "/program/ver_cv.txt\r\nContent-Length: 0\r\n\r\n");
        EXPECT_FALSE(fetchFrom(server.host()).has_value());
    }
    EXPECT_TRUE(plainRequests.empty());
}
