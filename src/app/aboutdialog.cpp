/*
 * Builds the about dialog: a coloured band with a wrapped description, a middle row with an SVG
 * picture beside a grid holding the version and a site link, and a coloured strip with the close
 * button. The constructor only lays the widgets out and leaves the description and link empty.
 * showEvent fills them each time the dialog is shown, using the host given at construction.
 * setVersion replaces the "xx" placeholder in the version label. Activating the link passes its
 * target to openHomePage, which hands it to the desktop's URL handler.
 */
#include "app/aboutdialog.h"

#include "app/updatecheck.h"
#include "app/uihelpers.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSvgRenderer>
#include <QPainter>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in this free function that
// the namespaced code calls.
static void initAboutResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace sorelta::app {

namespace {

// The inactive caption gradient colour of the classic Windows scheme.
const QColor kCaptionGradient(215, 228, 242);

// Renders the about.svg resource into a transparent pixmap of size times dpr device pixels, tagged
// with dpr so it draws at size logical pixels; 98×115 at dpr 2 gives a 196×230 pixmap.
QPixmap aboutPicture(const QSize& size, qreal dpr)
{
    initAboutResources();
    QPixmap pm(size * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/sorelta/icons/about.svg"));
    QPainter p(&pm);
    // The target rectangle is in logical units; the painter scales it by the pixmap's device pixel
    // ratio.
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

} // namespace

AboutDialog::AboutDialog(const QString& host, QWidget* parent)
    : QDialog(parent)
    , m_host(host)
{
    setWindowTitle(QStringLiteral("Hakkında"));
    // Only a title and a close button, with no minimize or maximize, and a fixed-size frame on
    // Windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFont(designFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // the description on a coloured band, the picture and the version and
    // site under it, and a coloured strip with KAPAT
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette panelPal = panel->palette();
    panelPal.setColor(QPalette::Window, kCaptionGradient);
    panel->setPalette(panelPal);
    m_description = new QLabel(panel);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps the band from shrinking before the text is filled in at show time.
    m_description->setMinimumSize(455, 95);
    QPalette black = m_description->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_description->setPalette(black);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 10, 10, 10);
    panelLayout->addWidget(m_description);

    auto* image = new QLabel(this);
    image->setPixmap(aboutPicture(QSize(98, 115), devicePixelRatioF()));
    // The label is 4 px wider than the 98 px picture, which leaves a small margin.
    image->setFixedSize(102, 115);

    auto* versionCaption = new QLabel(QStringLiteral("Versiyon:"), this);
    m_version = new QLabel(QStringLiteral("xx"), this);
    versionCaption->setBuddy(m_version);
    auto* siteCaption = new QLabel(QStringLiteral("WebSite:"), this);
    m_link = new QLabel(this);
    m_link->setFont(designFont(20, true));
    m_link->setTextFormat(Qt::RichText);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_link->setAccessibleName(QStringLiteral("Web sitesi"));
    // linkActivated carries the href of the anchor, which is the URL opened.
    connect(m_link, &QLabel::linkActivated, this, &AboutDialog::openHomePage);
    auto* facts = new QGridLayout;
    facts->addWidget(versionCaption, 0, 0);
    facts->addWidget(m_version, 0, 1);
    facts->addWidget(siteCaption, 1, 0);
    facts->addWidget(m_link, 1, 1);
    facts->setColumnStretch(1, 1);
    // An empty stretching third row keeps the two fact rows at the top.
    facts->setRowStretch(2, 1);

    auto* strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    // The strip reuses the band's palette, so both coloured areas match.
    strip->setPalette(panelPal);
    auto* close = new QPushButton(QStringLiteral("KAPAT"), strip);
    close->setMinimumSize(94, 31);
    // Without auto-default, Enter does not trigger KAPAT just because it has focus.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(9, 4, 9, 4);
    stripLayout->addStretch(1);
    stripLayout->addWidget(close);

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(9, 2, 9, 2);
    middle->addWidget(image);
    middle->addSpacing(40);
    middle->addLayout(facts, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addLayout(middle, 1);
    layout->addWidget(strip);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutDialog::setVersion(const QString& version)
{
    m_version->setText(version);
}

void AboutDialog::showEvent(QShowEvent* event)
{
    // Filled before the base class shows the dialog, so the texts are in place on first paint and
    // are refreshed on every show.
    fillTexts();
    QDialog::showEvent(event);
}

void AboutDialog::fillTexts()
{
    // The anchor markup and its visible name both come from m_host.
    m_link->setText(linkMarkup(homePageUrl(m_host), siteName(m_host)));
    m_description->setText(
        QStringLiteral("Program, iş başvurularında gerekli olan CV hazırlama konusunda kullanıcılara yardımcı "
                       "olmak için hazırlanmıştır.\r\n\r\nProgramın gelişimi için; görüş, düşünce, eleştiri ve "
                       "önerilerinizi aşağıdaki linkte belirtebilirsiniz."));
}

void AboutDialog::openHomePage(const QString& link)
{
    QDesktopServices::openUrl(QUrl(link));
}

} // namespace sorelta::app
