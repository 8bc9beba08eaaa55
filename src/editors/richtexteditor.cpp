/*
 * Reads and sets character styles, bullets and alignment on text cursors, and builds the
 * description editor that uses them: a framed row of checkable tool buttons above a
 * DescriptionEdit bound to a column through RichTextBinding. Clicks and the Ctrl+B/I/U shortcuts
 * pass the buttons' new checked state to applyStyle, setBullets or setAlignment. Every caret,
 * selection or format change and every value the binding loads runs showCursorFormat, which sets
 * the buttons from the text again. While the editor is read-only, every formatting action returns
 * without touching the text.
 */
#include "editors/richtexteditor.h"

#include "editors/richtextbinding.h"
#include "rtf/richtext.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QShortcut>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>

namespace sorelta::editors {

namespace {

CharStyles stylesOf(const QTextCharFormat& f)
{
    CharStyles s;
    // Any weight above Medium counts as bold, so DemiBold does too; Normal or an unset weight does
    // not.
    s.bold = f.fontWeight() > QFont::Medium;
    s.italic = f.fontItalic();
    // Any underline style counts, not just the plain font underline.
    s.underline = f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline;
    s.strikeOut = f.fontStrikeOut();
    return s;
}

bool isBulletStyle(QTextListFormat::Style s)
{
    // Only the unnumbered styles count, so a numbered list leaves the bullet button unchecked.
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare;
}

// A stand-in picture until the main window gives the button its image.
QIcon glyphIcon(const QString& glyph, bool bold, bool italic, bool underline)
{
    // Drawn on a transparent 16×16 pixmap, the size addButton sets as the icon size, in a 13-pixel
    // font.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

// The picture of an alignment button: four lines set that way.
QIcon alignIcon(Qt::Alignment a)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1.5));
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        // Justified lines are all 12 wide; otherwise long and short alternate. Centred, a width of
        // 8 starts at x = 4; right-aligned, a width of 6 starts at x = 8, so every line ends at
        // 14.
        const int w = (a & Qt::AlignJustify) ? 12 : widths[i];
        int x = 2;
        if (a & Qt::AlignHCenter)
            x = 2 + (12 - w) / 2;
        else if (a & Qt::AlignRight)
            x = 14 - w;
        const qreal y = 3.5 + i * 3;
        p.drawLine(QPointF(x, y), QPointF(x + w, y));
    }
    return QIcon(pm);
}

// The description editor: formatted text pasted from other programs keeps
// its bold, italic, underline, bullets and colours but takes the editor's
// font, so it looks as it will print.
class DescriptionEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        // A source without HTML, or an editor taking only plain text, goes through the normal
        // paste.
        if (!source || !source->hasHtml() || !acceptRichText()) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        // The HTML is parsed into a separate document with the editor's default font, its fonts
        // are brought to that font by rtf::useBodyFont, and only then is the result inserted at
        // the caret as one fragment.
        QTextDocument pasted;
        pasted.setDefaultFont(document()->defaultFont());
        QTextCursor(&pasted).insertFragment(QTextDocumentFragment::fromHtml(source->html(), &pasted));
        rtf::useBodyFont(pasted, document()->defaultFont());
        textCursor().insertFragment(QTextDocumentFragment(&pasted));
        ensureCursorVisible();
    }
};

} // namespace

CharStyles selectionStyles(const QTextCursor& cursor)
{
    if (!cursor.hasSelection())
        return stylesOf(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument* doc = cursor.document();
    // A style starts on and stays on only while every fragment overlapping the selection has it:
    // selecting bold "ab" and plain "cd" gives bold off.
    CharStyles all{true, true, true, true};
    bool seen = false;
    // Blocks are walked from the one holding the start up to the last that begins before the end.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Fragments wholly before or after the selection are skipped; one spanning positions
            // 10 to 15 is skipped for a selection starting at 15.
            if (frag.position() + frag.length() <= start || frag.position() >= end)
                continue;
            const CharStyles s = stylesOf(frag.charFormat());
            all.bold = all.bold && s.bold;
            all.italic = all.italic && s.italic;
            all.underline = all.underline && s.underline;
            all.strikeOut = all.strikeOut && s.strikeOut;
            seen = true;
        }
    }
    if (!seen) {
        // only paragraph ends are selected: the format they carry
        QTextCursor at(cursor.document());
        at.setPosition(end);
        return stylesOf(at.charFormat());
    }
    return all;
}

void setSelectionStyles(const QTextCursor& cursor, const CharStyles& styles)
{
    QTextCharFormat f;
    // All four styles are set explicitly, so merging makes them the same over the whole selection
    // while leaving font, size and colour as they are.
    f.setFontWeight(styles.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(styles.italic);
    f.setFontUnderline(styles.underline);
    f.setFontStrikeOut(styles.strikeOut);
    // The cursor is copied because merging needs a non-const cursor; the copy edits the same
    // document.
    QTextCursor c(cursor);
    c.mergeCharFormat(f);
}

bool isBulleted(const QTextCursor& cursor)
{
    const QTextBlock b = cursor.document()->findBlock(cursor.selectionStart());
    const QTextList* list = b.textList();
    return list && isBulletStyle(list->format().style());
}

void setBullets(const QTextCursor& cursor, bool on)
{
    QTextDocument* doc = cursor.document();
    const int start = cursor.selectionStart();
    // a selection that ends where a paragraph begins does not touch it
    const int last = cursor.hasSelection() ? cursor.selectionEnd() - 1 : start;
    QTextCursor edit(doc);
    edit.beginEditBlock();
    if (on) {
        QTextCursor range(doc);
        range.setPosition(start);
        range.setPosition(last, QTextCursor::KeepAnchor);
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(1);
        range.createList(lf); // every block of the range joins the new list
    } else {
        const QTextBlock lastBlock = doc->findBlock(last);
        // Every paragraph from the start's to the last one's leaves its list; paragraphs in no
        // list are passed over.
        for (QTextBlock b = doc->findBlock(start); b.isValid(); b = b.next()) {
            if (QTextList* list = b.textList()) {
                // leave the paragraph where it stood before it was listed
                const int indent = b.blockFormat().indent();
                list->remove(b);
                QTextCursor bc(b);
                QTextBlockFormat bf = bc.blockFormat();
                bf.setIndent(indent);
                bc.setBlockFormat(bf);
            }
            if (b == lastBlock)
                break;
        }
    }
    edit.endEditBlock();
}

const std::array<Qt::Alignment, 4>& RichTextEditor::alignments()
{
    // The order matches the alignment buttons in m_align and the index showCursorFormat picks.
    static const std::array<Qt::Alignment, 4> kAlignments = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                              Qt::AlignJustify};
    return kAlignments;
}

RichTextEditor::RichTextEditor(QWidget* parent, data::DataSource* source, const QString& column,
                               const QString& name)
    : QObject(parent)
{
    m_toolbar = new QFrame(parent);
    m_toolbar->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_toolbar->setLineWidth(1);
    m_toolbar->setForegroundRole(QPalette::Mid);
    m_toolbar->setAccessibleName(QStringLiteral("%1 biçimi").arg(name));
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);

    m_bold = addButton(row, QStringLiteral("Kalın"), glyphIcon(QStringLiteral("K"), true, false, false));
    m_bold->setProperty("imageIndex", 12); // the main window's picture
    m_bold->setToolTip(QStringLiteral("Kalın (Ctrl+B)"));
    m_italic = addButton(row, QStringLiteral("İtalik"), glyphIcon(QStringLiteral("T"), false, true, false));
    m_italic->setProperty("imageIndex", 11);
    m_italic->setToolTip(QStringLiteral("İtalik (Ctrl+I)"));
    m_underline = addButton(row, QStringLiteral("Altı çizili"), glyphIcon(QStringLiteral("A"), false, false, true));
    m_underline->setProperty("imageIndex", 10);
    m_underline->setToolTip(QStringLiteral("Altı çizili (Ctrl+U)"));
    row->addSpacing(8);
    m_bullets = addButton(row, QStringLiteral("Madde işaretleri"), glyphIcon(QStringLiteral("•≡"), true, false, false));
    m_bullets->setProperty("imageIndex", 13);
    row->addSpacing(8);
    const QString alignNames[] = {QStringLiteral("Sola yasla"), QStringLiteral("Ortala"), QStringLiteral("Sağa yasla"),
                                  QStringLiteral("İki yana yasla")};
    auto* alignGroup = new QButtonGroup(m_toolbar);
    alignGroup->setExclusive(true);
    for (size_t i = 0; i < m_align.size(); ++i) {
        m_align[i] = addButton(row, alignNames[i], alignIcon(alignments()[i]));
        alignGroup->addButton(m_align[i]);
        const Qt::Alignment a = alignments()[i];
        connect(m_align[i], &QToolButton::clicked, this, [this, a] { alignmentChosen(a); });
    }
    row->addStretch(1);

    m_edit = new DescriptionEdit(parent);
    m_edit->setAccessibleName(name);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setTabChangesFocus(true);
    m_edit->setMinimumHeight(80);
    m_edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // the font the CV templates print descriptions in, so what is typed
    // looks like what prints and is stored in that font
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    m_edit->setFont(font);
    // Setting the document's default font as well as the widget's makes new text and pasted text
    // take Arial 10.
    m_edit->document()->setDefaultFont(font);

    // The binding's constructor connects to the editor's text changes and refreshes it with the
    // column's value.
    m_binding = new RichTextBinding(source, column, m_edit);

    connect(m_bold, &QToolButton::clicked, this, &RichTextEditor::boldClicked);
    connect(m_italic, &QToolButton::clicked, this, &RichTextEditor::italicClicked);
    connect(m_underline, &QToolButton::clicked, this, &RichTextEditor::underlineClicked);
    connect(m_bullets, &QToolButton::clicked, this, &RichTextEditor::bulletsClicked);
    // the keys click the buttons, so the buttons show the new state
    const std::pair<QKeySequence::StandardKey, QToolButton*> keys[] = {
        {QKeySequence::Bold, m_bold}, {QKeySequence::Italic, m_italic}, {QKeySequence::Underline, m_underline}};
    for (const auto& [key, button] : keys) {
        // WidgetShortcut fires only while the editor itself has focus; the null member leaves only
        // the lambda below to react.
        auto* shortcut = new QShortcut(key, m_edit, nullptr, nullptr, Qt::WidgetShortcut);
        QToolButton* b = button;
        // click() toggles the check and emits clicked with the new state, so a shortcut acts just
        // like the button; on a read-only editor it does nothing.
        connect(shortcut, &QShortcut::activated, this, [this, b] {
            if (!m_edit->isReadOnly())
                b->click();
        });
    }

    // These cover caret moves, selection changes and format changes at the caret, such as after a
    // style is merged.
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::showCursorFormat);
    connect(m_edit, &QTextEdit::selectionChanged, this, &RichTextEditor::showCursorFormat);
    connect(m_edit, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::showCursorFormat);
    connect(m_binding, &RichTextBinding::loaded, this, &RichTextEditor::showCursorFormat);
    // Run once here so the buttons match the text the binding already shows.
    showCursorFormat();
}

QToolButton* RichTextEditor::addButton(QLayout* row, const QString& name, const QIcon& icon)
{
    auto* b = new QToolButton(m_toolbar);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // the selection stays in the editor
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setMinimumSize(29, 28);
    b->setToolTip(name);
    b->setAccessibleName(name);
    row->addWidget(b);
    return b;
}

void RichTextEditor::applyStyle(bool CharStyles::*style, bool on)
{
    if (m_edit->isReadOnly())
        return;
    const QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection()) {
        // what is typed next gets it; the text is not touched
        CharStyles s = stylesOf(m_edit->currentCharFormat());
        s.*style = on;
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        m_edit->mergeCurrentCharFormat(f);
        return;
    }
    // With a selection the common styles are read, the clicked one set, and all four written back
    // over the selection through setSelectionStyles.
    CharStyles s = selectionStyles(cursor);
    s.*style = on;
    setSelectionStyles(cursor, s);
}

void RichTextEditor::boldClicked(bool on)
{
    applyStyle(&CharStyles::bold, on);
}

void RichTextEditor::italicClicked(bool on)
{
    applyStyle(&CharStyles::italic, on);
}

void RichTextEditor::underlineClicked(bool on)
{
    applyStyle(&CharStyles::underline, on);
}

void RichTextEditor::bulletsClicked(bool on)
{
    if (m_edit->isReadOnly())
        return;
    // without a selection, the caret's paragraph
    setBullets(m_edit->textCursor(), on);
}

void RichTextEditor::alignmentChosen(Qt::Alignment alignment)
{
    if (m_edit->isReadOnly())
        return;
    m_edit->setAlignment(alignment);
    // setAlignment moves no caret and changes no character format, so the buttons are refreshed
    // here.
    showCursorFormat();
}

void RichTextEditor::showCursorFormat()
{
    const QTextCursor cursor = m_edit->textCursor();
    // Same rule as the style actions: a selection shows the styles common to all of it, a caret
    // shows the format typing would get.
    const CharStyles s = cursor.hasSelection() ? selectionStyles(cursor) : stylesOf(m_edit->currentCharFormat());
    m_bold->setChecked(s.bold);
    m_italic->setChecked(s.italic);
    m_underline->setChecked(s.underline);
    m_bullets->setChecked(isBulleted(cursor));
    const Qt::Alignment at = m_edit->alignment() & Qt::AlignHorizontal_Mask;
    size_t shown = 0; // left unless another is set
    // Index 0 is never tested: any other matching bit wins, the last one when several match, and
    // AlignJustify picks index 3.
    for (size_t i = 1; i < m_align.size(); ++i) {
        if (at & alignments()[i])
            shown = i;
    }
    m_align[shown]->setChecked(true);
}

} // namespace sorelta::editors
