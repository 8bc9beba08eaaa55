#include "editors/designpage.h"

#include "editors/messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace sorelta::editors {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kSilver(192, 192, 192);

} // namespace

// --- Shape -------------------------------------------------------------------

Shape::Shape(QWidget* parent, const char* name, const QRect& geometry, const QColor& fill, int penWidth,
             const QColor& pen)
    : QWidget(parent)
    , m_fill(fill)
    , m_pen(pen)
    , m_penWidth(penWidth)
{
    setObjectName(QLatin1String(name));
    setGeometry(geometry);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::setBrushColor(const QColor& c)
{
    if (c == m_fill)
        return;
    m_fill = c;
    update();
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    if (m_penWidth > 0) {
        QPen pen(m_pen, m_penWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        const qreal half = m_penWidth / 2.0;
        p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}

void Shape::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown();
    event->accept();
}

// --- DesignPage --------------------------------------------------------------

QColor DesignPage::menuHighlight()
{
    return QColor(51, 153, 255);
}

int DesignPage::itemIndex(const QComboBox* combo)
{
    return combo->findText(combo->currentText(), Qt::MatchExactly);
}

namespace {

// The widest a template's name is written on its tab, in pixels.
constexpr int kMaxCaptionWidth = 110;

// The style of the preview tabs: the application's, with less room beside
// a tab's icon and caption.
class NarrowTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A sheet with nothing on it yet: what a preview shows until its CV is drawn.
QPixmap blankSheet()
{
    QPixmap pix(210, 297);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(0, 0, 209, 296);
    return pix;
}

} // namespace

DesignPage::DesignPage(QWidget* page, const QVector<TemplateChoice>& templates, const QStringList& problems)
    : QObject(page)
    , m_page(page)
{
    setObjectName(QStringLiteral("DesignPage"));

    auto* radio = new QWidget(page);
    radio->setObjectName(QStringLiteral("RadioGroup1"));
    radio->setGeometry(489, 150, 129, 83);
    m_pdf = new QRadioButton(QStringLiteral("PDF"), radio);
    m_docx = new QRadioButton(QStringLiteral("WORD (docx)"), radio);
    m_pdf->setGeometry(4, 8, 125, 28);
    m_docx->setGeometry(4, 44, 125, 28);
    auto* group = new QButtonGroup(radio);
    group->addButton(m_pdf, 0);
    group->addButton(m_docx, 1);
    m_pdf->setChecked(true);

    // a preview tab and a "HAZIRLA" button per template; the first four
    // keep the names they have always had
    m_previews = new QTabWidget(page);
    m_previews->setObjectName(QStringLiteral("PageControl2"));
    m_previews->setGeometry(223, 56, 248, 386);
    // narrower tabs than the style's, so five fit side by side; more scroll
    auto* narrow = new NarrowTabStyle;
    narrow->setParent(m_previews);
    m_previews->tabBar()->setStyle(narrow);
    const char* sheets[] = {"TabSheet15", "TabSheet16", "TabSheet17", "TabSheet18"};
    const char* images[] = {"Image2", "Image17", "Image18", "Image16"};
    const QPixmap blank = blankSheet();
    for (int i = 0; i < templates.size(); ++i) {
        const int number = i + 1;
        Tab t;
        t.choice = templates[i];
        t.prepare = new QToolButton(page);
        t.prepare->setObjectName(QStringLiteral("Btn_Sablon%1").arg(number));
        t.prepare->setText(QStringLiteral("HAZIRLA"));
        t.prepare->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        t.prepare->setAutoRaise(true);
        t.prepare->setIconSize(QSize(16, 16));
        t.prepare->setGeometry(495, 78, 101, 64);
        connect(t.prepare, &QToolButton::clicked, this, [this, i] { emit prepareRequested(i); });

        auto* tab = new QWidget;
        tab->setObjectName(i < 4 ? QLatin1String(sheets[i]) : QStringLiteral("TabSheet_Sablon%1").arg(number));
        t.image = new QLabel(tab);
        t.image->setObjectName(i < 4 ? QLatin1String(images[i]) : QStringLiteral("Image_Sablon%1").arg(number));
        t.image->setGeometry(14, 27, 210, 297);
        t.image->setPixmap(blank);
        t.caption = new QLabel(tab);
        t.caption->setObjectName(QStringLiteral("Lbl_Sayfa%1").arg(number));
        t.caption->setGeometry(14, 326, 210, 22);
        t.caption->setAlignment(Qt::AlignCenter);
        // a long name is cut short on its tab; the tooltip holds it whole
        const QString caption =
            m_previews->fontMetrics().elidedText(t.choice.caption, Qt::ElideRight, kMaxCaptionWidth);
        const int at = m_previews->addTab(tab, caption);
        m_previews->setTabToolTip(at, t.choice.toolTip.isEmpty() || caption == t.choice.caption
                                          ? t.choice.toolTip
                                          : t.choice.caption + QLatin1Char('\n') + t.choice.toolTip);
        m_tabs.append(t);
    }
    m_notes = new QLabel(page);
    m_notes->setObjectName(QStringLiteral("Lbl_Onizleme"));
    m_notes->setGeometry(223, 444, 430, 44);
    m_notes->setWordWrap(true);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notes->setStyleSheet(QStringLiteral("color: #a04000;"));

    auto* previewButton = new QToolButton(page);
    previewButton->setObjectName(QStringLiteral("Btn_Onizleme"));
    previewButton->setText(QStringLiteral("Önizleme"));
    previewButton->setToolTip(QStringLiteral("Cv'nin bütün sayfalarını okunur boyda göster"));
    previewButton->setGeometry(495, 245, 101, 30);
    connect(previewButton, &QToolButton::clicked, this, &DesignPage::previewRequested);

    // template files that cannot be used: each says what is wrong, in a line
    m_problems = new QLabel(page);
    m_problems->setObjectName(QStringLiteral("Lbl_SablonHata"));
    m_problems->setGeometry(481, 285, 180, 157);
    m_problems->setWordWrap(true);
    m_problems->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_problems->setTextFormat(Qt::PlainText);
    m_problems->setStyleSheet(QStringLiteral("color: #b00000;"));
    if (!problems.isEmpty()) {
        QString text = problems.size() == 1 ? QStringLiteral("Kullanılamayan şablon dosyası:")
                                            : QStringLiteral("Kullanılamayan şablon dosyaları:");
        for (const QString& p : problems)
            text += QLatin1Char('\n') + p;
        m_problems->setText(text);
        m_problems->setToolTip(text);
    }
    m_problems->setVisible(!problems.isEmpty());
    connect(m_previews, &QTabWidget::currentChanged, this, &DesignPage::PageControl2Change);

    // options
    auto* box = new QGroupBox(QStringLiteral("Cv Ayar"), page);
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setGeometry(8, 71, 207, 371);
    auto* graphLabel = new QLabel(QStringLiteral("Grafik görünümü"), box);
    graphLabel->setObjectName(QStringLiteral("Label24"));
    graphLabel->adjustSize();
    graphLabel->move(22, 51);
    m_graphStyle = new QComboBox(box);
    m_graphStyle->setObjectName(QStringLiteral("ComboBox1"));
    m_graphStyle->setEditable(true);
    m_graphStyle->addItems({QStringLiteral("Dairesel"), QStringLiteral("Çizgi"), QStringLiteral("Metin")});
    m_graphStyle->setGeometry(22, 74, 90, 28);
    m_imageFormat = new QComboBox(box);
    m_imageFormat->setObjectName(QStringLiteral("ComboBox2"));
    m_imageFormat->setEditable(true);
    m_imageFormat->addItems({QStringLiteral("PNG"), QStringLiteral("SVG")});
    m_imageFormat->setGeometry(120, 74, 72, 28);

    struct Swatch {
        const char* shape;
        const char* label;
        const char* caption;
        int y;
        QColor colour;
    };
    const QColor white = Qt::white;
    const Swatch swatches[] = {
        {"Shp_SolRenk", "Label20", "Sol sütun rengi", 131, kTeal},
        {"Shp_SolYazi", "Label21", "Sütun yazı rengi", 167, white},
        {"Shp_UstRenk", "Label22", "Üst alan rengi", 203, menuHighlight()},
        {"Shp_UstYazi", "Label23", "Üst alan yazı rengi", 239, white},
    };
    for (const Swatch& s : swatches) {
        auto* swatch = new Shape(box, s.shape, {23, s.y, 40, 28}, s.colour, 3, kSilver);
        swatch->setCursor(Qt::PointingHandCursor);
        auto* label = new QLabel(QString::fromUtf8(s.caption), box);
        label->setObjectName(QLatin1String(s.label));
        label->setGeometry(71, s.y, 130, 28);
    }
    connect(shape("Shp_SolRenk"), &Shape::mouseDown, this, &DesignPage::Shp_SolRenkMouseDown);
    connect(shape("Shp_SolYazi"), &Shape::mouseDown, this, &DesignPage::Shp_SolYaziMouseDown);
    connect(shape("Shp_UstRenk"), &Shape::mouseDown, this, &DesignPage::Shp_UstRenkMouseDown);
    connect(shape("Shp_UstYazi"), &Shape::mouseDown, this, &DesignPage::Shp_UstYaziMouseDown);
    connect(m_graphStyle, &QComboBox::currentTextChanged, this, &DesignPage::optionsChanged);
    connect(m_imageFormat, &QComboBox::currentTextChanged, this, &DesignPage::optionsChanged);
    PageControl2Change(m_previews->currentIndex());
}

void DesignPage::showCvPicture(int templateIndex, const QImage& picture, const QString& caption)
{
    if (templateIndex < 0 || templateIndex >= m_tabs.size())
        return;
    m_tabs[templateIndex].image->setPixmap(QPixmap::fromImage(picture));
    m_tabs[templateIndex].caption->setText(caption);
}

void DesignPage::setPreviewNotes(const QStringList& notes)
{
    m_notes->setText(notes.join(QLatin1Char(' ')));
}

Shape* DesignPage::shape(const char* name) const
{
    return m_page->findChild<Shape*>(QLatin1String(name));
}

void DesignPage::setPrinterIcon(const QIcon& icon)
{
    for (const Tab& t : std::as_const(m_tabs))
        t.prepare->setIcon(icon);
}

void DesignPage::setTabIcon(const QIcon& icon)
{
    for (int i = 0; i < m_previews->count(); ++i)
        m_previews->setTabIcon(i, icon);
}

// Exactly the selected template's "HAZIRLA" button shows, and the swatches
// of the colours that template takes.
void DesignPage::PageControl2Change(int index)
{
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i].prepare->setVisible(i == index);
    const TemplateChoice choice = index >= 0 && index < m_tabs.size() ? m_tabs[index].choice : TemplateChoice{};
    using Side = TemplateChoice::Side;
    const struct {
        const char* swatch;
        const char* label;
        bool shown;
    } rows[] = {
        {"Shp_SolRenk", "Label20", choice.side != Side::None},
        {"Shp_SolYazi", "Label21", choice.sideText},
        {"Shp_UstRenk", "Label22", choice.topColour},
        {"Shp_UstYazi", "Label23", choice.topText},
    };
    for (const auto& r : rows) {
        for (const char* name : {r.swatch, r.label}) {
            if (auto* w = m_page->findChild<QWidget*>(QLatin1String(name)))
                w->setVisible(r.shown);
        }
    }
    if (auto* side = m_page->findChild<QLabel*>(QStringLiteral("Label20"))) {
        side->setText(choice.side == Side::RightColumn ? QStringLiteral("Sağ sütun rengi")
                      : choice.side == Side::Accent    ? QStringLiteral("Vurgu rengi")
                                                       : QStringLiteral("Sol sütun rengi"));
    }
    emit optionsChanged();
}

void DesignPage::pick(Shape* swatch)
{
    const std::optional<QColor> chosen = Messages::pickColor(m_page->window(), m_lastColor);
    if (!chosen)
        return;
    m_lastColor = *chosen;
    swatch->setBrushColor(*chosen);
    emit optionsChanged();
}

void DesignPage::Shp_SolRenkMouseDown()
{
    pick(shape("Shp_SolRenk"));
}

void DesignPage::Shp_SolYaziMouseDown()
{
    pick(shape("Shp_SolYazi"));
}

void DesignPage::Shp_UstRenkMouseDown()
{
    pick(shape("Shp_UstRenk"));
}

void DesignPage::Shp_UstYaziMouseDown()
{
    pick(shape("Shp_UstYazi"));
}

DesignOptions DesignPage::options() const
{
    DesignOptions o;
    o.templateIndex = m_previews->currentIndex();
    o.sideColor = shape("Shp_SolRenk")->brushColor();
    o.sideTextColor = shape("Shp_SolYazi")->brushColor();
    o.topColor = shape("Shp_UstRenk")->brushColor();
    o.topTextColor = shape("Shp_UstYazi")->brushColor();
    const int style = itemIndex(m_graphStyle);
    o.graphStyle = style >= 0 ? data::GraphStyle(style) : data::GraphStyle::Other;
    o.imageFormat = itemIndex(m_imageFormat) == 0 ? data::ImageFormat::Png : data::ImageFormat::Svg;
    o.outputFormat = m_docx->isChecked() ? data::OutputFormat::Docx : data::OutputFormat::Pdf;
    return o;
}

} // namespace sorelta::editors
