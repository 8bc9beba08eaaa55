#include "editors/richtexteditor.h"

#include "editors/richtextbinding.h"
#include "rtf/richtext.h"

#include <QFrame>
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

constexpr int kButtonWidth = 29;
constexpr int kButtonHeight = 28;
constexpr int kSeparator = 8;
constexpr int kToolbarHeight = kButtonHeight + 4;

CharStyles stylesOf(const QTextCharFormat& f)
{
    CharStyles s;
    s.bold = f.fontWeight() > QFont::Medium;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline() || f.underlineStyle() != QTextCharFormat::NoUnderline;
    s.strikeOut = f.fontStrikeOut();
    return s;
}

bool isBulletStyle(QTextListFormat::Style s)
{
    return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare;
}

// A stand-in picture until the main window gives the button its image.
QIcon glyphIcon(const QString& glyph, bool bold, bool italic, bool underline)
{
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

// The description editor: formatted text pasted from other programs keeps
// its bold, italic, underline, bullets and colours but takes the editor's
// font, so it looks as it will print.
class DescriptionEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || !source->hasHtml() || !acceptRichText()) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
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
    CharStyles all{true, true, true, true};
    bool seen = false;
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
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
    f.setFontWeight(styles.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(styles.italic);
    f.setFontUnderline(styles.underline);
    f.setFontStrikeOut(styles.strikeOut);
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

RichTextEditor::RichTextEditor(QWidget* parent, data::DataSource* source, const QString& column,
                               const RichTextSpec& desc)
    : QObject(parent)
{
    m_toolbar = new QFrame(parent);
    m_toolbar->setObjectName(QLatin1String(desc.toolbar));
    m_toolbar->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_toolbar->setLineWidth(1);
    m_toolbar->setForegroundRole(QPalette::Mid);
    m_toolbar->setGeometry(desc.toolbarRect.x(), desc.toolbarRect.y(), desc.toolbarRect.width(), kToolbarHeight);

    int x = 2;
    m_bold = addButton(desc.bold, 12, QStringLiteral("K"), x);
    m_bold->setIcon(glyphIcon(QStringLiteral("K"), true, false, false));
    m_italic = addButton(desc.italic, 11, QStringLiteral("T"), x);
    m_italic->setIcon(glyphIcon(QStringLiteral("T"), false, true, false));
    m_underline = addButton(desc.underline, 10, QStringLiteral("A"), x);
    m_underline->setIcon(glyphIcon(QStringLiteral("A"), false, false, true));
    if (!desc.separatorAfterBullets)
        x += kSeparator;
    m_bullets = addButton(desc.bullets, 13, QStringLiteral("•"), x);
    m_bullets->setIcon(glyphIcon(QStringLiteral("•≡"), true, false, false));

    m_edit = new DescriptionEdit(parent);
    m_edit->setObjectName(QLatin1String(desc.editor));
    m_edit->setGeometry(desc.editorRect);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setTabChangesFocus(true);
    // the font the CV templates print descriptions in, so what is typed
    // looks like what prints and is stored in that font
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    m_edit->setFont(font);
    m_edit->document()->setDefaultFont(font);

    m_binding = new RichTextBinding(source, column, m_edit);

    connect(m_edit, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::selectionChanged);
    connect(m_edit, &QTextEdit::selectionChanged, this, &RichTextEditor::selectionChanged);
    connect(m_binding, &RichTextBinding::loaded, this, &RichTextEditor::selectionChanged);
}

QToolButton* RichTextEditor::addButton(const char* name, int imageIndex, const QString& glyph, int& x)
{
    auto* b = new QToolButton(m_toolbar);
    b->setObjectName(QLatin1String(name));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // the selection stays in the editor
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setText(glyph);
    b->setIconSize(QSize(16, 16));
    // the main window gives the picture of this index of its image list
    b->setProperty("imageIndex", imageIndex);
    b->setGeometry(x, 2, kButtonWidth, kButtonHeight);
    x += kButtonWidth;
    return b;
}

void RichTextEditor::applyStyle(bool CharStyles::*style, bool on)
{
    const QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        return; // the button keeps its new state; the text is not touched
    CharStyles s = selectionStyles(cursor);
    s.*style = on;
    setSelectionStyles(cursor, s);
}

void RichTextEditor::boldClick()
{
    applyStyle(&CharStyles::bold, m_bold->isChecked());
}

void RichTextEditor::italicClick()
{
    applyStyle(&CharStyles::italic, m_italic->isChecked());
}

void RichTextEditor::underlineClick()
{
    applyStyle(&CharStyles::underline, m_underline->isChecked());
}

void RichTextEditor::bulletsClick()
{
    const QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        return;
    setBullets(cursor, m_bullets->isChecked());
}

void RichTextEditor::selectionChange()
{
    const QTextCursor cursor = m_edit->textCursor();
    const CharStyles s = selectionStyles(cursor);
    m_bold->setChecked(s.bold);
    m_italic->setChecked(s.italic);
    m_underline->setChecked(s.underline);
    m_bullets->setChecked(isBulleted(cursor));
}

} // namespace sorelta::editors
