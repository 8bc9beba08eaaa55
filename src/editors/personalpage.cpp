/*
 * Builds the personal-data page: bound edit boxes and two editable lists for the Kisisel section,
 * a hidden panel of extra fields each with a switch check box, and a photo frame with add and
 * remove buttons and a context menu. The constructor hands the extra panel, its switches, two list
 * captions and the photo controls to m_rules for the rules that switch them. The photo path
 * arrives through the data module's photoChanged signal into showPhoto, which decodes the file and
 * keeps one file watcher on it, so the picture clears when that file is removed. addPhoto and
 * removePhoto change the stored photo directly and update the same shown path, picture and
 * watcher.
 */
#include "editors/personalpage.h"

#include "check/cvcheck.h"
#include "editors/spellcheck.h"

#include "data/paths.h"
#include "data/persons.h"
#include "editors/capitalize.h"
#include "editors/databinding.h"
#include "editors/messages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace sorelta::editors {

namespace {

// A label that belongs to one control: it is shown, hidden, enabled and
// disabled together with it, like a labelled edit's caption.
class LabelFollower : public QObject {
public:
    // Parented to the control, so it is deleted together with it and needs no other owner.
    LabelFollower(QWidget* control, QLabel* label)
        : QObject(control)
        , m_label(label)
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            // isHidden reads the control's own hidden flag, not whether an ancestor is shown, so a
            // field inside the hidden extra panel keeps its label marked visible.
            m_label->setVisible(!w->isHidden());
            break;
        case QEvent::EnabledChange:
            m_label->setEnabled(w->isEnabled());
            break;
        default:
            break;
        }
        // Returning false lets the control handle every event as usual; the filter only watches.
        return false;
    }

private:
    QLabel* m_label;
};

// A label that names `control`, shown, hidden, enabled and disabled with it.
QLabel* labelFor(QWidget* control, const QString& text)
{
    // Parented like the control, so the label lives in the same container as the widget it names.
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    new LabelFollower(control, label);
    return label;
}

QVBoxLayout* above(QLabel* label, QLayoutItem* below)
{
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    box->addWidget(label);
    box->addItem(below);
    return box;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretchAfter)
{
    auto* box = new QHBoxLayout;
    box->setSpacing(6);
    for (QWidget* w : widgets)
        box->addWidget(w);
    if (stretchAfter)
        box->addStretch(1);
    return box;
}

// The captions of the optional fields, in the order of their switches.
const QString kSwitchFields[] = {
    QStringLiteral("Doğum Tarihi"), QStringLiteral("Doğum Yeri"),      QStringLiteral("Medeni Durum"),
    QStringLiteral("Sürücü Ehliyeti"), QStringLiteral("Cinsiyet"),    QStringLiteral("Askerlik Durumu"),
    QStringLiteral("LinkedIn"),      QStringLiteral("İnternet Sitesi"),
};

// Side in pixels of the square photo frame.
constexpr int kPhotoSide = 160;

} // namespace

PersonalPage::PersonalPage(QWidget* page, data::DataModule* dm)
    : QObject(page)
    , m_page(page)
    , m_dm(dm)
{
    Fields& f = m_fields;
    // the fields and the photo; on a wide page they keep a width one
    // reads across at a glance
    m_sheet = new QWidget(page);
    m_sheet->setMaximumWidth(1100);
    QWidget* sheet = m_sheet;

    f.cvName = makeEdit(sheet, "SIRA", 160);
    f.name = makeEdit(sheet, "ad");
    f.phone = makeEdit(sheet, "telefon", 240);
    f.email = makeEdit(sheet, "eposta");
    f.district = makeEdit(sheet, "il_ilce", 240);
    f.postalCode = makeEdit(sheet, "posta_kodu", 90);
    f.address = makeEdit(sheet, "adres");

    auto* more = new QCheckBox(QStringLiteral("EK BİLGİLER..."), sheet);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    auto* names = new QHBoxLayout;
    names->setSpacing(8);
    // Cv Adı and İsim share row 0 in a 1 to 4 width ratio, spanning the three columns right of the
    // captions.
    names->addLayout(above(labelFor(f.cvName, QStringLiteral("Cv Adı")), new QWidgetItem(f.cvName)), 1);
    names->addLayout(above(labelFor(f.name, QStringLiteral("İsim ")), new QWidgetItem(f.name)), 4);
    form->addLayout(names, 0, 1, 1, 3);
    form->addWidget(labelFor(f.phone, QStringLiteral("Telefon ")), 1, 0);
    form->addWidget(f.phone, 1, 1);
    form->addWidget(labelFor(f.email, QStringLiteral("E-Posta ")), 1, 2);
    form->addWidget(f.email, 1, 3);
    form->addWidget(labelFor(f.district, QStringLiteral("İl/İlçe ")), 2, 0);
    form->addWidget(f.district, 2, 1);
    form->addWidget(labelFor(f.postalCode, QStringLiteral("Posta Kodu ")), 2, 2);
    form->addWidget(f.postalCode, 2, 3);
    form->addWidget(labelFor(f.address, QStringLiteral("Adres ")), 3, 0);
    form->addWidget(f.address, 3, 1, 1, 3);
    form->addWidget(more, 4, 1, 1, 3);
    // Only the edit columns 1 and 3 stretch, so the caption columns keep their natural width; row
    // 5 is empty and takes the spare height.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setRowStretch(5, 1);

    // Both builders must run here, after m_sheet exists and before the rules, the capitalising and
    // the tab order below, because they create the extra fields, switches and photo buttons those
    // read.
    QWidget* panel = buildExtraPanel();
    QLayout* photo = buildPhoto();

    // save strip: the button at the right end
    m_save = new QPushButton(QStringLiteral("Kaydet"), page);
    m_save->setMinimumWidth(72);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addLayout(form, 1);
    top->addLayout(photo);
    auto* fields = new QVBoxLayout(sheet);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(12);
    fields->addLayout(top);
    fields->addWidget(panel);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(sheet);
    layout->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_save);
    layout->addLayout(bottom);

    m_rules.extraPanel = panel;
    m_rules.extraBox = more;
    // The eight switchFields stand in the same order as kSwitchFields and m_switches, so one index
    // names a field, its caption and its switch.
    m_rules.switchFields = {f.birthDate, f.birthPlace, f.maritalStatus, f.licence,
                            f.gender,    f.military,   f.linkedIn,      f.webSite};
    // Only the licence and gender captions, at positions 3 and 4, go to the rules; the other
    // captions come from labelFor and follow their control themselves.
    m_rules.switchLabels = {nullptr, nullptr, nullptr, f.licenceLabel, f.genderLabel, nullptr, nullptr, nullptr};
    m_rules.gender = f.gender;
    m_rules.military = f.military;

    // typed text is capitalised in these; addresses, dates and codes keep
    // every key as typed
    for (QWidget* w : std::initializer_list<QWidget*>{f.cvName, f.name, f.phone, f.district, f.address,
                                                       f.birthPlace, f.maritalStatus, f.military, f.gender,
                                                       f.licence})
        CapitalizeFilter::install(w);

    // keyboard order of the page
    QList<QWidget*> order = {f.name,     f.phone,      f.district,      f.postalCode, f.address,
                             f.birthDate, f.birthPlace, f.military,     f.maritalStatus, f.linkedIn,
                             f.webSite,  f.gender,     f.licence};
    for (QCheckBox* s : m_switches)
        order << s;
    order << m_rules.photoAdd << m_rules.photoRemove << f.email << f.cvName << m_save << more;
    // Chains each widget to the next, so the list order becomes the Tab order: name first, then
    // the remaining fields, the eight switches, the photo buttons, e-mail, Cv Adı, Kaydet and the
    // EK BİLGİLER box last.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &PersonalPage::photoFileChanged);
    connect(dm, &data::DataModule::photoChanged, this, &PersonalPage::showPhoto);
    // Shows the photo stored in the resim column when the page is built.
    showPhoto(dm->xPersonel()->asString(QStringLiteral("resim")));
}

QWidget* PersonalPage::buildExtraPanel()
{
    Fields& f = m_fields;
    auto* panel = new QFrame(m_sheet);
    panel->setFrameShape(QFrame::NoFrame);
    // Starts hidden; m_rules gets it as extraPanel together with the EK BİLGİLER box.
    panel->hide();

    f.birthDate = makeEdit(panel, "d_tarihi", 160);
    f.birthPlace = makeEdit(panel, "d_yeri", 260);
    f.maritalStatus = makeEdit(panel, "m_durum", 160);
    // The empty first item lets the licence be left unset.
    f.licence = makeCombo(panel, "ehliyet",
                          {QString(), QStringLiteral("A"), QStringLiteral("AM"), QStringLiteral("B"),
                           QStringLiteral("BE"), QStringLiteral("C"), QStringLiteral("CE"), QStringLiteral("D"),
                           QStringLiteral("DE"), QStringLiteral("D1"), QStringLiteral("D1E")});
    f.licence->setMaximumWidth(120);
    f.gender = makeCombo(panel, "cinsiyet", genderItems());
    f.gender->setMaximumWidth(140);
    f.military = makeEdit(panel, "askerlik", 220);
    f.linkedIn = makeEdit(panel, "linkedIn");
    f.webSite = makeEdit(panel, "site");

    for (int i = 0; i < 8; ++i)
        m_switches[size_t(i)] = makeSwitch(panel, kSwitchFields[i]);

    // the two lists' captions are switched with them by the idle rules
    f.licenceLabel = new QLabel(kSwitchFields[3], panel);
    f.licenceLabel->setBuddy(f.licence);
    f.genderLabel = new QLabel(kSwitchFields[4], panel);
    f.genderLabel->setBuddy(f.gender);
    for (QComboBox* list : {f.licence, f.gender}) {
        const QString name = list == f.licence ? kSwitchFields[3] : kSwitchFields[4];
        list->setAccessibleName(name);
        // Set after makeCombo made the list editable, because lineEdit exists only on an editable
        // combo box; the list and its text box then carry the same accessible name.
        list->lineEdit()->setAccessibleName(name);
    }

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const std::array<QWidget*, 6> fields = {f.birthDate, f.birthPlace, f.maritalStatus,
                                            f.licence,   f.gender,     f.military};
    for (int i = 0; i < 6; ++i) {
        // Two fields per grid row: i gives row i/2 and caption column 0 or 2, e.g. i = 3 (licence)
        // goes to row 1, caption column 2 and field column 3.
        const int r = i / 2;
        const int c = (i % 2) * 2;
        QWidget* label = i == 3 ? static_cast<QWidget*>(f.licenceLabel)
                         : i == 4 ? static_cast<QWidget*>(f.genderLabel)
                                  : labelFor(fields[size_t(i)], kSwitchFields[i]);
        grid->addWidget(label, r, c);
        // Each field shares its cell with its switch, with a stretch after them so the capped
        // fields stay at the left.
        grid->addLayout(row({fields[size_t(i)], m_switches[size_t(i)]}, true), r, c + 1);
    }
    // LinkedIn and the web site take rows 3 and 4, each caption above its edit and spanning two
    // columns, with no stretch so the edits widen.
    grid->addWidget(labelFor(f.linkedIn, kSwitchFields[6]), 3, 0, 1, 2);
    grid->addLayout(row({f.linkedIn, m_switches[6]}, false), 4, 0, 1, 2);
    grid->addWidget(labelFor(f.webSite, kSwitchFields[7]), 3, 2, 1, 2);
    grid->addLayout(row({f.webSite, m_switches[7]}, false), 4, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return panel;
}

QLayout* PersonalPage::buildPhoto()
{
    auto* frame = new QFrame(m_sheet);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    frame->setFixedSize(kPhotoSide, kPhotoSide);
    // The picture widget fills the frame inside a 2-pixel margin that keeps the sunken border
    // visible.
    m_image = new PhotoBox(frame);
    m_image->setAccessibleName(QStringLiteral("Fotoğraf"));
    m_image->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* inFrame = new QVBoxLayout(frame);
    inFrame->setContentsMargins(2, 2, 2, 2);
    inFrame->addWidget(m_image);

    m_popup = new QMenu(m_page);
    QAction* popAdd = m_popup->addAction(QStringLiteral("Resim ekle"));
    QAction* popRemove = m_popup->addAction(QStringLiteral("Resim sil"));
    connect(popAdd, &QAction::triggered, this, &PersonalPage::addPhoto);
    connect(popRemove, &QAction::triggered, this, &PersonalPage::removePhoto);
    connect(m_image, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popup->popup(m_image->mapToGlobal(pos)); });

    // icon-only: the tooltip and the accessible name say what they do; the
    // main window gives them their pictures
    auto button = [this](const QString& what) {
        auto* b = new QToolButton(m_sheet);
        b->setToolTip(what);
        b->setAccessibleName(what);
        b->setAutoRaise(true);
        b->setMinimumSize(32, 26);
        return b;
    };
    QToolButton* add = button(QStringLiteral("Resim ekle"));
    QToolButton* remove = button(QStringLiteral("Resim sil"));
    // The buttons and the menu actions reach the same two slots.
    connect(add, &QToolButton::clicked, this, &PersonalPage::addPhoto);
    connect(remove, &QToolButton::clicked, this, &PersonalPage::removePhoto);

    m_photoAdd = add;
    m_photoRemove = remove;
    m_rules.photoAdd = add;
    m_rules.photoRemove = remove;
    m_rules.popAdd = popAdd;
    m_rules.popRemove = popRemove;

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(frame);
    column->addLayout(buttons);
    column->addStretch(1);
    return column;
}

QLineEdit* PersonalPage::makeEdit(QWidget* parent, const char* column, int maxWidth)
{
    auto* edit = new QLineEdit(parent);
    // A maxWidth of 0 or below sets no cap.
    if (maxWidth > 0)
        edit->setMaximumWidth(maxWidth);
    // Binds the edit to its column of the Kisisel source by name.
    new LineEditBinding(m_dm->source(data::Section::Kisisel), QLatin1String(column), edit);
    // Spell checking is attached only to the columns cvcheck marks for it.
    if (check::isSpellChecked(data::Section::Kisisel, QLatin1String(column)))
        SpellCheck::attach(edit);
    return edit;
}

QComboBox* PersonalPage::makeCombo(QWidget* parent, const char* column, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    // Editable, so a value outside the items can be typed as well as picked.
    combo->setEditable(true);
    combo->addItems(items);
    new ComboBinding(m_dm->source(data::Section::Kisisel), QLatin1String(column), combo);
    return combo;
}

QStringList PersonalPage::genderItems()
{
    return {QString(), QStringLiteral("Erkek"), QStringLiteral("Kadın")};
}

std::array<bool, 8> PersonalPage::switchStates() const
{
    std::array<bool, 8> on{};
    for (size_t i = 0; i < on.size(); ++i)
        on[i] = m_switches[i]->isChecked();
    return on;
}

void PersonalPage::setSwitchStates(const std::array<bool, 8>& on)
{
    for (size_t i = 0; i < on.size(); ++i) {
        // Blocks each switch's signals while it is set, so restoring saved states emits no toggled
        // signals.
        const QSignalBlocker quiet(m_switches[i]);
        m_switches[i]->setChecked(on[i]);
    }
}

QCheckBox* PersonalPage::makeSwitch(QWidget* parent, const QString& field)
{
    auto* box = new QCheckBox(parent);
    const QString what = QStringLiteral("%1 CV'de yer alsın").arg(field);
    box->setToolTip(what);
    box->setAccessibleName(what);
    return box;
}

void PersonalPage::showPhoto(const QString& storedPath)
{
    // the same file again (a keystroke in another field): nothing to decode
    if (storedPath == m_shownPath && !storedPath.isEmpty() && m_image->hasPicture())
        return;
    // Set before loading, so a failed load still counts this path as shown; a later call with it
    // loads again because hasPicture is then false.
    m_shownPath = storedPath;
    const QImage image = data::loadPhoto(storedPath, photoSize());
    if (image.isNull())
        m_image->clear();
    else
        m_image->setImage(image);
    // Only a file that decoded is watched; an empty path leaves the watcher empty.
    watch(image.isNull() ? QString() : storedPath);
}

void PersonalPage::watch(const QString& storedPath)
{
    // Everything watched so far is dropped first, so at most one photo file is watched at a time.
    const QStringList old = m_watcher->files();
    if (!old.isEmpty())
        m_watcher->removePaths(old);
    if (!storedPath.isEmpty())
        m_watcher->addPath(data::localPath(storedPath));
}

void PersonalPage::photoFileChanged(const QString& file)
{
    // The watcher also reports edits; a file that still exists is left alone, and only a missing
    // one clears the picture.
    if (QFileInfo::exists(file))
        return;
    m_image->clear();
    // m_shownPath is kept, but with no picture showing, the next showPhoto for it loads the file
    // again.
    watch(QString());
}

void PersonalPage::addPhoto()
{
    // A photo needs a person name first; this notice is shown without an icon.
    if (m_fields.name->text().isEmpty()) {
        Messages::inform(m_page->window(), QStringLiteral("Dikkat"),
                         QStringLiteral("Kişi adı girilmeden resim yüklenemez!"), QMessageBox::NoIcon);
        return;
    }
    const QString file = Messages::openPicture(m_page->window());
    if (file.isEmpty())
        return;
    try {
        const data::AddedPhoto added = data::addPhoto(*m_dm, file, photoSize());
        // Recording the stored path makes a later showPhoto for the same path return without
        // decoding again.
        m_shownPath = added.storedPath;
        m_image->setImage(added.image);
        watch(added.storedPath);
    } catch (const std::exception& e) {
        // A failure in addPhoto is shown as an error box and leaves the picture and the watcher as
        // they were.
        Messages::error(m_page->window(), e);
    }
}

void PersonalPage::removePhoto()
{
    try {
        data::removePhoto(*m_dm);
    } catch (const std::exception& e) {
        Messages::error(m_page->window(), e);
    }
    // Runs even when removePhoto throws, so the page always ends with no picture and nothing
    // watched.
    m_shownPath.clear();
    m_image->clear();
    watch(QString());
}

} // namespace sorelta::editors
