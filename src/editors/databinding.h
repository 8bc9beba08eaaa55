#pragma once

#include "data/datamodule.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace sorelta::editors {

// Ties one control to one column of a data source's dataset: the control
// shows the current row's value; the user's first change starts editing
// (a new row on an empty dataset) and every change is written into the row
// at once, so the row holds it whenever it is stored.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    FieldBinding(data::DataSource* source, const QString& column, QWidget* control);

    data::Dataset* dataset() const { return m_source->dataset(); }
    const QString& column() const { return m_column; }
    QWidget* control() const { return m_control; }

    // Shows the current row's value again.
    void refresh();

    // Where a failed change is reported (the main window shows the error
    // box); by default it is only logged.
    static void setErrorHandler(std::function<void(const QString&)> handler);

protected:
    // Puts the dataset into editing and writes `value`; false when the row
    // cannot take it (the control then shows the row's value again).
    bool write(const QVariant& value);
    virtual void display(const QVariant& value) = 0;
    bool updating() const { return m_updating; }

private:
    void onDataChanged(int column);

    data::DataSource* m_source;
    QString m_column;
    int m_field;
    QPointer<QWidget> m_control;
    bool m_updating = false;
    bool m_writing = false;
};

// QLineEdit; its maximum length is the column's width.
class LineEditBinding : public FieldBinding {
    Q_OBJECT
public:
    LineEditBinding(data::DataSource* source, const QString& column, QLineEdit* edit);

protected:
    void display(const QVariant& value) override;

private:
    QLineEdit* m_edit;
};

// Editable QComboBox: a chosen item or typed text; typed text is limited to
// the column's width.
class ComboBinding : public FieldBinding {
    Q_OBJECT
public:
    ComboBinding(data::DataSource* source, const QString& column, QComboBox* combo);

protected:
    void display(const QVariant& value) override;

private:
    QComboBox* m_combo;
};

// QCheckBox on a boolean column.
class CheckBinding : public FieldBinding {
    Q_OBJECT
public:
    CheckBinding(data::DataSource* source, const QString& column, QCheckBox* box);

protected:
    void display(const QVariant& value) override;

private:
    QCheckBox* m_box;
};

// Maximum number of characters a column takes; 0 when unlimited.
int columnWidth(const data::Dataset* dataset, const QString& column);

} // namespace sorelta::editors
