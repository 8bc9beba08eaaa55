/*
 * A resizable help window that shows an RTF file in a QTextEdit. The file is read again each time
 * the program shows the dialog, parsed into the edit's document, and the view put at its start. A
 * read problem shows an error box and leaves whatever text the edit held.
 */
#include "app/helpdialog.h"

#include "data/inputfile.h"

#include "app/uihelpers.h"
#include "editors/messages.h"

#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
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
    setWindowTitle(QStringLiteral("Yardım"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setFont(designFont());
    // the old size at least; it grows with the reader's wish
    setMinimumSize(480, 360);
    resize(666, 499);

    m_edit = new QTextEdit(this);
    m_edit->setAccessibleName(QStringLiteral("Yardım metni"));
    m_edit->setFont(designFont());
    m_edit->document()->setDefaultFont(designFont());
    m_edit->document()->setDocumentMargin(10);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setAcceptRichText(true);

    auto* close = new QPushButton(QStringLiteral("KAPAT"), this);
    close->setMinimumSize(94, 31);
    // Not auto-default, so the button does not become the dialog's default button that Enter
    // presses.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void HelpDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore from minimised. Only
    // shows the program requests reload the file, so a restore keeps what the user typed.
    if (!event->spontaneous())
        loadHelpText();
}

void HelpDialog::loadHelpText()
{
    // only a regular file of sane size: a FIFO there never blocks
    const data::InputFile in = data::readInputFile(m_file, data::InputKind::RichText);
    if (!in.ok()) {
        editors::Messages::error(this, in.problem);
        return;
    }
    const QByteArray& rtf = in.bytes;
    // The RTF bytes are parsed straight into the edit's document, so the text takes the formatting
    // the reader gives it.
    rtf::readRtf(*m_edit->document(), QByteArrayView(rtf));
    // The cursor goes to the start, so the view opens at the top of the text.
    m_edit->moveCursor(QTextCursor::Start);
}

} // namespace sorelta::app
