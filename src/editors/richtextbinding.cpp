#include "editors/richtextbinding.h"

#include "rtf/richtext.h"

#include <QTextDocument>
#include <QTextEdit>

namespace sorelta::editors {

RichTextBinding::RichTextBinding(data::DataSource* source, const QString& column, QTextEdit* edit)
    : FieldBinding(source, column, edit)
    , m_edit(edit)
{
    connect(edit, &QTextEdit::textChanged, this, [this] {
        if (updating() || m_cut)
            return;
        // a bullet or an alignment chosen in an empty text is no change of
        // the row yet (it would start an empty one): the first letter
        // typed writes it along
        if (!dataset()->isEditing() && m_edit->document()->isEmpty())
            return;
        // the spelling underline lays paragraphs out again and reports it
        // as a change; the text itself is what counts
        QString value = rtf::richTextValue(*m_edit->document());
        if (value == m_shown)
            return;
        m_shown = value;
        write(std::move(value));
    });
    refresh();
}

void RichTextBinding::display(const QVariant& value)
{
    QTextDocument* doc = m_edit->document();
    // loading is not an edit the user could undo into another row's text
    doc->setUndoRedoEnabled(false);
    m_cut = rtf::loadRichText(*doc, value.toString(), kMaxEditChars);
    m_edit->setReadOnly(m_cut);
    m_edit->setToolTip(m_cut ? QStringLiteral("Bu metin burada düzenlenemeyecek kadar uzun; yalnızca başı "
                                              "gösteriliyor ve kayıtlı metin olduğu gibi korunuyor.")
                             : QString());
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    m_shown = rtf::richTextValue(*doc);
    m_edit->moveCursor(QTextCursor::Start);
    emit loaded();
}

} // namespace sorelta::editors
