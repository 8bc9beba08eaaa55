#pragma once

#include "editors/databinding.h"

class QTextEdit;

namespace sorelta::editors {

// QTextEdit on a description column: the stored value is loaded as RTF (any
// other text as plain text) and every change of the text or its formatting
// writes the whole document back as RTF at once. The first change starts
// editing, on an empty dataset a new row.
//
// A value with more than kMaxEditChars characters of text (more than a CV
// prints, and more than the editor lays out quickly) is shown cut, ending
// in "…", read-only: nothing is written back, so the stored text stays
// whole.
class RichTextBinding : public FieldBinding {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxEditChars = 20000;

    RichTextBinding(data::DataSource* source, const QString& column, QTextEdit* edit);
    // The value shown is cut and cannot be edited.
    bool isCut() const { return m_cut; }

signals:
    // The editor shows another value now (another row, a reload).
    void loaded();

protected:
    void display(const QVariant& value) override;

private:
    QTextEdit* m_edit;
    bool m_cut = false;
    // the value the editor shows, as last loaded or written
    QString m_shown;
};

} // namespace sorelta::editors
