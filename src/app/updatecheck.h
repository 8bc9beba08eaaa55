#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace sorelta::app {

// The maker's web host: the version file, the download page and the web
// site all live there. The one place that names it.
inline constexpr const char* kMakerHost = "https://www.sorelta.com.tr";

enum class Reachability { Online, Offline, Unknown };

struct UpdateCheckOptions {
    QString host = QString::fromLatin1(kMakerHost); // scheme://name[:port]
    // The whole request, connection to last byte, ends after this long.
    int timeoutMs = 3000;
    // Whether the machine is connected; empty means ask the system.
    std::function<Reachability()> connectionTest;
};

QUrl versionFileUrl(const QString& host);  // host + /program/ver_cv.txt
QUrl downloadPageUrl(const QString& host); // the page the notice links to
QUrl homePageUrl(const QString& host);     // the web site's home page
// The web site's name in capitals, as the About window shows it.
QString siteName(const QString& host);

// The system's view of the connection (Qt's network information backend);
// Unknown when no backend can tell.
Reachability systemConnectionTest();

struct PublishedVersion {
    QByteArray body;        // the response body, at most kMaxBody bytes
    bool truncated = false; // the body was longer and was cut
};

inline constexpr qsizetype kMaxBody = 64 * 1024;
// Characters of the published version the notice shows.
inline constexpr qsizetype kMaxShown = 16;

// One GET of the version file: skipped when the machine is known to be
// offline; nullopt on any failure (no answer, refused, time-out, TLS).
// The body of any answer that arrives is taken, whatever its status.
// Blocks, running a local event loop, for at most options.timeoutMs.
std::optional<PublishedVersion> fetchPublishedVersion(const UpdateCheckOptions& options);

// The check at start, on a thread of its own so that the window never
// waits for the network: finished() comes on the owner's thread when the
// answer (or the failure) does. Destroying a running check stops it.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(UpdateCheckOptions options, QObject* parent = nullptr);
    ~UpdateCheck() override;
    void start();
    bool isRunning() const { return m_running; }

signals:
    void finished(const std::optional<sorelta::app::PublishedVersion>& version);

private:
    UpdateCheckOptions m_options;
    std::unique_ptr<QThread> m_thread;
    std::optional<PublishedVersion> m_result;
    bool m_running = false;
};

// The text of LabelWeb for a fetched body: control characters shown as
// their visible symbols (a line break as "␊"), cut to kMaxShown characters
// with "…". Equal to "1.0" only when the body is exactly "1.0".
QString versionLabelText(const PublishedVersion& version);

// Link markup of a link label: <a href="url">text</a>.
QString linkMarkup(const QUrl& url, const QString& text);

} // namespace sorelta::app
