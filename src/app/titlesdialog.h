#pragma once

#include <QDialog>
#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace sorelta::app {

class MainWindow;

// FrmButton, "Buton Ayarları": the thirteen section titles in the edits
// LabeledEdit1..13 (the number is also the title's settings key), applied
// to the main window's buttons and pages by "KAYDET". The enabled states
// of "SIFIRLA" and "KAYDET" are rules 14 and 15 of the idle refresh.
// "Başlıkların dili" switches the edits to the titles of a CV in another
// language; those are kept apart from the buttons' captions.
class TitlesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TitlesDialog(MainWindow* form1);

    // Edit number 1..13.
    QLineEdit* titleEdit(int number) const { return m_edits[size_t(number - 1)]; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* saveButton() const { return m_save; }

    // The section's default title for edit `number`.
    static QString defaultText(int number);
    // The same in the language the edits are for, and the title applied
    // for it (a button caption for the program's own language).
    QString defaultTextIn(int number) const;
    QString appliedText(int number) const;

    // "Başlıkların dili": the code of the language the edits are for.
    QComboBox* languageBox() const { return m_language; }
    QString language() const;

    // Opening: the program's own language, the captions of the section
    // buttons in the edits.
    void copyButtonCaptions();

public slots:
    void saveTitles();
    void resetTitles();

private:
    // the edits take the applied titles of the chosen language
    void copyAppliedTitles();

    MainWindow* m_form1;
    QComboBox* m_language = nullptr;
    std::array<QLineEdit*, 13> m_edits{};
    QPushButton* m_reset = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace sorelta::app
