#include "app/titlesdialog.h"

#include "app/guard.h"
#include "app/mainwindow.h"
#include "app/sections.h"
#include "app/uihelpers.h"
#include "editors/capitalize.h"
#include "editors/messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sorelta::app {

namespace {

struct EditPlace {
    const char* label;
    int x, y;
    bool wide;
};

// LabeledEdit1 .. LabeledEdit13
constexpr EditPlace kEdits[13] = {
    {"Kişisel", 110, 80, true},       {"Profil", 110, 116, true},
    {"Eğitimler", 110, 152, true},    {"İş Deneyimi", 110, 188, true},
    {"Beceriler", 110, 224, true},    {"Diller", 110, 260, false},
    {"Referanslar", 110, 296, false}, {"Sertifikalar", 110, 332, false},
    {"Sosyal Ağlar", 110, 368, false}, {"Kurslar", 320, 260, false},
    {"Yayınlar", 320, 296, false},    {"İlgi Alanları", 320, 332, false},
    {"Özel", 320, 368, false},
};

} // namespace

TitlesDialog::TitlesDialog(MainWindow* form1)
    : QDialog(form1)
    , m_form1(form1)
{
    setObjectName(QStringLiteral("FrmButton"));
    setWindowTitle(QStringLiteral("Buton Ayarları"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFont(designFont());
    setFixedSize(567, 417);

    auto* note = place<QLabel>(this, nullptr, 67, 30, 40, 20, QStringLiteral("NOT:"));
    note->setFont(designFont(15, true));
    auto* noteText = place<QLabel>(this, nullptr, 110, 30, 321, 40,
        QStringLiteral("Buton isimlerini değiştirerek CV sayfasında farklı isimlerde alanlar oluşturulabilir."));
    noteText->setWordWrap(true);
    noteText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (int i = 0; i < 13; ++i) {
        const EditPlace& p = kEdits[i];
        const QByteArray name = "LabeledEdit" + QByteArray::number(i + 1);
        auto* edit = place<QLineEdit>(this, name.constData(), p.x, p.y, p.wide ? 332 : 122, 28);
        edit->setText(defaultText(i + 1));
        editors::CapitalizeFilter::install(edit); // LabeledEdit1KeyPress
        const QString caption = QString::fromUtf8(p.label);
        const int w = fontMetrics().horizontalAdvance(caption) + 2;
        auto* label = place<QLabel>(this, nullptr, p.x - 3 - w, p.y, w, 28, caption);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        m_edits[size_t(i)] = edit;
    }

    m_reset = place<QPushButton>(this, "BtnReset", 450, 80, 94, 31, QStringLiteral("SIFIRLA"));
    m_save = place<QPushButton>(this, "BtnKaydet", 450, 116, 94, 241, QStringLiteral("KAYDET"));
    m_close = place<QPushButton>(this, "Button1", 450, 365, 94, 31, QStringLiteral("KAPAT"));
    for (QPushButton* b : {m_reset, m_save, m_close})
        b->setAutoDefault(false);

    QWidget* previous = m_edits[0];
    for (QWidget* next : std::initializer_list<QWidget*>{m_edits[1], m_edits[2], m_edits[3], m_edits[4],
                                                         m_edits[5], m_edits[6], m_edits[7], m_edits[8],
                                                         m_edits[9], m_edits[10], m_edits[11], m_edits[12],
                                                         m_close, m_save, m_reset}) {
        setTabOrder(previous, next);
        previous = next;
    }

    connect(m_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { BtnKaydetClick(); }); });
    connect(m_reset, &QPushButton::clicked, this, [this] { guarded(this, [this] { BtnResetClick(); }); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

QString TitlesDialog::defaultText(int number)
{
    return defaultTitle(pageOfTitleEdit(number));
}

void TitlesDialog::copyButtonCaptions()
{
    for (int n = 1; n <= 13; ++n) {
        titleEdit(n)->setText(m_form1->sectionTitle(pageOfTitleEdit(n)));
        titleEdit(n)->setCursorPosition(0); // show the start of a long title
    }
}

void TitlesDialog::BtnKaydetClick()
{
    for (int n = 1; n <= 13; ++n)
        m_form1->setButtonCaption(pageOfTitleEdit(n), titleEdit(n)->text());
    for (int n = 1; n <= 13; ++n)
        m_form1->setPageCaption(pageOfTitleEdit(n), titleEdit(n)->text());
}

void TitlesDialog::BtnResetClick()
{
    if (!editors::Messages::confirm(this,
            QStringLiteral("Buton isimleri orijinal isimler döndürülecek!  Onaylıyor musun?   "),
            QMessageBox::NoIcon))
        return;
    for (int n = 1; n <= 13; ++n)
        titleEdit(n)->setText(defaultText(n));
}

} // namespace sorelta::app
