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
class QLayout;
class QPushButton;
class QToolButton;
class QFileSystemWatcher;

namespace sorelta::editors {

// The personal details page: fills the page widget it is given with the
// person's bound edits, the panel of optional fields with their switches,
// the photo with its buttons and the save button, laid out to grow with
// the page. Enabled and visible states are left to the main window's idle
// refresh.
class PersonalPage : public QObject {
    Q_OBJECT
public:
    PersonalPage(QWidget* page, data::DataModule* dm);

    QWidget* page() const { return m_page; }
    PhotoBox* photoBox() const { return m_image; }

    // The bound controls of the page.
    struct Fields {
        QLineEdit* cvName = nullptr; // SIRA
        QLineEdit* name = nullptr;
        QLineEdit* phone = nullptr;
        QLineEdit* email = nullptr;
        QLineEdit* district = nullptr; // il_ilce
        QLineEdit* postalCode = nullptr;
        QLineEdit* address = nullptr;
        QLineEdit* birthDate = nullptr;
        QLineEdit* birthPlace = nullptr;
        QLineEdit* maritalStatus = nullptr;
        QComboBox* licence = nullptr;
        QLabel* licenceLabel = nullptr;
        QComboBox* gender = nullptr;
        QLabel* genderLabel = nullptr;
        QLineEdit* military = nullptr;
        QLineEdit* linkedIn = nullptr;
        QLineEdit* webSite = nullptr;
    };
    const Fields& fields() const { return m_fields; }
    QPushButton* saveButton() const { return m_save; }
    // The photo's icon-only "Resim ekle" and "Resim sil" buttons.
    QToolButton* photoAddButton() const { return m_photoAdd; }
    QToolButton* photoRemoveButton() const { return m_photoRemove; }
    QMenu* popupMenu() const { return m_popup; }
    // The items of the gender list: none, "Erkek", "Kadın".
    enum GenderItem { NoGender, Man, Woman };
    static QStringList genderItems();

    // The size the photo is decoded at for showing.
    static QSize photoSize() { return {160, 160}; }

    // The eight switches: which optional personal fields the CV shows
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
        QWidget* extraPanel = nullptr;       // the optional fields
        QAbstractButton* extraBox = nullptr; // "EK BİLGİLER..."
        // by switch: the field it governs, and its caption when that is a
        // control of its own (null otherwise)
        std::array<QWidget*, 8> switchFields{};
        std::array<QWidget*, 8> switchLabels{};
        QComboBox* gender = nullptr;
        QWidget* military = nullptr;
    };
    const RuleControls& ruleControls() const { return m_rules; }

public slots:
    // "Resim ekle": asks for a picture and makes it the person's photo.
    void addPhoto();
    // "Resim sil": the person has no photo any more.
    void removePhoto();
    // Loads the current person's photo into Image1, or clears it when the
    // file is missing or not a picture; never shows a message.
    void showPhoto(const QString& storedPath);

private:
    QLineEdit* makeEdit(QWidget* parent, const char* column, int maxWidth = 0);
    QComboBox* makeCombo(QWidget* parent, const char* column, const QStringList& items);
    QCheckBox* makeSwitch(QWidget* parent, const QString& field);
    QLayout* buildPhoto();
    QWidget* buildExtraPanel();

    QWidget* m_page;
    QWidget* m_sheet = nullptr;
    data::DataModule* m_dm;
    std::array<QCheckBox*, 8> m_switches{};
    RuleControls m_rules;
    Fields m_fields;
    QPushButton* m_save = nullptr;
    QToolButton* m_photoAdd = nullptr;
    QToolButton* m_photoRemove = nullptr;
    PhotoBox* m_image = nullptr;
    QMenu* m_popup = nullptr;
    QString m_shownPath;
    // the shown photo's file: the picture goes when the file goes
    QFileSystemWatcher* m_watcher = nullptr;
    void watch(const QString& storedPath);
    void photoFileChanged(const QString& file);
};

} // namespace sorelta::editors
