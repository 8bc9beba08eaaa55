#include "app/aboutdialog.h"

#include "app/updatecheck.h"
#include "app/uihelpers.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSvgRenderer>
#include <QPainter>

static void initAboutResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace sorelta::app {

namespace {

// The inactive caption gradient colour of the classic Windows scheme.
const QColor kCaptionGradient(215, 228, 242);

QPixmap aboutPicture(const QSize& size, qreal dpr)
{
    initAboutResources();
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/sorelta/icons/about.svg"));
    QPainter p(&pm);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

} // namespace

AboutDialog::AboutDialog(const QString& host, QWidget* parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("FrmHakkinda"));
    setWindowTitle(QStringLiteral("Hakkında"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFont(designFont());
    setFixedSize(475, 238);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* panel = place<QWidget>(this, "Panel1", 0, 0, 475, 115);
    panel->setAutoFillBackground(true);
    QPalette panelPal = panel->palette();
    panelPal.setColor(QPalette::Window, kCaptionGradient);
    panel->setPalette(panelPal);
    m_description = place<QLabel>(panel, "Label1", 10, 10, 455, 95);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette black = m_description->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_description->setPalette(black);

    auto* image = place<QLabel>(this, "Image1", 9, 117, 102, 115);
    image->setPixmap(aboutPicture(QSize(98, 115), devicePixelRatioF()));

    place<QLabel>(this, "Label3", 154, 126, 64, 24, QStringLiteral("Versiyon:"));
    m_version = place<QLabel>(this, "Label4", 220, 126, 120, 24, QStringLiteral("xx"));
    place<QLabel>(this, "Label2", 154, 154, 64, 24, QStringLiteral("WebSite:"));
    m_link = place<QLabel>(this, "LinkLabel1", 220, 150, 250, 30);
    m_link->setFont(designFont(20, true));
    m_link->setTextFormat(Qt::RichText);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_link, &QLabel::linkActivated, this, &AboutDialog::LinkLabel1LinkClick);

    auto* strip = place<QWidget>(this, "Shape1", 0, 198, 475, 40);
    strip->setAutoFillBackground(true);
    strip->setPalette(panelPal);
    strip->lower(); // the picture stands over the strip

    auto* close = place<QPushButton>(this, "Button1", 372, 202, 94, 31, QStringLiteral("KAPAT"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::setVersion(const QString& version)
{
    m_version->setText(version);
}

void AboutDialog::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void AboutDialog::FormShow()
{
    m_link->setText(linkMarkup(homePageUrl(m_host), siteName(m_host)));
    m_description->setText(
        QStringLiteral("Program, iş başvurularında gerekli olan CV hazırlama konusunda kullanıcılara yardımcı "
                       "olmak için hazırlanmıştır.\r\n\r\nProgramın gelişimi için; görüş, düşünce, eleştiri ve "
                       "önerilerinizi aşağıdaki linkte belirtebilirsiniz."));
}

void AboutDialog::LinkLabel1LinkClick(const QString& link)
{
    QDesktopServices::openUrl(QUrl(link));
}

} // namespace sorelta::app
