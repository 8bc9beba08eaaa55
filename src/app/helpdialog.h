#pragma once

#include <QDialog>

class QTextEdit;

namespace sorelta::app {

// FrmYardim, "Yardım": shows the help document cv.rtf from the program's
// folder, reloaded at every show. The user may type into it; nothing is
// saved.
class HelpDialog : public QDialog {
    Q_OBJECT
public:
    HelpDialog(const QString& helpFile, QWidget* parent);

    QTextEdit* editor() const { return m_edit; }

public slots:
    void loadHelpText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_file;
    QTextEdit* m_edit = nullptr;
};

} // namespace sorelta::app
