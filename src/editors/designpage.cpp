#include "editors/designpage.h"

#include "editors/messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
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

// --- previews -------------------------------------------------------------

QPixmap templatePreview(int templateIndex)
{
    QPixmap pix(210, 297);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(0, 0, 209, 296);
    const QColor heading(90, 90, 90);
    const QColor text(200, 200, 200);
    const bool right = templateIndex == 2;
    const bool top = templateIndex == 1 || templateIndex == 2;
    const int mainLeft = right ? 10 : 71;
    const int mainWidth = right ? 135 : 129;
    int y = top ? 72 : 16;
    if (!top) {
        // name and profession at the top of the main column
        p.fillRect(mainLeft, y, 90, 7, heading);
        p.fillRect(mainLeft, y + 11, 60, 4, text);
        y += 28;
    }
    // sections: a heading mark with a rule and a few text lines
    for (int s = 0; s < 5 && y < 280; ++s) {
        p.fillRect(mainLeft, y, 42, 5, heading);
        p.fillRect(mainLeft, y + 7, mainWidth, 1, heading);
        y += 12;
        for (int l = 0; l < 4 && y < 285; ++l) {
            p.fillRect(mainLeft + (l == 0 ? 0 : 6), y, mainWidth - (l == 0 ? 0 : 6) - (l % 2) * 20, 3, text);
            y += 7;
        }
        y += 8;
    }
    return pix;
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

DesignPage::DesignPage(QWidget* page)
    : QObject(page)
    , m_page(page)
{
    setObjectName(QStringLiteral("DesignPage"));

    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(page);
        b->setObjectName(QStringLiteral("Btn_Sablon%1").arg(i + 1));
        b->setText(QStringLiteral("HAZIRLA"));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setIconSize(QSize(16, 16));
        b->setGeometry(495, 78, 101, 64);
        b->setVisible(i == 0);
        connect(b, &QToolButton::clicked, this, [this, i] { emit prepareRequested(i); });
        m_prepare[size_t(i)] = b;
    }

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

    // template previews
    m_previews = new QTabWidget(page);
    m_previews->setObjectName(QStringLiteral("PageControl2"));
    m_previews->setGeometry(223, 56, 248, 386);
    m_previews->setUsesScrollButtons(false);
    const char* sheets[] = {"TabSheet15", "TabSheet16", "TabSheet17", "TabSheet18"};
    const char* images[] = {"Image2", "Image17", "Image18", "Image16"};
    QWidget* tabs[4];
    for (int i = 0; i < 4; ++i) {
        auto* tab = new QWidget;
        tab->setObjectName(QLatin1String(sheets[i]));
        auto* image = new QLabel(tab);
        image->setObjectName(QLatin1String(images[i]));
        image->setGeometry(14, 27, 210, 297);
        image->setPixmap(templatePreview(i));
        m_images[size_t(i)] = image;
        auto* caption = new QLabel(tab);
        caption->setObjectName(QStringLiteral("Lbl_Sayfa%1").arg(i + 1));
        caption->setGeometry(14, 326, 210, 22);
        caption->setAlignment(Qt::AlignCenter);
        m_captions[size_t(i)] = caption;
        m_previews->addTab(tab, QString::number(i + 1));
        tabs[i] = tab;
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
    const QColor top = menuHighlight();
    const QColor white = Qt::white;
    // side-column and top areas first, bars and photo frames above them
    new Shape(tabs[0], "Shp1", {14, 27, 61, 298}, kTeal, 1);
    new Shape(tabs[0], "Shape1", {24, 240, 40, 4}, white, 0);
    new Shape(tabs[0], "Shape2", {24, 252, 40, 4}, white, 0);
    new Shape(tabs[0], "Shape3", {24, 43, 40, 40}, white, 1);

    new Shape(tabs[1], "Shape8", {14, 27, 61, 298}, kTeal, 1);
    new Shape(tabs[1], "Shape12", {20, 32, 201, 59}, top, 1);
    new Shape(tabs[1], "Shape10", {24, 250, 40, 4}, white, 0);
    new Shape(tabs[1], "Shape11", {24, 262, 40, 4}, white, 0);
    new Shape(tabs[1], "Shape13", {83, 51, 40, 4}, white, 0);
    new Shape(tabs[1], "Shape14", {83, 63, 40, 4}, white, 0);
    new Shape(tabs[1], "Shape9", {24, 43, 40, 40}, white, 1);

    new Shape(tabs[2], "Shape15", {164, 27, 61, 298}, kTeal, 1);
    new Shape(tabs[2], "Shape17", {19, 32, 202, 59}, top, 1);
    new Shape(tabs[2], "Shape21", {174, 270, 40, 4}, white, 0);
    new Shape(tabs[2], "Shape22", {174, 282, 40, 4}, white, 0);
    new Shape(tabs[2], "Shape19", {93, 51, 40, 4}, white, 0);
    new Shape(tabs[2], "Shape20", {93, 63, 40, 4}, white, 0);
    new Shape(tabs[2], "Shape18", {174, 40, 40, 40}, white, 1);
    new Shape(tabs[2], "Shape16", {174, 43, 40, 40}, white, 1);

    new Shape(tabs[3], "Shape5", {14, 27, 61, 298}, kTeal, 1);
    new Shape(tabs[3], "Shape6", {24, 240, 40, 4}, white, 0);
    new Shape(tabs[3], "Shape7", {24, 252, 40, 4}, white, 0);
    new Shape(tabs[3], "Shape4", {24, 43, 40, 40}, white, 1);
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
        bool shown;
    };
    const Swatch swatches[] = {
        {"Shp_SolRenk", "Label20", "Sol sütun rengi", 131, kTeal, true},
        {"Shp_SolYazi", "Label21", "Sütun yazı rengi", 167, white, true},
        {"Shp_UstRenk", "Label22", "Üst alan rengi", 203, top, false},
        {"Shp_UstYazi", "Label23", "Üst alan yazı rengi", 239, white, false},
    };
    for (const Swatch& s : swatches) {
        auto* swatch = new Shape(box, s.shape, {23, s.y, 40, 28}, s.colour, 3, kSilver);
        swatch->setCursor(Qt::PointingHandCursor);
        auto* label = new QLabel(QString::fromUtf8(s.caption), box);
        label->setObjectName(QLatin1String(s.label));
        label->setGeometry(71, s.y, 130, 28);
        swatch->setVisible(s.shown);
        label->setVisible(s.shown);
        if (QLatin1String(s.label) == QLatin1String("Label20"))
            m_sideLabel = label;
    }
    connect(shape("Shp_SolRenk"), &Shape::mouseDown, this, &DesignPage::Shp_SolRenkMouseDown);
    connect(shape("Shp_SolYazi"), &Shape::mouseDown, this, &DesignPage::Shp_SolYaziMouseDown);
    connect(shape("Shp_UstRenk"), &Shape::mouseDown, this, &DesignPage::Shp_UstRenkMouseDown);
    connect(shape("Shp_UstYazi"), &Shape::mouseDown, this, &DesignPage::Shp_UstYaziMouseDown);
    connect(m_graphStyle, &QComboBox::currentTextChanged, this, &DesignPage::optionsChanged);
    connect(m_imageFormat, &QComboBox::currentTextChanged, this, &DesignPage::optionsChanged);
}

void DesignPage::showCvPicture(int templateIndex, const QImage& picture, const QString& caption)
{
    QWidget* tab = m_previews->widget(templateIndex);
    // the real CV carries its own colours: the schematic's rectangles go
    for (Shape* s : tab->findChildren<Shape*>())
        s->hide();
    m_images[size_t(templateIndex)]->setPixmap(QPixmap::fromImage(picture));
    m_captions[size_t(templateIndex)]->setText(caption);
}

void DesignPage::showSchematic()
{
    for (int i = 0; i < 4; ++i) {
        for (Shape* s : m_previews->widget(i)->findChildren<Shape*>())
            s->show();
        m_images[size_t(i)]->setPixmap(templatePreview(i));
        m_captions[size_t(i)]->clear();
    }
    m_notes->clear();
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
    for (QToolButton* b : m_prepare)
        b->setIcon(icon);
}

void DesignPage::setTabIcon(const QIcon& icon)
{
    for (int i = 0; i < m_previews->count(); ++i)
        m_previews->setTabIcon(i, icon);
}

void DesignPage::PageControl2Change(int index)
{
    for (int i = 0; i < 4; ++i)
        m_prepare[size_t(i)]->setVisible(i == index);
    const bool topArea = index == 1 || index == 2;
    for (const char* name : {"Shp_UstRenk", "Shp_UstYazi", "Label22", "Label23"}) {
        if (auto* w = m_page->findChild<QWidget*>(QLatin1String(name)))
            w->setVisible(topArea);
    }
    m_sideLabel->setText(index == 2 ? QStringLiteral("Sağ sütun rengi") : QStringLiteral("Sol sütun rengi"));
    emit optionsChanged();
}

void DesignPage::pickInto(Shape* swatch, std::initializer_list<const char*> previews)
{
    const std::optional<QColor> chosen = Messages::pickColor(m_page->window(), m_lastColor);
    if (!chosen)
        return;
    m_lastColor = *chosen;
    swatch->setBrushColor(*chosen);
    for (const char* name : previews) {
        if (Shape* s = shape(name))
            s->setBrushColor(*chosen);
    }
    emit optionsChanged();
}

void DesignPage::Shp_SolRenkMouseDown()
{
    pickInto(shape("Shp_SolRenk"), {"Shp1", "Shape5", "Shape8", "Shape15"});
}

void DesignPage::Shp_SolYaziMouseDown()
{
    pickInto(shape("Shp_SolYazi"),
             {"Shape1", "Shape2", "Shape6", "Shape7", "Shape10", "Shape11", "Shape21", "Shape22"});
}

void DesignPage::Shp_UstRenkMouseDown()
{
    pickInto(shape("Shp_UstRenk"), {"Shape12", "Shape17"});
}

void DesignPage::Shp_UstYaziMouseDown()
{
    pickInto(shape("Shp_UstYazi"), {"Shape13", "Shape14", "Shape19", "Shape20"});
}

DesignOptions DesignPage::options() const
{
    DesignOptions o;
    o.templateIndex = m_previews->currentIndex();
    o.sideColor = shape("Shp_SolRenk")->brushColor();
    o.sideTextColor = shape("Shp_SolYazi")->brushColor();
    o.topColor = shape("Shp_UstRenk")->brushColor();
    o.topTextColor = shape("Shp_UstYazi")->brushColor();
    o.graphStyle = itemIndex(m_graphStyle);
    o.imageFormat = itemIndex(m_imageFormat);
    o.outputFormat = m_docx->isChecked() ? 1 : 0;
    return o;
}

} // namespace sorelta::editors
