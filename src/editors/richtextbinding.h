#pragma once

#include "editors/databinding.h"

class QTextEdit;

namespace sorelta::editors {

// QTextEdit on a description column: the stored value is loaded as RTF (any
// other text as plain text) and every change of the text or its formatting
// writes the whole document back as RTF at once. The first change starts
// editing, on an empty dataset a new row.
class RichTextBinding : public FieldBinding {
    Q_OBJECT
public:
    RichTextBinding(data::DataSource* source, const QString& column, QTextEdit* edit);

signals:
    // The editor shows another value now (another row, a reload).
    void loaded();

protected:
    void display(const QVariant& value) override;

private:
    QTextEdit* m_edit;
};

} // namespace sorelta::editors
