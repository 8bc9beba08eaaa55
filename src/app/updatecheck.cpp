/*
 * Fetches the published version file over HTTP or HTTPS and turns its body into label text.
 * fetchPublishedVersion checks reachability first. It then makes up to kMaxRedirects + 1 requests,
 * each through an Exchange, a small HTTP/1.1 client on a QSslSocket. For each request it runs a
 * local event loop until the exchange finishes or the shared deadline passes. Exchange parses the
 * status line and headers, then reads the body by Content-Length, by chunks or up to the close,
 * keeping at most kMaxBody bytes. UpdateCheck runs the fetch on a thread of its own and reports
 * the result on its owner's thread.
 */
#include "app/updatecheck.h"
#include "sorelta_version.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkInformation>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <utility>

namespace sorelta::app {

QUrl versionFileUrl(const QString& host)
{
    return QUrl(host + QStringLiteral("/program/ver_cv.txt"));
}

QUrl downloadPageUrl(const QString& host)
{
    return QUrl(host + QStringLiteral("/program/"));
}

QUrl homePageUrl(const QString& host)
{
    return QUrl(host + QStringLiteral("/"));
}

QString siteName(const QString& host)
{
    // A host string without a scheme is parsed as a path, which gives an empty name.
    return QUrl(host).host().toUpper();
}

Reachability systemConnectionTest()
{
    // A backend is loaded only when none is loaded yet. If loading fails, the instance stays null
    // and the result is Unknown.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return Reachability::Unknown;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return Reachability::Offline;
    case QNetworkInformation::Reachability::Unknown:
        return Reachability::Unknown;
    // Every other state, such as local, site or online, counts as Online.
    default:
        return Reachability::Online;
    }
}

namespace {

constexpr int kMaxRedirects = 5;
// The largest header block, and the largest chunk-size line, accepted before the reply fails.
constexpr qsizetype kMaxHead = 16 * 1024;
// What the socket may take from the system before we read it: the reply
// is read on this thread through this window, so a sender that never stops
// costs at most this much plus the system's own socket buffers.
constexpr qint64 kSocketWindow = 16 * 1024;

// One HTTP/1.1 GET on a socket of our own. Qt's network access manager
// reads replies on a thread of its own, which can run far ahead of a read
// limit; here nothing is read that is not about to be taken.
class Exchange {
public:
    enum class Outcome { Pending, Done, Redirect, Failed };

    Exchange(const QUrl& url, QEventLoop& loop)
        : m_loop(loop)
    {
        // Caps Qt's read buffer, so the socket stops taking data from the system once this much is
        // waiting.
        m_socket.setReadBufferSize(kSocketWindow);
        // The handlers use m_loop as their context; the destructor disconnects them before the
        // socket closes.
        QObject::connect(&m_socket, &QSslSocket::readyRead, &m_loop, [this] { take(); });
        QObject::connect(&m_socket, &QAbstractSocket::disconnected, &m_loop, [this] { closed(); });
        // A remote close reported as an error goes through closed(), so a body that runs to the
        // close can still end as Done.
        QObject::connect(&m_socket, &QAbstractSocket::errorOccurred, &m_loop, [this](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError)
                closed();
            else
                finish(Outcome::Failed);
        });
        const bool tls = url.scheme() == QLatin1String("https");
        // A port given in the URL wins; otherwise https uses 443 and http uses 80.
        const quint16 port = quint16(url.port(tls ? 443 : 80));
        QString target = url.path(QUrl::FullyEncoded);
        if (target.isEmpty())
            target = QStringLiteral("/");
        if (url.hasQuery())
            target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        QString hostHeader = url.host(QUrl::FullyEncoded);
        // The port goes into Host only when the URL names one (for example host:8080).
        if (url.port() != -1)
            hostHeader += QLatin1Char(':') + QString::number(url.port());
        // Connection: close lets a body without a length end when the server closes, which
        // closed() treats as Done.
        const QByteArray request = "GET " + target.toLatin1() + " HTTP/1.1\r\nHost: " + hostHeader.toLatin1()
            + "\r\nUser-Agent: Sorelta/" SORELTA_VERSION "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
        // The request is written only once the connection, or the TLS handshake for https, is
        // complete.
        auto send = [this, request] { m_socket.write(request); };
        if (tls) {
            QObject::connect(&m_socket, &QSslSocket::encrypted, &m_loop, send);
            m_socket.connectToHostEncrypted(url.host(), port);
        } else {
            QObject::connect(&m_socket, &QAbstractSocket::connected, &m_loop, send);
            m_socket.connectToHost(url.host(), port);
        }
    }

    ~Exchange()
    {
        // nothing the socket says while it closes concerns us any more
        QObject::disconnect(&m_socket, nullptr, nullptr, nullptr);
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    Outcome outcome() const { return m_outcome; }
    const PublishedVersion& version() const { return m_version; }
    const QByteArray& location() const { return m_location; }

private:
    // Only the first outcome counts and later calls are ignored. Quitting the loop returns control
    // to fetchPublishedVersion.
    void finish(Outcome outcome)
    {
        if (m_outcome != Outcome::Pending)
            return;
        m_outcome = outcome;
        m_socket.abort();
        m_loop.quit();
    }

    void take()
    {
        // Reads only while the exchange is pending, in pieces of at most kSocketWindow, then
        // parses everything that has arrived.
        while (m_outcome == Outcome::Pending && m_socket.bytesAvailable() > 0)
            m_pending += m_socket.read(kSocketWindow);
        parse();
    }

    // The reply ended from the other side: the end of a body that runs to
    // the close, or a reply cut short.
    void closed()
    {
        if (m_outcome != Outcome::Pending)
            return;
        // Bytes still buffered are parsed first, and that may already finish the exchange.
        take();
        if (m_outcome != Outcome::Pending)
            return;
        // Only a body with neither a length nor chunking may end at the close. A close during the
        // head, inside chunks or before Content-Length is reached fails.
        finish(m_inBody && m_contentLength < 0 && !m_chunked ? Outcome::Done : Outcome::Failed);
    }

    bool addBody(const QByteArray& bytes)
    {
        // Appends at most one byte past kMaxBody, so an overflow is noticed without holding more.
        // Example: with 65530 bytes held and 100 arriving, 7 are appended. The size of 65537
        // exceeds 65536, so the body is cut to 65536 and marked truncated.
        m_version.body += bytes.left(kMaxBody + 1 - m_version.body.size());
        // Returns true when the limit has ended the exchange, so that callers stop feeding data.
        if (m_version.body.size() <= kMaxBody)
            return false;
        m_version.body.truncate(kMaxBody);
        m_version.truncated = true;
        finish(Outcome::Done);
        return true;
    }

    void parse()
    {
        if (m_outcome != Outcome::Pending)
            return;
        // The head is parsed once; after that, m_inBody sends every call straight to the body.
        if (!m_inBody && !parseHead())
            return;
        if (m_chunked) {
            parseChunks();
        } else if (m_contentLength >= 0) {
            // Takes bytes only up to Content-Length; anything after the body stays in m_pending
            // and is never added.
            const qint64 wanted = m_contentLength - m_bodySeen;
            const QByteArray part = m_pending.left(wanted);
            m_pending.remove(0, part.size());
            m_bodySeen += part.size();
            if (!addBody(part) && m_bodySeen == m_contentLength)
                finish(Outcome::Done);
        } else {
            // With neither a length nor chunking, every received byte belongs to the body until
            // the close.
            const QByteArray part = std::exchange(m_pending, {});
            addBody(part);
        }
    }

    // Reads the status line and the headers; false until they are all here.
    bool parseHead()
    {
        const qsizetype end = m_pending.indexOf("\r\n\r\n");
        // The head is incomplete, so this waits for more data, unless the pending bytes already
        // exceed kMaxHead.
        if (end < 0) {
            if (m_pending.size() > kMaxHead)
                finish(Outcome::Failed);
            return false;
        }
        const QList<QByteArray> lines = m_pending.left(end).split('\n');
        m_pending.remove(0, end + 4);
        const QList<QByteArray> status = lines.first().trimmed().split(' ');
        bool ok = false;
        // The code is the second word of an HTTP/1.x status line; for "HTTP/1.1 200 OK" it is 200.
        // Anything else fails the exchange.
        const int code = status.size() >= 2 && status[0].startsWith("HTTP/1.") ? status[1].toInt(&ok) : 0;
        if (!ok || code < 100 || code > 999) {
            finish(Outcome::Failed);
            return false;
        }
        // A 1xx head has already been removed from m_pending, so the next head is parsed. If that
        // head has not arrived, this returns false and the next read tries again.
        if (code >= 100 && code < 200) // an interim answer: the real one follows
            return parseHead();
        // Lines without a name before the colon are skipped, names are lowercased, and a repeated
        // header keeps its last value.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "transfer-encoding") {
                // The body counts as chunked when the encoding value mentions chunked anywhere.
                m_chunked = value.toLower().contains("chunked");
            } else if (name == "content-length") {
                const qint64 length = value.toLongLong(&ok);
                // A length that does not parse, or is negative, is treated as no length at all.
                m_contentLength = ok && length >= 0 ? length : -1;
            } else if (name == "location") {
                m_location = value;
            }
        }
        // A redirect needs both a redirect code and a Location header. A 3xx without Location,
        // like any other status, is read as a normal body.
        if ((code == 301 || code == 302 || code == 303 || code == 307 || code == 308) && !m_location.isEmpty()) {
            finish(Outcome::Redirect);
            return false;
        }
        m_inBody = true;
        // An empty body ends the exchange at once, with an empty body in the result.
        if (m_contentLength == 0 && !m_chunked) {
            finish(Outcome::Done);
            return false;
        }
        return true;
    }

    // Works through m_pending as a state machine: a hex size line, that many data bytes, then an
    // empty line. m_chunkLeft and m_afterChunk keep the position across calls when data arrives in
    // pieces.
    void parseChunks()
    {
        while (m_outcome == Outcome::Pending) {
            if (m_chunkLeft == 0) {
                // Size lines are bounded by kMaxHead, the same limit as the head.
                const qsizetype eol = m_pending.indexOf("\r\n");
                if (eol < 0) {
                    if (m_pending.size() > kMaxHead)
                        finish(Outcome::Failed);
                    return;
                }
                QByteArray sizeText = m_pending.left(eol);
                m_pending.remove(0, eol + 2);
                if (m_afterChunk) { // the line break that ends a chunk's data
                    m_afterChunk = false;
                    if (!sizeText.isEmpty()) {
                        finish(Outcome::Failed);
                        return;
                    }
                    continue;
                }
                // Chunk extensions after ';' are dropped; for example, "1a;x=y" gives a chunk of
                // 26 bytes.
                if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
                    sizeText.truncate(semi);
                bool ok = false;
                const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) {
                    finish(Outcome::Failed);
                    return;
                }
                if (size == 0) { // the last chunk; trailers are of no interest
                    finish(Outcome::Done);
                    return;
                }
                m_chunkLeft = size;
            }
            // A size has been read, but its bytes have not arrived yet.
            if (m_pending.isEmpty())
                return;
            // Takes what is available, up to the rest of the current chunk, so a chunk split
            // across reads is added piece by piece.
            const QByteArray part = m_pending.left(m_chunkLeft);
            m_pending.remove(0, part.size());
            m_chunkLeft -= part.size();
            if (m_chunkLeft == 0)
                m_afterChunk = true;
            if (addBody(part))
                return;
        }
    }

    QEventLoop& m_loop;
    QSslSocket m_socket;
    Outcome m_outcome = Outcome::Pending;
    PublishedVersion m_version;
    QByteArray m_pending;
    QByteArray m_location;
    bool m_inBody = false;
    bool m_chunked = false;
    bool m_afterChunk = false;
    qint64 m_contentLength = -1;
    qint64 m_bodySeen = 0;
    qint64 m_chunkLeft = 0;
};

} // namespace

std::optional<PublishedVersion> fetchPublishedVersion(const UpdateCheckOptions& options)
{
    // A test given in options wins over asking the system. Only Offline stops the fetch here;
    // Unknown still tries.
    const Reachability reach = options.connectionTest ? options.connectionTest() : systemConnectionTest();
    if (reach == Reachability::Offline)
        return std::nullopt;

    QElapsedTimer clock;
    clock.start();
    QUrl url = versionFileUrl(options.host);
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        // Only http and https are fetched, so a redirect to any other scheme ends with nullopt.
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return std::nullopt;
        // Every request gets only the time that is left, so timeoutMs bounds all of them together.
        // Example: with 3000 ms and a first request taking 1200 ms, the redirect gets 1800 ms.
        const qint64 left = options.timeoutMs - clock.elapsed();
        if (left <= 0)
            return std::nullopt;
        QEventLoop loop;
        Exchange exchange(url, loop);
        QTimer deadline;
        deadline.setSingleShot(true);
        // Quitting on the deadline leaves the exchange Pending, which the switch below reads as a
        // time-out.
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(int(left));
        // If the exchange finished during construction, the loop is skipped, because a quit called
        // before exec would not stop it.
        if (exchange.outcome() == Exchange::Outcome::Pending)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        switch (exchange.outcome()) {
        case Exchange::Outcome::Done:
            return exchange.version();
        case Exchange::Outcome::Redirect: {
            // followed like a browser would, but never from https down to http
            const QUrl next = url.resolved(QUrl::fromEncoded(exchange.location()));
            if (url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https"))
                return std::nullopt;
            url = next;
            break;
        }
        case Exchange::Outcome::Pending: // the time ran out
        case Exchange::Outcome::Failed:
            return std::nullopt;
        }
    }
    // Reached when the sixth request is also a redirect.
    return std::nullopt;
}

UpdateCheck::UpdateCheck(UpdateCheckOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
}

UpdateCheck::~UpdateCheck()
{
    if (m_thread) {
        // ends the check's event loop (and any later one) at once
        m_thread->quit();
        // wait blocks until the fetch has returned, so the worker's this and m_result stay valid
        // while it runs.
        m_thread->wait();
    }
}

void UpdateCheck::start()
{
    // A second start is ignored while m_thread exists, even after the thread has finished.
    if (m_thread)
        return;
    // the system is asked here: its network information lives on this thread
    if (!m_options.connectionTest) {
        const Reachability reach = systemConnectionTest();
        // The answer is captured by value, so the worker thread never touches the system's network
        // information.
        m_options.connectionTest = [reach] { return reach; };
    }
    // The worker writes m_result. It is read only in the finished handler, which runs on this
    // object's thread after the worker has ended.
    m_thread.reset(QThread::create([this] { m_result = fetchPublishedVersion(m_options); }));
    connect(m_thread.get(), &QThread::finished, this, [this] {
        m_running = false;
        emit finished(m_result);
    });
    m_running = true;
    m_thread->start();
}

QString versionLabelText(const PublishedVersion& version)
{
    // Invalid UTF-8 becomes replacement characters during decoding.
    const QString text = QString::fromUtf8(version.body);
    QString out;
    out.reserve(qMin(text.size(), kMaxShown + 1));
    for (const QChar c : text) {
        // Collects one character past kMaxShown, so that the check below can tell that the text
        // was longer.
        if (out.size() > kMaxShown)
            break;
        const char16_t u = c.unicode();
        // C0 controls map to the visible symbols at 0x2400 plus the code; for example, a line feed
        // (0x0A) becomes 0x240A.
        if (u < 0x20)
            out.append(QChar(char16_t(0x2400 + u))); // ␀ ... ␟
        else if (u == 0x7F)
            out.append(QChar(char16_t(0x2421)));
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out.append(QChar(char16_t(0xFFFD)));
        else
            out.append(c);
    }
    // A body cut at kMaxBody also gets the ellipsis, even when the shown text is short. Example:
    // with 20 characters, 17 are collected, cut to 16 and followed by an ellipsis.
    if (out.size() > kMaxShown || version.truncated) {
        out.truncate(kMaxShown);
        // A cut that splits a surrogate pair drops the lone high half.
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
        out.append(QChar(char16_t(0x2026)));
    }
    return out;
}

QString linkMarkup(const QUrl& url, const QString& text)
{
    // The text is HTML-escaped and the URL fully encoded, so each stays within its place in the
    // markup.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded), text.toHtmlEscaped());
}

} // namespace sorelta::app
