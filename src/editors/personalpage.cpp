#include "editors/personalpage.h"

#include "data/paths.h"
#include "data/persons.h"
#include "editors/capitalize.h"
#include "editors/databinding.h"
#include "editors/messages.h"

#include <QCheckBox>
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

constexpr int kEditHeight = 28;

// A label that belongs to one control: it is shown, hidden, enabled and
// disabled together with it, like a labelled edit's caption.
class LabelFollower : public QObject {
public:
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
            m_label->setVisible(!w->isHidden());
            break;
        case QEvent::EnabledChange:
            m_label->setEnabled(w->isEnabled());
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLabel* m_label;
};

QLabel* attachLabel(QWidget* control, const QString& text, bool above)
{
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    label->adjustSize();
    const QRect g = control->geometry();
    if (above)
        label->move(g.x(), g.y() - label->height() - 2);
    else
        label->move(g.x() - label->width() - 3, g.y() + (g.height() - label->height()) / 2);
    new LabelFollower(control, label);
    return label;
}

} // namespace

PersonalPage::PersonalPage(QWidget* page, data::DataModule* dm)
    : QObject(page)
    , m_page(page)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("PersonalPage"));

    QLineEdit* sira = addEdit(page, "E_Sira", "SIRA", 85, 70, 58, QStringLiteral("Cv Adı"), true);
    QLineEdit* isim = addEdit(page, "E_Isim", "ad", 150, 70, 311, QStringLiteral("İsim "), true);
    QLineEdit* telefon = addEdit(page, "E_Telefon", "telefon", 85, 106, 156, QStringLiteral("Telefon "), false);
    QLineEdit* posta = addEdit(page, "E_Posta", "eposta", 310, 106, 148, QStringLiteral("E-Posta "), false);
    QLineEdit* ilIlce = addEdit(page, "E_IlIlce", "il_ilce", 85, 143, 156, QStringLiteral("İl/İlçe "), false);
    QLineEdit* postaKodu =
        addEdit(page, "E_PostaKodu", "posta_kodu", 390, 143, 71, QStringLiteral("Posta Kodu "), false);
    QLineEdit* adres = addEdit(page, "E_Adres", "adres", 85, 178, 376, QStringLiteral("Adres "), false);

    // optional fields
    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("P_Ek_Bilgi"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setGeometry(-6, 251, 657, 168);
    panel->hide();

    QLineEdit* dogumT = addEdit(panel, "E_DogumT", "d_tarihi", 131, 10, 102, QStringLiteral("Doğum Tarihi"), false);
    QLineEdit* dogumY = addEdit(panel, "E_DogumY", "d_yeri", 509, 10, 102, QStringLiteral("Doğum Yeri"), false);
    QLineEdit* medeni = addEdit(panel, "E_Medeni", "m_durum", 131, 46, 102, QStringLiteral("Medeni Durum"), false);
    auto* ehliyetLabel = new QLabel(QStringLiteral("Sürücü Ehliyeti"), panel);
    ehliyetLabel->setObjectName(QStringLiteral("E_Ehliyet"));
    ehliyetLabel->adjustSize();
    ehliyetLabel->move(406, 46 + (kEditHeight - ehliyetLabel->height()) / 2);
    QComboBox* ehliyet = addCombo(panel, "DBComboBox2", "ehliyet", 510, 46, 101,
                                  {QString(), QStringLiteral("A"), QStringLiteral("AM"), QStringLiteral("B"),
                                   QStringLiteral("BE"), QStringLiteral("C"), QStringLiteral("CE"),
                                   QStringLiteral("D"), QStringLiteral("DE"), QStringLiteral("D1"),
                                   QStringLiteral("D1E")});
    ehliyetLabel->setBuddy(ehliyet);
    auto* cinsiyetLabel = new QLabel(QStringLiteral("Cinsiyet"), panel);
    cinsiyetLabel->setObjectName(QStringLiteral("E_Cinsiyet"));
    cinsiyetLabel->adjustSize();
    cinsiyetLabel->move(75, 86 + (kEditHeight - cinsiyetLabel->height()) / 2 - 3);
    QComboBox* cinsiyet = addCombo(panel, "DBComboBox1", "cinsiyet", 133, 83, 100, genderItems());
    cinsiyetLabel->setBuddy(cinsiyet);
    QLineEdit* askerlik =
        addEdit(panel, "E_Askerlik", "askerlik", 509, 83, 102, QStringLiteral("Askerlik Durumu"), false);
    QLineEdit* linkedIn = addEdit(panel, "E_Linkedln", "linkedIn", 131, 138, 220, QStringLiteral("LinkedIn"), true);
    QLineEdit* site = addEdit(panel, "E_Site", "site", 393, 138, 218, QStringLiteral("İnternet Sitesi"), true);

    m_switches = {
        addSwitch(panel, "CheckBox1", 241, 18), addSwitch(panel, "CheckBox2", 619, 18),
        addSwitch(panel, "CheckBox3", 241, 53), addSwitch(panel, "CheckBox4", 619, 53),
        addSwitch(panel, "CheckBox5", 241, 89), addSwitch(panel, "CheckBox6", 619, 82),
        addSwitch(panel, "CheckBox7", 359, 145), addSwitch(panel, "CheckBox8", 619, 145),
    };

    // photo
    auto* photoPanel = new QFrame(page);
    photoPanel->setObjectName(QStringLiteral("P_Resim"));
    photoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    photoPanel->setLineWidth(2);
    photoPanel->setGeometry(480, 46, 160, 160);
    m_image = new PhotoBox(photoPanel);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(photoPanel->contentsRect());
    m_image->setContextMenuPolicy(Qt::CustomContextMenu);

    m_popup = new QMenu(page);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* popAdd = m_popup->addAction(QStringLiteral("Resim ekle"));
    popAdd->setObjectName(QStringLiteral("Pop_R_ekle"));
    QAction* popRemove = m_popup->addAction(QStringLiteral("Resim sil"));
    popRemove->setObjectName(QStringLiteral("Pop_R_sil"));
    connect(popAdd, &QAction::triggered, this, &PersonalPage::Button_R_EkleClick);
    connect(popRemove, &QAction::triggered, this, &PersonalPage::Button_R_SilClick);
    connect(m_image, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popup->popup(m_image->mapToGlobal(pos)); });

    auto* addButton = new QToolButton(page);
    addButton->setObjectName(QStringLiteral("Button_R_Ekle"));
    addButton->setToolTip(QStringLiteral("Resim ekle"));
    addButton->setGeometry(533, 214, 32, 26);
    addButton->setAutoRaise(true);
    auto* removeButton = new QToolButton(page);
    removeButton->setObjectName(QStringLiteral("Button_R_Sil"));
    removeButton->setToolTip(QStringLiteral("Resim sil"));
    removeButton->setGeometry(571, 214, 32, 26);
    removeButton->setAutoRaise(true);
    connect(addButton, &QToolButton::clicked, this, &PersonalPage::Button_R_EkleClick);
    connect(removeButton, &QToolButton::clicked, this, &PersonalPage::Button_R_SilClick);

    // save strip: five columns in the 2:1:2:2:2 ratio of the other pages'
    // button bars, the button in the last
    auto* save = new QPushButton(QStringLiteral("Kaydet"), page);
    save->setObjectName(QStringLiteral("BtnKisisel_Kaydet"));
    const int column = 326 * 2 / 9;
    save->setGeometry(310 + 326 - column, 440, column, 29);

    auto* more = new QCheckBox(QStringLiteral("EK BİLGİLER..."), page);
    more->setObjectName(QStringLiteral("Chk_Ek_Bilgi"));
    more->adjustSize();
    more->move(85, 222);

    m_rules.photoAdd = addButton;
    m_rules.photoRemove = removeButton;
    m_rules.popAdd = popAdd;
    m_rules.popRemove = popRemove;
    m_rules.extraPanel = panel;
    m_rules.extraBox = more;
    m_rules.switchFields = {dogumT, dogumY, medeni, ehliyet, cinsiyet, askerlik, linkedIn, site};
    m_rules.switchLabels = {nullptr, nullptr, nullptr, ehliyetLabel, cinsiyetLabel, nullptr, nullptr, nullptr};
    m_rules.gender = cinsiyet;
    m_rules.military = askerlik;

    // typed text is capitalised in these; addresses, dates and codes keep
    // every key as typed
    for (QWidget* w : std::initializer_list<QWidget*>{sira, isim, telefon, ilIlce, adres, dogumY, medeni, askerlik,
                                                       cinsiyet, ehliyet})
        CapitalizeFilter::install(w);

    // keyboard order of the page
    QList<QWidget*> order = {isim, telefon, ilIlce, postaKodu, adres, dogumT, dogumY, askerlik, medeni,
                             linkedIn, site, cinsiyet, ehliyet};
    for (QCheckBox* s : m_switches)
        order << s;
    order << addButton << removeButton << posta << sira << save << more;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &PersonalPage::photoFileChanged);
    connect(dm, &data::DataModule::photoChanged, this, &PersonalPage::showPhoto);
    showPhoto(dm->xPersonel()->asString(QStringLiteral("resim")));
}

QLineEdit* PersonalPage::addEdit(QWidget* parent, const char* name, const char* column, int x, int y, int w,
                                 const QString& label, bool labelAbove)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(x, y, w, kEditHeight);
    new LineEditBinding(m_dm->source(data::Section::Kisisel), QLatin1String(column), edit);
    attachLabel(edit, label, labelAbove);
    return edit;
}

QComboBox* PersonalPage::addCombo(QWidget* parent, const char* name, const char* column, int x, int y, int w,
                                  const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    combo->addItems(items);
    combo->setGeometry(x, y, w, kEditHeight);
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
        const QSignalBlocker quiet(m_switches[i]);
        m_switches[i]->setChecked(on[i]);
    }
}

QCheckBox* PersonalPage::addSwitch(QWidget* parent, const char* name, int x, int y)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->adjustSize();
    box->move(x, y);
    return box;
}

void PersonalPage::showPhoto(const QString& storedPath)
{
    // the same file again (a keystroke in another field): nothing to decode
    if (storedPath == m_shownPath && !storedPath.isEmpty() && m_image->hasPicture())
        return;
    m_shownPath = storedPath;
    const QImage image = data::loadPhoto(storedPath, photoSize());
    if (image.isNull())
        m_image->clear();
    else
        m_image->setImage(image);
    watch(image.isNull() ? QString() : storedPath);
}

void PersonalPage::watch(const QString& storedPath)
{
    const QStringList old = m_watcher->files();
    if (!old.isEmpty())
        m_watcher->removePaths(old);
    if (!storedPath.isEmpty())
        m_watcher->addPath(data::localPath(storedPath));
}

void PersonalPage::photoFileChanged(const QString& file)
{
    if (QFileInfo::exists(file))
        return;
    m_image->clear();
    watch(QString());
}

void PersonalPage::Button_R_EkleClick()
{
    auto* isim = m_page->findChild<QLineEdit*>(QStringLiteral("E_Isim"));
    if (!isim || isim->text().isEmpty()) {
        Messages::inform(m_page->window(), QStringLiteral("Dikkat"),
                         QStringLiteral("Kişi adı girilmeden resim yüklenemez!"), QMessageBox::NoIcon);
        return;
    }
    const QString file = Messages::openPicture(m_page->window());
    if (file.isEmpty())
        return;
    try {
        const data::AddedPhoto added = data::addPhoto(*m_dm, file, photoSize());
        m_shownPath = added.storedPath;
        m_image->setImage(added.image);
        watch(added.storedPath);
    } catch (const std::exception& e) {
        Messages::error(m_page->window(), e);
    }
}

void PersonalPage::Button_R_SilClick()
{
    try {
        data::removePhoto(*m_dm);
    } catch (const std::exception& e) {
        Messages::error(m_page->window(), e);
    }
    m_shownPath.clear();
    m_image->clear();
    watch(QString());
}

} // namespace sorelta::editors
