/*
 * Builds the design page: options on the left (graph style, image format, four colour swatches, CV
 * language, output format, one HAZIRLA button per template, a preview button, unusable templates)
 * and a tab per template on the right, with notes below. Shape is a colour swatch that reports a
 * click or Space, Return or Enter through mouseDown. SheetPicture draws a picture on an A4 sheet
 * fitted to its size and reports resizes. DesignPage reads the state back through options(). It
 * emits optionsChanged when a colour, combo, language or the selected template changes, and
 * choicesChanged for those and for the output format. Switching templates shows only that
 * template's HAZIRLA button and the swatches it takes.
 */
#include "editors/designpage.h"

#include "editors/messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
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

// kTeal is the first colour of the side swatch; kSilver is the border of every swatch.
const QColor kTeal(0, 128, 128);
const QColor kSilver(192, 192, 192);

} // namespace

// --- Shape -------------------------------------------------------------------

Shape::Shape(QWidget* parent, const QColor& fill, int penWidth, const QColor& pen)
    : QWidget(parent)
    , m_fill(fill)
    , m_pen(pen)
    , m_penWidth(penWidth)
{
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::setBrushColor(const QColor& c)
{
    // Setting the same colour repaints nothing; setColors relies on this comparison to decide
    // whether anything changed.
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
        // A pen is centred on the path, so insetting by half its width keeps the whole border
        // inside the widget. Width 3 insets by 1.5.
        const qreal half = m_penWidth / 2.0;
        p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}

void Shape::mousePressEvent(QMouseEvent* event)
{
    // Any mouse button counts.
    emit mouseDown();
    event->accept();
}

void Shape::keyPressEvent(QKeyEvent* event)
{
    // Lets a focused swatch be chosen from the keyboard; the swatches get StrongFocus on the
    // design page.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit mouseDown();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- SheetPicture ------------------------------------------------------------

SheetPicture::SheetPicture(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SheetPicture::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

QRect SheetPicture::sheetRect() const
{
    // A4: the size the picture is drawn for depends on this alone, so a
    // picture never changes the place it was drawn for
    const QSizeF paper(210, 297);
    // Only the widget's size decides the sheet, which is top-aligned and centred across. For a
    // 400x600 widget, the scale is min(400/210, 600/297), about 1.905, giving 400x566 at x = 0.
    const QSize fit = paper.scaled(QSizeF(size()), Qt::KeepAspectRatio).toSize();
    return QRect(QPoint((width() - fit.width()) / 2, 0), fit);
}

void SheetPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect sheet = sheetRect();
    p.fillRect(sheet, Qt::white);
    if (!m_picture.isNull()) {
        // The picture is drawn unscaled when its size in device-independent pixels equals the
        // sheet. For example, an 800x1132 picture at ratio 2 on a 400x566 sheet is drawn unscaled.
        // Any other size is smoothly scaled into the sheet.
        const QSizeF logical = QSizeF(m_picture.size()) / m_picture.devicePixelRatio();
        if (logical.toSize() == sheet.size()) {
            p.drawImage(sheet.topLeft(), m_picture);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(sheet), m_picture);
        }
    }
    p.setPen(QColor(160, 160, 160));
    // The -1 keeps the one-pixel frame inside the sheet.
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
}

void SheetPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Emitted after the base class has handled the resize; the design page forwards it as
    // previewResized.
    emit resized();
}

// --- DesignPage --------------------------------------------------------------

QColor DesignPage::menuHighlight()
{
    // Also the first colour of the top swatch.
    return QColor(51, 153, 255);
}

int DesignPage::itemIndex(const QComboBox* combo)
{
    // The combos are editable, so a typed text that matches no item gives -1. options() maps -1 to
    // GraphStyle::Other for the graph style and to Svg for the image format.
    return combo->findText(combo->currentText(), Qt::MatchExactly);
}

namespace {

// The widest a template's name is written on its tab, in pixels.
constexpr int kMaxCaptionWidth = 110;

// The style of the preview tabs: the application's, with less room beside
// a tab's icon and caption.
class NarrowTabStyle : public QProxyStyle {
public:
    // 12 pixels beside each tab's icon and caption; every other metric is the application style's.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

DesignPage::DesignPage(QWidget* page, const QVector<TemplateChoice>& templates, const QStringList& problems)
    : QObject(page)
    , m_page(page)
{

    // options on the left: styles and colours, output format, HAZIRLA
    auto* box = new QGroupBox(QStringLiteral("Cv Ayar"), page);
    // Editable combos; options() only recognises texts that exactly match an item.
    auto* graphLabel = new QLabel(QStringLiteral("&Grafik görünümü"), box);
    m_graphStyle = new QComboBox(box);
    m_graphStyle->setEditable(true);
    m_graphStyle->addItems({QStringLiteral("Dairesel"), QStringLiteral("Çizgi"), QStringLiteral("Metin")});
    m_graphStyle->setAccessibleName(QStringLiteral("Grafik görünümü"));
    // The line edit gets the same accessible name, since it is what takes the focus.
    m_graphStyle->lineEdit()->setAccessibleName(m_graphStyle->accessibleName());
    graphLabel->setBuddy(m_graphStyle);
    m_imageFormat = new QComboBox(box);
    m_imageFormat->setEditable(true);
    m_imageFormat->addItems({QStringLiteral("PNG"), QStringLiteral("SVG")});
    m_imageFormat->setAccessibleName(QStringLiteral("Seviye resimlerinin biçimi"));
    m_imageFormat->setToolTip(QStringLiteral("Seviye resimlerinin biçimi"));
    m_imageFormat->lineEdit()->setAccessibleName(m_imageFormat->accessibleName());

    // the language of the words the CV itself writes (months, labels,
    // titles); what the user typed is printed as typed
    auto* languageLabel = new QLabel(QStringLiteral("CV &dili"), box);
    m_language = new QComboBox(box);
    m_language->setAccessibleName(QStringLiteral("CV dili"));
    m_language->setToolTip(QStringLiteral("Ayların, etiketlerin ve bölüm başlıklarının dili; "
                                          "yazdığınız metinler çevrilmez"));
    languageLabel->setBuddy(m_language);

    auto* grid = new QGridLayout(box);
    grid->addWidget(graphLabel, 0, 0, 1, 2);
    auto* styles = new QHBoxLayout;
    styles->addWidget(m_graphStyle, 3);
    styles->addWidget(m_imageFormat, 2);
    grid->addLayout(styles, 1, 0, 1, 2);
    // Rows 2 and 7 are empty 12-pixel gaps that separate the swatches from the rows above and
    // below.
    grid->setRowMinimumHeight(2, 12);

    struct Swatch {
        const char* caption;
        QColor colour;
    };
    const QColor white = Qt::white;
    // The order is fixed: 0 side, 1 side text, 2 top, 3 top text. setColors, options,
    // templateChanged and the mouseDown connections below all index the swatches this way.
    const Swatch swatches[] = {
        {"Sol sütun rengi", kTeal},
        {"Sütun yazı rengi", white},
        {"Üst alan rengi", menuHighlight()},
        {"Üst alan yazı rengi", white},
    };
    // Swatches go in column 0 and their labels in column 1, rows 3 to 6.
    for (int i = 0; i < 4; ++i) {
        const Swatch& s = swatches[i];
        auto* swatch = new Shape(box, s.colour, 3, kSilver);
        swatch->setFixedSize(40, 28);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->setFocusPolicy(Qt::StrongFocus);
        swatch->setToolTip(QStringLiteral("Rengi değiştirmek için tıklayın"));
        auto* label = new QLabel(QString::fromUtf8(s.caption), box);
        label->setBuddy(swatch);
        swatch->setAccessibleName(label->text());
        grid->addWidget(swatch, 3 + i, 0);
        grid->addWidget(label, 3 + i, 1);
        m_swatches[size_t(i)] = swatch;
        m_swatchLabels[size_t(i)] = label;
    }
    grid->setRowMinimumHeight(7, 12);
    grid->addWidget(languageLabel, 8, 0, 1, 2);
    grid->addWidget(m_language, 9, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(10, 1);

    auto* radio = new QGroupBox(QStringLiteral("Çıktı biçimi"), page);
    m_pdf = new QRadioButton(QStringLiteral("PDF"), radio);
    m_docx = new QRadioButton(QStringLiteral("WORD (docx)"), radio);
    auto* radioLayout = new QVBoxLayout(radio);
    radioLayout->addWidget(m_pdf);
    radioLayout->addWidget(m_docx);
    auto* group = new QButtonGroup(radio);
    group->addButton(m_pdf, 0);
    group->addButton(m_docx, 1);
    // PDF is the default. The two buttons are in an exclusive group, so checking either one
    // toggles m_docx, and only m_docx's toggled signal is connected.
    m_pdf->setChecked(true);

    auto* previewButton = new QToolButton(page);
    previewButton->setText(QStringLiteral("Önizleme"));
    previewButton->setToolTip(QStringLiteral("Cv'nin bütün sayfalarını okunur boyda göster"));
    previewButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(previewButton, &QToolButton::clicked, this, &DesignPage::previewRequested);
    m_previewButton = previewButton;

    // template files that cannot be used: each says what is wrong, in a line
    m_problems = new QLabel(page);
    m_problems->setWordWrap(true);
    m_problems->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_problems->setTextFormat(Qt::PlainText);
    m_problems->setStyleSheet(QStringLiteral("color: #b00000;"));
    // The heading is singular or plural, and each problem follows on its own line. The tooltip
    // repeats the text, and the label is hidden when there are no problems.
    if (!problems.isEmpty()) {
        QString text = problems.size() == 1 ? QStringLiteral("Kullanılamayan şablon dosyası:")
                                            : QStringLiteral("Kullanılamayan şablon dosyaları:");
        for (const QString& p : problems)
            text += QLatin1Char('\n') + p;
        m_problems->setText(text);
        m_problems->setToolTip(text);
    }
    m_problems->setVisible(!problems.isEmpty());

    // a preview tab and a "HAZIRLA" button per template
    m_previews = new QTabWidget(page);
    m_previews->setAccessibleName(QStringLiteral("Şablonlar"));
    // narrower tabs than the style's, so five fit side by side; more scroll
    auto* narrow = new NarrowTabStyle;
    narrow->setParent(m_previews);
    m_previews->tabBar()->setStyle(narrow);
    auto* prepareStack = new QVBoxLayout;
    prepareStack->setSpacing(0);
    // Tabs, HAZIRLA buttons and m_tabs entries are added in the templates' order, so a tab index,
    // an m_tabs index and the index emitted by prepareRequested all name the same template.
    for (int i = 0; i < templates.size(); ++i) {
        Tab t;
        t.choice = templates[i];
        t.prepare = new QToolButton(page);
        t.prepare->setText(QStringLiteral("HAZIRLA"));
        t.prepare->setToolTip(QStringLiteral("Cv'yi bu şablonla hazırla ve kaydet"));
        t.prepare->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        t.prepare->setAutoRaise(true);
        t.prepare->setIconSize(QSize(16, 16));
        t.prepare->setMinimumHeight(56);
        t.prepare->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        prepareStack->addWidget(t.prepare);
        connect(t.prepare, &QToolButton::clicked, this, [this, i] { emit prepareRequested(i); });

        // addTab reparents the tab page to the tab widget.
        auto* tab = new QWidget;
        t.image = new SheetPicture(tab);
        t.image->setAccessibleName(QStringLiteral("Şablon önizlemesi"));
        connect(t.image, &SheetPicture::resized, this, &DesignPage::previewResized);
        t.caption = new QLabel(tab);
        t.caption->setAlignment(Qt::AlignCenter);
        auto* tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(6, 6, 6, 2);
        tabLayout->addWidget(t.image, 1);
        tabLayout->addWidget(t.caption);
        // a long name is cut short on its tab; the tooltip holds it whole
        const QString caption =
            m_previews->fontMetrics().elidedText(t.choice.caption, Qt::ElideRight, kMaxCaptionWidth);
        const int at = m_previews->addTab(tab, caption);
        // When the name was cut and the choice has a tooltip, the full name is put in front of the
        // tooltip.
        m_previews->setTabToolTip(at, t.choice.toolTip.isEmpty() || caption == t.choice.caption
                                          ? t.choice.toolTip
                                          : t.choice.caption + QLatin1Char('\n') + t.choice.toolTip);
        m_tabs.append(t);
    }
    m_notes = new QLabel(page);
    m_notes->setWordWrap(true);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notes->setStyleSheet(QStringLiteral("color: #a04000;"));
    connect(m_previews, &QTabWidget::currentChanged, this, &DesignPage::templateChanged);

    auto* left = new QVBoxLayout;
    left->addWidget(box, 1);
    left->addWidget(radio);
    left->addLayout(prepareStack);
    left->addWidget(previewButton);
    left->addWidget(m_problems);
    auto* leftSide = new QWidget(page);
    leftSide->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // The options column stays between 200 and 260 pixels wide; the previews take the rest.
    leftSide->setMinimumWidth(200);
    leftSide->setMaximumWidth(260);

    auto* right = new QVBoxLayout;
    right->addWidget(m_previews, 1);
    right->addWidget(m_notes);

    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(leftSide);
    layout->addLayout(right, 1);

    connect(m_swatches[0], &Shape::mouseDown, this, &DesignPage::pickSideColor);
    connect(m_swatches[1], &Shape::mouseDown, this, &DesignPage::pickSideTextColor);
    connect(m_swatches[2], &Shape::mouseDown, this, &DesignPage::pickTopColor);
    connect(m_swatches[3], &Shape::mouseDown, this, &DesignPage::pickTopTextColor);
    connect(m_graphStyle, &QComboBox::currentTextChanged, this, &DesignPage::optionsChanged);
    connect(m_imageFormat, &QComboBox::currentTextChanged, this, &DesignPage::optionsChanged);
    connect(m_language, &QComboBox::currentIndexChanged, this, &DesignPage::optionsChanged);
    // Every option change also counts as a change of choices. The output format only emits
    // choicesChanged.
    connect(this, &DesignPage::optionsChanged, this, &DesignPage::choicesChanged);
    connect(m_docx, &QRadioButton::toggled, this, &DesignPage::choicesChanged);
    // Aligns the HAZIRLA buttons and swatches with the first tab. With no templates the index is
    // -1, which hides every HAZIRLA button and every swatch.
    templateChanged(m_previews->currentIndex());
}

QString DesignPage::pictureCaption(int templateIndex) const
{
    // Out-of-range indexes give an empty caption.
    return templateIndex >= 0 && templateIndex < m_tabs.size() ? m_tabs[templateIndex].caption->text() : QString();
}

double DesignPage::previewDpi() const
{
    // A current index of -1 reads entry 0. An index that is still out of range gives a
    // default-constructed Tab from value().
    const SheetPicture* shown = m_tabs.value(qMax(0, m_previews->currentIndex())).image;
    // until the page is laid out: one pixel per millimetre
    const int height = shown && shown->isVisible() ? shown->sheetRect().height() : 297;
    // A 566-pixel sheet at ratio 1 gives 25.4 * 566 / 297, about 48.4 dpi. Heights under 100 count
    // as 100, about 8.55 dpi. The device pixel ratio scales the result, so a ratio of 2 doubles
    // it.
    return 25.4 * qMax(100, height) / 297.0 * m_page->devicePixelRatioF();
}

void DesignPage::setTemplateIndex(int index)
{
    // Out-of-range indexes are ignored.
    if (index >= 0 && index < m_previews->count())
        m_previews->setCurrentIndex(index);
}

void DesignPage::setColors(const QColor& side, const QColor& sideText, const QColor& top, const QColor& topText)
{
    const QColor colours[] = {side, sideText, top, topText};
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        // An invalid colour leaves its swatch alone. optionsChanged is emitted once, and only if
        // any swatch changed.
        if (colours[i].isValid() && colours[i] != m_swatches[size_t(i)]->brushColor()) {
            m_swatches[size_t(i)]->setBrushColor(colours[i]);
            changed = true;
        }
    }
    if (changed)
        emit optionsChanged();
}

void DesignPage::setOutputFormat(data::OutputFormat format)
{
    (format == data::OutputFormat::Docx ? m_docx : m_pdf)->setChecked(true);
}

void DesignPage::setLanguages(const QVector<QPair<QString, QString>>& languages)
{
    // The chosen code is read before clearing. Signals are blocked while the list is rebuilt so
    // clearing and refilling emit nothing. setLanguage runs unblocked, so it can signal the final
    // choice.
    const QString chosen = options().language;
    {
        const QSignalBlocker quiet(m_language);
        m_language->clear();
        for (const auto& [code, name] : languages)
            m_language->addItem(name, code);
    }
    setLanguage(chosen);
}

void DesignPage::setLanguage(const QString& code)
{
    const int at = m_language->findData(code);
    // An unknown code picks item 0, or -1 when the list is empty: qMin(0, count - 1) is 0 for
    // three items and -1 for none.
    m_language->setCurrentIndex(at >= 0 ? at : qMin(0, m_language->count() - 1));
}

void DesignPage::showCvPicture(int templateIndex, const QImage& picture, const QString& caption)
{
    // Pictures for unknown templates are dropped.
    if (templateIndex < 0 || templateIndex >= m_tabs.size())
        return;
    m_tabs[templateIndex].image->setPicture(picture);
    m_tabs[templateIndex].caption->setText(caption);
}

void DesignPage::setPreviewNotes(const QStringList& notes)
{
    // The notes are shown as one paragraph, joined by spaces.
    m_notes->setText(notes.join(QLatin1Char(' ')));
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

void DesignPage::setTemplateChoice(int templateIndex, const TemplateChoice& choice)
{
    if (templateIndex < 0 || templateIndex >= m_tabs.size())
        return;
    m_tabs[templateIndex].choice = choice;
    // Only the shown template's swatches and labels depend on its choice, so only then is the page
    // refreshed.
    if (templateIndex == m_previews->currentIndex())
        templateChanged(templateIndex);
}

// Exactly the selected template's "HAZIRLA" button shows, and the swatches
// of the colours that template takes.
void DesignPage::templateChanged(int index)
{
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i].prepare->setVisible(i == index);
    // An out-of-range index uses a default TemplateChoice.
    const TemplateChoice choice = index >= 0 && index < m_tabs.size() ? m_tabs[index].choice : TemplateChoice{};
    using Side = TemplateChoice::Side;
    const bool shown[] = {choice.side != Side::None, choice.sideText, choice.topColour, choice.topText};
    for (int i = 0; i < 4; ++i) {
        m_swatches[size_t(i)]->setVisible(shown[i]);
        m_swatchLabels[size_t(i)]->setVisible(shown[i]);
    }
    // The first swatch's label follows the template's side kind; its accessible name is copied
    // after.
    m_swatchLabels[0]->setText(choice.side == Side::RightColumn ? QStringLiteral("Sağ sütun rengi")
                               : choice.side == Side::Accent    ? QStringLiteral("Vurgu rengi")
                                                                : QStringLiteral("Sol sütun rengi"));
    m_swatches[0]->setAccessibleName(m_swatchLabels[0]->text());
    // Emitted even when nothing visible changed, so every template switch reports the options.
    emit optionsChanged();
}

void DesignPage::pick(Shape* swatch)
{
    // The dialog starts from the last colour picked on any swatch, not from this swatch's own
    // colour. Cancelling changes nothing.
    const std::optional<QColor> chosen = Messages::pickColor(m_page->window(), m_lastColor);
    if (!chosen)
        return;
    m_lastColor = *chosen;
    swatch->setBrushColor(*chosen);
    emit optionsChanged();
}

DesignOptions DesignPage::options() const
{
    DesignOptions o;
    o.templateIndex = m_previews->currentIndex();
    o.sideColor = m_swatches[0]->brushColor();
    o.sideTextColor = m_swatches[1]->brushColor();
    o.topColor = m_swatches[2]->brushColor();
    o.topTextColor = m_swatches[3]->brushColor();
    const int style = itemIndex(m_graphStyle);
    // The cast relies on GraphStyle's values matching the item order Dairesel, Çizgi, Metin at 0
    // to 2.
    o.graphStyle = style >= 0 ? data::GraphStyle(style) : data::GraphStyle::Other;
    o.imageFormat = itemIndex(m_imageFormat) == 0 ? data::ImageFormat::Png : data::ImageFormat::Svg;
    o.outputFormat = m_docx->isChecked() ? data::OutputFormat::Docx : data::OutputFormat::Pdf;
    // With no language selected, o.language keeps its default.
    if (m_language->currentIndex() >= 0)
        o.language = m_language->currentData().toString();
    return o;
}

} // namespace sorelta::editors
