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
        if (!updating())
            write(rtf::richTextValue(*m_edit->document()));
    });
    refresh();
}

void RichTextBinding::display(const QVariant& value)
{
    QTextDocument* doc = m_edit->document();
    // loading is not an edit the user could undo into another row's text
    doc->setUndoRedoEnabled(false);
    rtf::loadRichText(*doc, value.toString());
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    m_edit->moveCursor(QTextCursor::Start);
    emit loaded();
}

} // namespace sorelta::editors
