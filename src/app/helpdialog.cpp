#include "app/helpdialog.h"

#include "app/uihelpers.h"
#include "editors/messages.h"

#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextEdit>

#include "rtf/rtfreader.h"

namespace sorelta::app {

HelpDialog::HelpDialog(const QString& helpFile, QWidget* parent)
    : QDialog(parent)
    , m_file(helpFile)
{
    setObjectName(QStringLiteral("FrmYardim"));
    setWindowTitle(QStringLiteral("Yardım"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFont(designFont());
    setFixedSize(666, 499);

    auto* panel = place<QFrame>(this, "Panel1", 0, 0, 666, 499 - 40);
    m_edit = place<QTextEdit>(panel, "RichEdit1", 10, 10, 666 - 20, 499 - 40 - 20);
    m_edit->setFont(designFont());
    m_edit->document()->setDefaultFont(designFont());
    m_edit->document()->setDocumentMargin(10);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setAcceptRichText(true);

    auto* close = place<QPushButton>(this, "Button1", 553, 463, 94, 31, QStringLiteral("KAPAT"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void HelpDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void HelpDialog::FormShow()
{
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly)) {
        editors::Messages::error(this, QStringLiteral("\"%1\" dosyası açılamıyor. %2").arg(m_file, f.errorString()));
        return;
    }
    const QByteArray rtf = f.readAll();
    rtf::readRtf(*m_edit->document(), QByteArrayView(rtf));
    m_edit->moveCursor(QTextCursor::Start);
}

} // namespace sorelta::app
