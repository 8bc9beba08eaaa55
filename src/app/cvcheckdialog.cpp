/*
 * Lists the CV check's findings and, before a CV is prepared, asks whether to prepare anyway or
 * fix. askBeforePreparing stores the findings for lastFindings, then tries four things in order.
 * With no findings it returns Prepare; otherwise it uses and clears an answer queued by
 * setNextAnswer. While messages are silent it returns Prepare, and only then does it run the
 * dialog. Activating a row closes the dialog as rejected and then calls goTo with that finding.
 */
#include "app/cvcheckdialog.h"

#include "editors/messages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorelta::app {

namespace {

// Holds at most one queued answer; a later setNextAnswer overwrites an unused one.
std::optional<CvCheckDialog::Answer>& nextAnswer()
{
    static std::optional<CvCheckDialog::Answer> answer;
    return answer;
}

QList<check::Finding>& last()
{
    static QList<check::Finding> findings;
    return findings;
}

} // namespace

CvCheckDialog::CvCheckDialog(QWidget* parent, Mode mode, const QList<check::Finding>& findings,
                             std::function<QString(data::Section)> sectionTitle,
                             std::function<void(const check::Finding&)> goTo)
    : QDialog(parent), m_list(new QListWidget(this)), m_findings(findings)
{
    setWindowTitle(QStringLiteral("CV denetimi"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(findings.isEmpty()
                                 ? QStringLiteral("CV'de bir işverenin takılacağı bir şey bulunmadı.")
                                 : QStringLiteral("Bir işverenin takılabileceği noktalar (satıra tıklayınca alanına gider):"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_list->setAccessibleName(QStringLiteral("CV denetiminin bulguları"));
    for (const check::Finding& f : findings) {
        // The caller supplies the section title; notes get a "Not – " prefix in front of it.
        QString line = sectionTitle(f.section) + QStringLiteral(": ") + f.text;
        if (f.note)
            line = QStringLiteral("Not – ") + line;
        m_list->addItem(line);
    }
    m_list->setMinimumWidth(520);
    layout->addWidget(m_list, 1);
    intro->setBuddy(m_list);
    connect(m_list, &QListWidget::itemActivated, this, [this, goTo](QListWidgetItem* item) {
        // Clicks are also forwarded to itemActivated, so one click can arrive twice; the second
        // call finds the dialog already hidden.
        if (!isVisible()) // gone to one already
            return;
        const int row = m_list->row(item);
        if (row >= 0 && row < m_findings.size()) {
            // The dialog is closed before navigating, so exec returns Rejected, which
            // askBeforePreparing reports as Fix.
            done(int(QDialog::Rejected));
            goTo(m_findings[row]);
        }
    });
    // Signal-to-signal connection: a single click acts like activation.
    connect(m_list, &QListWidget::itemClicked, m_list, &QListWidget::itemActivated);

    auto* buttons = new QDialogButtonBox(this);
    if (mode == Mode::BeforePreparing) {
        QPushButton* prepare = buttons->addButton(QStringLiteral("Yine de hazırla"), QDialogButtonBox::AcceptRole);
        QPushButton* fix = buttons->addButton(QStringLiteral("Düzelt"), QDialogButtonBox::RejectRole);
        // Düzelt is the default, so Enter fixes rather than prepares.
        fix->setDefault(true);
        connect(prepare, &QPushButton::clicked, this, &QDialog::accept);
        connect(fix, &QPushButton::clicked, this, [this, goTo] {
            reject();
            if (!m_findings.isEmpty())
                goTo(m_findings.first());
        });
    } else {
        QPushButton* close = buttons->addButton(QStringLiteral("Kapat"), QDialogButtonBox::RejectRole);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    }
    layout->addWidget(buttons);
}

CvCheckDialog::Answer CvCheckDialog::askBeforePreparing(QWidget* parent, const QList<check::Finding>& findings,
                                                        std::function<QString(data::Section)> sectionTitle,
                                                        std::function<void(const check::Finding&)> goTo)
{
    // Stored before any early return, so an empty result is recorded too.
    last() = findings;
    if (findings.isEmpty())
        return Answer::Prepare;
    // exchange clears the queued answer, so it is used only once; a queued Fix still goes to the
    // first finding.
    if (const std::optional<Answer> queued = std::exchange(nextAnswer(), std::nullopt)) {
        if (*queued == Answer::Fix)
            goTo(findings.first());
        return *queued;
    }
    if (editors::Messages::isSilent())
        return Answer::Prepare;
    CvCheckDialog dialog(parent, Mode::BeforePreparing, findings, std::move(sectionTitle), std::move(goTo));
    // Any close other than "Yine de hazırla", including Escape or a row activation, counts as Fix.
    return dialog.exec() == QDialog::Accepted ? Answer::Prepare : Answer::Fix;
}

void CvCheckDialog::setNextAnswer(Answer answer)
{
    nextAnswer() = answer;
}

const QList<check::Finding>& CvCheckDialog::lastFindings()
{
    return last();
}

} // namespace sorelta::app
