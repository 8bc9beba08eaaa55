#pragma once

#include "data/datamodule.h"
#include "editors/photobox.h"

#include <QObject>
#include <QPointer>
#include <array>

class QAction;
class QMenu;
class QLabel;
class QLineEdit;
class QCheckBox;
class QComboBox;
class QAbstractButton;
class QFileSystemWatcher;

namespace sorelta::editors {

// The personal details page: fills the page widget it is given (TabSheet1)
// with the person's bound edits, the optional-fields panel P_Ek_Bilgi with
// its switches, the photo panel and the save button. Enabled and visible
// states are left to the main window's idle refresh.
class PersonalPage : public QObject {
    Q_OBJECT
public:
    PersonalPage(QWidget* page, data::DataModule* dm);

    QWidget* page() const { return m_page; }
    PhotoBox* photoBox() const { return m_image; }
    QMenu* popupMenu() const { return m_popup; }
    // The items of the gender list (DBComboBox1): none, "Erkek", "Kadın".
    enum GenderItem { NoGender, Man, Woman };
    static QStringList genderItems();

    // The size the photo is decoded at for showing.
    static QSize photoSize() { return {160, 160}; }

    // CheckBox1..CheckBox8: which optional personal fields the CV shows
    // (birth date, birth place, marital status, driving licence, gender,
    // military service, LinkedIn, web site).
    const std::array<QCheckBox*, 8>& switches() const { return m_switches; }
    std::array<bool, 8> switchStates() const;
    // Sets them without announcing each change.
    void setSwitchStates(const std::array<bool, 8>& on);
    // The military-service switch is hidden for women; hidden, it counts as off.
    QCheckBox* militarySwitch() const { return m_switches[5]; }

    // The controls the main window's idle rules read and set.
    struct RuleControls {
        QWidget* photoAdd = nullptr;
        QWidget* photoRemove = nullptr;
        QAction* popAdd = nullptr;
        QAction* popRemove = nullptr;
        QWidget* extraPanel = nullptr;     // P_Ek_Bilgi
        QAbstractButton* extraBox = nullptr; // Chk_Ek_Bilgi
        // by switch: the field it governs, and its caption when that is a
        // control of its own (null otherwise)
        std::array<QWidget*, 8> switchFields{};
        std::array<QWidget*, 8> switchLabels{};
        QComboBox* gender = nullptr;
        QWidget* military = nullptr;
    };
    const RuleControls& ruleControls() const { return m_rules; }

public slots:
    void Button_R_EkleClick();
    void Button_R_SilClick();
    // Loads the current person's photo into Image1, or clears it when the
    // file is missing or not a picture; never shows a message.
    void showPhoto(const QString& storedPath);

private:
    QLineEdit* addEdit(QWidget* parent, const char* name, const char* column, int x, int y, int w,
                       const QString& label, bool labelAbove);
    QComboBox* addCombo(QWidget* parent, const char* name, const char* column, int x, int y, int w,
                        const QStringList& items);
    QCheckBox* addSwitch(QWidget* parent, const char* name, int x, int y);

    QWidget* m_page;
    data::DataModule* m_dm;
    std::array<QCheckBox*, 8> m_switches{};
    RuleControls m_rules;
    PhotoBox* m_image = nullptr;
    QMenu* m_popup = nullptr;
    QString m_shownPath;
    // the shown photo's file: the picture goes when the file goes
    QFileSystemWatcher* m_watcher = nullptr;
    void watch(const QString& storedPath);
    void photoFileChanged(const QString& file);
};

} // namespace sorelta::editors
