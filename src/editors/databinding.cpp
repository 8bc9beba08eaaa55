/*
 * Connects editor controls to dataset columns in both directions. Each binding listens to its data
 * source's dataChanged and redraws its control through the subclass's display(). Control signals
 * call write(), which puts the dataset into editing and stores the value. m_updating and m_writing
 * keep the two directions from feeding each other, and failed writes go to one process-wide
 * handler.
 */
#include "editors/databinding.h"

#include "editors/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtDebug>

namespace sorelta::editors {

namespace {

std::function<void(const QString&)>& errorHandler()
{
    // A function-local static, so setErrorHandler works before any binding exists; it stays empty
    // until set.
    static std::function<void(const QString&)> h;
    return h;
}

} // namespace

int columnWidth(const data::Dataset* dataset, const QString& column)
{
    // Returns 0 both for an unknown column and for kinds other than Text; for example, a Text
    // column of width 50 gives 50 and a LongText column gives 0.
    const int f = dataset->fieldIndex(column);
    if (f < 0)
        return 0;
    const data::ColumnDef& def = dataset->table().columns[f];
    return def.kind == data::ColumnKind::Text ? def.width : 0;
}

void FieldBinding::setErrorHandler(std::function<void(const QString&)> handler)
{
    errorHandler() = std::move(handler);
}

FieldBinding::FieldBinding(data::DataSource* source, const QString& column, QWidget* control)
    : QObject(control)
    , m_source(source)
    , m_column(column)
    , m_field(source->dataset()->fieldIndex(column))
    , m_control(control)
{
    // The column must exist in the dataset when the binding is built.
    Q_ASSERT(m_field >= 0);
    connect(source, &data::DataSource::dataChanged, this, &FieldBinding::onDataChanged);
}

void FieldBinding::onDataChanged(int column)
{
    if (m_writing)
        return; // our own write: the control already shows it
    // -1 is treated as a change to every column.
    if (column == -1 || column == m_field)
        refresh();
}

void FieldBinding::refresh()
{
    // QPointer becomes null when the control is destroyed, so a late refresh does nothing.
    if (!m_control)
        return;
    m_updating = true;
    display(dataset()->value(m_column));
    m_updating = false;
}

bool FieldBinding::write(const QVariant& value)
{
    data::Dataset* ds = dataset();
    m_writing = true;
    bool ok = true;
    try {
        if (!ds->isOpen())
            throw data::DatabaseError(QStringLiteral("%1: veri kümesi kapalı").arg(ds->objectName()));
        if (!ds->isEditing())
            ds->edit();
        ds->setValue(m_column, value);
    } catch (const std::exception& e) {
        ok = false;
        m_writing = false;
        // The control goes back to the row's stored value, because the new one was not taken.
        refresh();
        if (errorHandler())
            errorHandler()(Messages::errorText(e));
        else
            qWarning("%s", e.what());
    }
    m_writing = false;
    return ok;
}

// --- line edit -------------------------------------------------------------

LineEditBinding::LineEditBinding(data::DataSource* source, const QString& column, QLineEdit* edit)
    : FieldBinding(source, column, edit)
    , m_edit(edit)
{
    // A width of 0 keeps the line edit's own default limit.
    if (const int w = columnWidth(dataset(), column))
        edit->setMaxLength(w);
    // textEdited fires only for user edits, not for setText, so display() does not write back.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { write(text); });
    refresh();
}

void LineEditBinding::display(const QVariant& value)
{
    const QString text = value.toString();
    // Compared first, so an unchanged value does not move the caret.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

// --- combo box ---------------------------------------------------------------

ComboBinding::ComboBinding(data::DataSource* source, const QString& column, QComboBox* combo)
    : FieldBinding(source, column, combo)
    , m_combo(combo)
{
    combo->setEditable(true);
    // Typed text goes into the column but is never added to the item list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // what is shown is what is stored: no inline completion from the items
    combo->setCompleter(nullptr);
    const int w = columnWidth(dataset(), column);
    if (QLineEdit* le = combo->lineEdit()) {
        if (w)
            le->setMaxLength(w);
        connect(le, &QLineEdit::textEdited, this, [this](const QString& text) { write(text); });
    }
    connect(combo, &QComboBox::activated, this, [this](int index) {
        // The guard skips the write while display() is changing the index.
        if (!updating())
            write(m_combo->itemText(index));
    });
    refresh();
}

void ComboBinding::display(const QVariant& value)
{
    const QString text = value.toString();
    const int index = m_combo->findText(text, Qt::MatchExactly);
    // findText fails for free text; the edit text set below still shows that text.
    if (index >= 0 && m_combo->currentIndex() != index)
        m_combo->setCurrentIndex(index);
    if (m_combo->currentText() != text)
        m_combo->setEditText(text);
}

// --- check box ---------------------------------------------------------------

CheckBinding::CheckBinding(data::DataSource* source, const QString& column, QCheckBox* box)
    : FieldBinding(source, column, box)
    , m_box(box)
{
    // clicked is not emitted by setChecked, so display() does not write back.
    connect(box, &QCheckBox::clicked, this, [this](bool checked) { write(checked); });
    refresh();
}

void CheckBinding::display(const QVariant& value)
{
    const bool checked = value.toBool();
    if (m_box->isChecked() != checked)
        m_box->setChecked(checked);
}

} // namespace sorelta::editors
