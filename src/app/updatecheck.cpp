#include "app/updatecheck.h"
#include "sorelta_version.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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
    return QUrl(host).host().toUpper();
}

Reachability systemConnectionTest()
{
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
    default:
        return Reachability::Online;
    }
}

std::optional<PublishedVersion> fetchPublishedVersion(const UpdateCheckOptions& options)
{
    const Reachability reach = options.connectionTest ? options.connectionTest() : systemConnectionTest();
    if (reach == Reachability::Offline)
        return std::nullopt;

    QNetworkAccessManager manager;
    QNetworkRequest request(versionFileUrl(options.host));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Sorelta/" SORELTA_VERSION));
    request.setTransferTimeout(options.timeoutMs);
    QNetworkReply* reply = manager.get(request);
    // the network thread stops reading the socket once this much waits to
    // be taken, so a reply that never ends does not fill memory. (The limit
    // reaches that thread just after the request starts; a sender on the
    // same machine can still get some way ahead before it does.)
    reply->setReadBufferSize(kMaxBody + 1);

    PublishedVersion version;
    bool timedOut = false;
    QEventLoop loop;
    auto take = [&] {
        version.body += reply->read(kMaxBody + 1 - version.body.size());
        if (version.body.size() > kMaxBody) {
            version.body.truncate(kMaxBody);
            version.truncated = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    deadline.start(options.timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    std::optional<PublishedVersion> result;
    if (version.truncated) {
        result = version;
    } else if (!timedOut) {
        take();
        // an HTTP status means an answer arrived; its body counts even for
        // an error page
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const QNetworkReply::NetworkError error = reply->error();
        const bool transportFailed = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
        if (answered && !transportFailed)
            result = version;
    }
    reply->deleteLater();
    return result;
}

QString versionLabelText(const PublishedVersion& version)
{
    const QString text = QString::fromUtf8(version.body);
    QString out;
    out.reserve(qMin(text.size(), kMaxShown + 1));
    for (const QChar c : text) {
        if (out.size() > kMaxShown)
            break;
        const char16_t u = c.unicode();
        if (u < 0x20)
            out.append(QChar(char16_t(0x2400 + u))); // ␀ ... ␟
        else if (u == 0x7F)
            out.append(QChar(char16_t(0x2421)));
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out.append(QChar(char16_t(0xFFFD)));
        else
            out.append(c);
    }
    if (out.size() > kMaxShown || version.truncated) {
        out.truncate(kMaxShown);
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
        out.append(QChar(char16_t(0x2026)));
    }
    return out;
}

QString linkMarkup(const QUrl& url, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded), text.toHtmlEscaped());
}

} // namespace sorelta::app
