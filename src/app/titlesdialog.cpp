/*
 * Builds the section-title dialog: a language box and thirteen title edits placed from kEdits,
 * with reset, save and close buttons. The edits show the titles applied for the chosen language,
 * which are read from the main window. copyButtonCaptions selects the data language without
 * setting off a second copy. Saving in the data language writes each edit to both the button
 * caption and the page caption of its section. For any other language, saving stores one title
 * array for that language. Reset only refills the edits with defaults, and nothing is applied
 * until a save.
 */
#include "app/titlesdialog.h"

#include "app/guard.h"
#include "app/mainwindow.h"
#include "app/sections.h"
#include "app/uihelpers.h"
#include "editors/capitalize.h"
#include "editors/messages.h"
#include "render/cvlanguage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sorelta::app {

namespace {

// Where one title edit sits in the grid; its rows are counted from kFirstRow.
struct EditPlace {
    const char* label;
    int row, column; // column -1: the whole width
};

// title edits 1 .. 13: five whole rows, then two columns
constexpr EditPlace kEdits[13] = {
    {"Kişisel", 0, -1},     {"Profil", 1, -1},       {"Eğitimler", 2, -1},     {"İş Deneyimi", 3, -1},
    {"Beceriler", 4, -1},   {"Diller", 5, 0},        {"Referanslar", 6, 0},    {"Sertifikalar", 7, 0},
    {"Sosyal Ağlar", 8, 0}, {"Kurslar", 5, 1},       {"Yayınlar", 6, 1},       {"İlgi Alanları", 7, 1},
    {"Özel", 8, 1},
};

} // namespace

TitlesDialog::TitlesDialog(MainWindow* form1)
    : QDialog(form1)
    , m_form1(form1)
{
    setWindowTitle(QStringLiteral("Buton Ayarları"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(designFont());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 24, 20, 20);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto* note = new QLabel(QStringLiteral("NOT:"), this);
    note->setFont(designFont(15, true));
    note->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* noteText = new QLabel(
        QStringLiteral("Buton isimlerini değiştirerek CV sayfasında farklı isimlerde alanlar oluşturulabilir."), this);
    noteText->setWordWrap(true);
    noteText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(note, 0, 0);
    grid->addWidget(noteText, 0, 1, 1, 3);
    // the titles of a CV in another language are renamed apart
    m_language = new QComboBox(this);
    for (const auto& [code, name] : render::cvLanguages())
        m_language->addItem(name, code);
    m_language->setAccessibleName(QStringLiteral("Başlıkların dili"));
    m_language->setToolTip(QStringLiteral("Hangi dildeki CV'nin bölüm başlıkları düzenleniyor"));
    auto* languageLabel = new QLabel(QStringLiteral("&Dil"), this);
    languageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    languageLabel->setBuddy(m_language);
    grid->addWidget(languageLabel, 1, 0);
    grid->addWidget(m_language, 1, 1);

    grid->setRowMinimumHeight(2, 10);
    constexpr int kFirstRow = 3;
    // Edit i + 1 takes kEdits[i]. A full-width entry puts its edit across grid columns 1 to 3. An
    // entry in column c puts its label in column 2c and its edit in column 2c + 1.
    for (int i = 0; i < 13; ++i) {
        const EditPlace& p = kEdits[i];
        auto* edit = new QLineEdit(this);
        edit->setText(defaultText(i + 1));
        edit->setMinimumWidth(p.column < 0 ? 332 : 122);
        editors::CapitalizeFilter::install(edit);
        auto* label = new QLabel(QString::fromUtf8(p.label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        // Example: Kurslar {5, 1} lands on grid row 8, with its label in column 2 and its edit in
        // column 3. Kişisel {0, -1} lands on row 3, with its edit spanning columns 1 to 3.
        const int row = kFirstRow + p.row;
        if (p.column < 0) {
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1, 1, 3);
        } else {
            grid->addWidget(label, row, p.column * 2);
            grid->addWidget(edit, row, p.column * 2 + 1);
        }
        m_edits[size_t(i)] = edit;
    }

    m_reset = new QPushButton(QStringLiteral("SIFIRLA"), this);
    m_save = new QPushButton(QStringLiteral("KAYDET"), this);
    m_close = new QPushButton(QStringLiteral("KAPAT"), this);
    // With autoDefault off, none of the three becomes the dialog's default button, so Enter in an
    // edit does not save, reset or close.
    for (QPushButton* b : {m_reset, m_save, m_close}) {
        b->setAutoDefault(false);
        b->setMinimumSize(94, 31);
    }
    m_save->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->setColumnMinimumWidth(4, 12);
    grid->addWidget(m_reset, kFirstRow, 5);
    // KAYDET spans the seven rows between SIFIRLA (the first title row) and KAPAT (row kFirstRow +
    // 8), and its expanding policy makes it fill that height.
    grid->addWidget(m_save, kFirstRow + 1, 5, 7, 1);
    grid->addWidget(m_close, kFirstRow + 8, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Tab runs from the language box through the edits in number order, then to KAPAT, KAYDET and
    // SIFIRLA. Creation order would put SIFIRLA first among the buttons.
    setTabOrder(m_language, m_edits[0]);
    QWidget* previous = m_edits[0];
    for (QWidget* next : std::initializer_list<QWidget*>{m_edits[1], m_edits[2], m_edits[3], m_edits[4],
                                                         m_edits[5], m_edits[6], m_edits[7], m_edits[8],
                                                         m_edits[9], m_edits[10], m_edits[11], m_edits[12],
                                                         m_close, m_save, m_reset}) {
        setTabOrder(previous, next);
        previous = next;
    }

    connect(m_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { saveTitles(); }); });
    connect(m_reset, &QPushButton::clicked, this, [this] { guarded(this, [this] { resetTitles(); }); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Switching the language replaces the edits with that language's applied titles, so unsaved
    // changes in the edits are dropped.
    connect(m_language, &QComboBox::currentIndexChanged, this, [this] { copyAppliedTitles(); });
}

QString TitlesDialog::defaultText(int number)
{
    // The edit number is turned into a section page first, because defaults are kept per page and
    // not per edit.
    return defaultTitle(pageOfTitleEdit(number));
}

QString TitlesDialog::language() const
{
    // With no item selected (index -1), the data language is assumed.
    return m_language->currentIndex() >= 0 ? m_language->currentData().toString()
                                           : QString::fromLatin1(render::kDataLanguage);
}

QString TitlesDialog::defaultTextIn(int number) const
{
    // The data language takes its defaults from defaultTitle. Any other language takes the page's
    // entry from the titles in that language's cvWords.
    if (language() == QLatin1String(render::kDataLanguage))
        return defaultText(number);
    return render::cvWords(language()).titles()[size_t(pageOfTitleEdit(number))];
}

QString TitlesDialog::appliedText(int number) const
{
    // For the data language, the applied title is the main window's current section title. Other
    // languages use their saved title array when one exists, and otherwise their defaults.
    if (language() == QLatin1String(render::kDataLanguage))
        return m_form1->sectionTitle(pageOfTitleEdit(number));
    const auto given = m_form1->languageTitles().constFind(language());
    return given != m_form1->languageTitles().constEnd() ? (*given)[size_t(pageOfTitleEdit(number))]
                                                         : defaultTextIn(number);
}

void TitlesDialog::copyButtonCaptions()
{
    {
        // Blocked so that the index change does not start a copy of its own, since
        // copyAppliedTitles runs right after. If the data language is not listed, findData returns
        // -1 and qMax picks item 0.
        const QSignalBlocker quiet(m_language);
        m_language->setCurrentIndex(qMax(0, m_language->findData(QString::fromLatin1(render::kDataLanguage))));
    }
    copyAppliedTitles();
}

void TitlesDialog::copyAppliedTitles()
{
    for (int n = 1; n <= 13; ++n) {
        titleEdit(n)->setText(appliedText(n));
        titleEdit(n)->setCursorPosition(0); // show the start of a long title
    }
}

void TitlesDialog::saveTitles()
{
    // Another language is stored as one array indexed by page, and the button and page captions
    // stay untouched.
    if (language() != QLatin1String(render::kDataLanguage)) {
        std::array<QString, 13> titles;
        for (int n = 1; n <= 13; ++n)
            titles[size_t(pageOfTitleEdit(n))] = titleEdit(n)->text();
        m_form1->setLanguageTitles(language(), titles);
        return;
    }
    // Two passes: all button captions are set first, then all page captions.
    for (int n = 1; n <= 13; ++n)
        m_form1->setButtonCaption(pageOfTitleEdit(n), titleEdit(n)->text());
    for (int n = 1; n <= 13; ++n)
        m_form1->setPageCaption(pageOfTitleEdit(n), titleEdit(n)->text());
}

void TitlesDialog::resetTitles()
{
    // Cancelling the confirmation leaves the edits as they are.
    if (!editors::Messages::confirm(this,
            QStringLiteral("Buton isimleri orijinal isimler döndürülecek!  Onaylıyor musun?   "),
            QMessageBox::NoIcon))
        return;
    // Only the edits change here; nothing reaches the main window until KAYDET.
    for (int n = 1; n <= 13; ++n)
        titleEdit(n)->setText(defaultTextIn(n));
}

} // namespace sorelta::app
