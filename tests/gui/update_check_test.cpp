// The update check at start against a server on 127.0.0.1 that the test
// runs itself, and the new-version notice (idle rule 9).
#include "shellfixture.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorelta;

namespace {

// Answers every request with one fixed response, or never answers.
class LocalServer : public QObject {
public:
    // Listens on the loopback address at a port the system chooses; host() reports that port.
    explicit LocalServer(QByteArray response)
        : m_response(std::move(response))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // connections counts every accepted socket, so a test can prove that no request
                // was made at all.
                ++connections;
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            }
        });
    }

    // Builds a complete response whose Content-Length comes from the body size. "Connection:
    // close" tells the client that the server ends the connection after the body.
    static QByteArray http(const QByteArray& status, const QByteArray& body)
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    int connections = 0;
    // Holds the first line of the latest complete request header, without its line ending.
    QByteArray requestLine;

private:
    void serve(QTcpSocket* s)
    {
        // Bytes are gathered per socket until the blank line that ends the header, since a request
        // may arrive in several pieces.
        m_pending[s] += s->readAll();
        if (!m_pending[s].contains("\r\n\r\n"))
            return;
        requestLine = m_pending[s].left(m_pending[s].indexOf("\r\n"));
        // With an empty response the request is recorded but the socket is left open, so the
        // client waits until its own time-out.
        if (m_response.isEmpty())
            return; // hangs
        s->write(m_response);
        // Closing after the write lets the client see the end of the response.
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_response;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// Takes the addresses the program hands to the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object for http URLs, so QDesktopServices::openUrl calls open() instead of
    // starting a browser; the destructor removes the handler.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

struct Notice {
    bool shown;
    QString version;
    QString link;
};

// Starts a window against the given server, waits up to ten seconds for the check to end, then
// processes events so the notice is updated. The fixture is destroyed on return, so each call is a
// separate start.
Notice startAgainst(LocalServer& server, app::Reachability reach = app::Reachability::Online)
{
    ShellFixture f;
    f.options.update.host = server.host();
    f.options.update.connectionTest = [reach] { return reach; };
    f.show();
    // the notice comes when the answer does
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window()->isUpdateCheckRunning(); }, 10000));
    QCoreApplication::processEvents();
    return {!f.window()->updateNotice()->isHidden(), f.window()->updateVersionLabel()->text(),
            f.window()->updateLinkLabel()->text()};
}

} // namespace

TEST(UpdateCheck, NoticeFollowsThePublishedVersionExactly)
{
    struct Case {
        QByteArray status;
        QByteArray body;
        bool shown;
        QString version;
    };
    // The version label shows the body as sent. Only a body equal to "1.0" hides the notice. A
    // trailing newline, shown as U+240A, or a trailing space makes the text differ, and a 404
    // page's body is shown as well.
    const Case cases[] = {
        {"200 OK", "1.0", false, QStringLiteral("1.0")},
        {"200 OK", "1.0\n", true, QStringLiteral("1.0\u240A")},
        {"200 OK", "1.1", true, QStringLiteral("1.1")},
        {"200 OK", "1.0 ", true, QStringLiteral("1.0 ")},
        {"404 Not Found", "<h1>yok</h1>", true, QStringLiteral("<h1>yok</h1>")},
    };
    for (const Case& c : cases) {
        LocalServer server(LocalServer::http(c.status, c.body));
        const Notice n = startAgainst(server);
        EXPECT_EQ(n.shown, c.shown) << c.body.toStdString();
        EXPECT_EQ(n.version, c.version) << c.body.toStdString();
        // The link must point under /program/ of the same host that was asked.
        EXPECT_TRUE(n.link.contains(QStringLiteral("<a href=\"") + server.host() + QStringLiteral("/program/")))
            << n.link.toStdString();
        // The exact request line: GET of /program/ver_cv.txt over HTTP/1.1.
        EXPECT_EQ(server.requestLine, QByteArray("GET /program/ver_cv.txt HTTP/1.1"));
    }
}

// A check that learns nothing shows no notice: "X.X" would read as an
// update waiting.
TEST(UpdateCheck, OfflineSkipsTheRequestAndShowsNoNotice)
{
    LocalServer server(LocalServer::http("200 OK", "1.1"));
    const Notice n = startAgainst(server, app::Reachability::Offline);
    // Offline: no connection is made, the label keeps the running version and the link text stays
    // plain.
    EXPECT_EQ(server.connections, 0);
    EXPECT_FALSE(n.shown);
    EXPECT_EQ(n.version, QStringLiteral("1.0"));
    EXPECT_EQ(n.link, QStringLiteral("İNCELE")); // plain, not a link

    // when the system cannot tell, the request is tried
    const Notice tried = startAgainst(server, app::Reachability::Unknown);
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(tried.shown);
    EXPECT_EQ(tried.version, QStringLiteral("1.1"));
}

TEST(UpdateCheck, RefusedConnectionShowsNoNotice)
{
    ShellFixture f;
    f.options.update.connectionTest = [] { return app::Reachability::Online; };
    // Port 9 on loopback has no listener, so the connection is refused.
    f.options.update.host = QStringLiteral("http://127.0.0.1:9"); // nothing listens there
    f.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.window()->isUpdateCheckRunning(); }, 10000));
    EXPECT_EQ(f.window()->updateVersionLabel()->text(), QStringLiteral("1.0"));
    EXPECT_TRUE(f.window()->updateNotice()->isHidden());
}

// A server that takes the connection and never answers: the window is
// shown while the check still waits, without a notice, and closing it
// ends the check.
TEST(UpdateCheck, TheWindowNeverWaitsForAHangingHost)
{
    // An empty response makes the server hang after reading the request.
    LocalServer server{QByteArray()};
    {
        ShellFixture f;
        f.options.update.host = server.host();
        // A one-minute time-out outlasts this block, so the check is still running when the
        // fixture is destroyed.
        f.options.update.timeoutMs = 60000;
        f.options.update.connectionTest = [] { return app::Reachability::Online; };
        f.show();
        EXPECT_TRUE(f.window()->isVisible());
        EXPECT_TRUE(f.window()->isUpdateCheckRunning());
        EXPECT_TRUE(f.window()->updateNotice()->isHidden());
        // Waiting for the connection proves that the request is really in flight while the window
        // is already shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.connections == 1; }, 5000));
        EXPECT_TRUE(f.window()->isUpdateCheckRunning());
    } // the window closes well before the check's minute is over (the test's time limit)

    // after the time-out nothing is shown
    const Notice n = startAgainst(server);
    EXPECT_EQ(n.version, QStringLiteral("1.0"));
    EXPECT_FALSE(n.shown);
}

TEST(UpdateCheck, HugeOrStrangeBodiesAreCutAndShown)
{
    // A body of over six million bytes that starts with "1.0": the label must show only its first
    // characters followed by an ellipsis.
    QByteArray huge(6 * 1024 * 1024, 'x');
    huge.prepend("1.0");
    struct Case {
        QByteArray body;
        QString version;
    };
    const Case cases[] = {
        {huge, QStringLiteral("1.0xxxxxxxxxxxxx\u2026")},
        {QByteArray("1.0\0\x07\x1b", 6), QStringLiteral("1.0\u2400\u2407\u241B")},
    };
    for (const Case& c : cases) {
        LocalServer server(LocalServer::http("200 OK", c.body));
        QElapsedTimer clock;
        clock.start();
        const Notice n = startAgainst(server);
        // Five seconds in all, so reading and cutting the huge body must not hold up the start.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(n.shown);
        EXPECT_EQ(n.version, c.version);
    }
}

TEST(UpdateCheck, TheLinkOpensTheDownloadPage)
{
    LocalServer server(LocalServer::http("200 OK", "1.1"));
    UrlRecorder desktop;
    ShellFixture f;
    f.options.update.host = server.host();
    f.options.update.connectionTest = [] { return app::Reachability::Online; };
    f.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.window()->isUpdateCheckRunning(); }, 10000));
    QCoreApplication::processEvents();
    auto* link = f.window()->updateLinkLabel();
    ASSERT_TRUE(link->isVisible());
    // The click lands 8 pixels in at mid-height, on the start of the link text.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(8, link->height() / 2));
    ASSERT_EQ(desktop.urls.size(), 1);
    // The address handed to the desktop must be exactly downloadPageUrl for the host that was
    // checked.
    EXPECT_EQ(desktop.urls.first(), app::downloadPageUrl(server.host()));
}

#include "update_check_test.moc"
