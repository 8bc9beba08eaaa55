#pragma once

#include "check/cvcheck.h"

#include <QDialog>
#include <functional>
#include <optional>

class QListWidget;
class QPushButton;

namespace sorelta::app {

// The CV check's findings, one line each ("Bölüm: sentence"); a line
// clicked goes to its page and field. Before HAZIRLA it asks "Yine de
// hazırla" or "Düzelt" (which goes to the first finding); from the Dosya
// menu it only lists.
class CvCheckDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { BeforePreparing, Listing };
    enum class Answer { Prepare, Fix };

    CvCheckDialog(QWidget* parent, Mode mode, const QList<check::Finding>& findings,
                  std::function<QString(data::Section)> sectionTitle, std::function<void(const check::Finding&)> goTo);

    QListWidget* list() const { return m_list; }

    // Before HAZIRLA: Prepare or Fix. A queued answer (tests) is used
    // instead of the dialog; while messages are silent the CV is prepared.
    static Answer askBeforePreparing(QWidget* parent, const QList<check::Finding>& findings,
                                     std::function<QString(data::Section)> sectionTitle,
                                     std::function<void(const check::Finding&)> goTo);
    static void setNextAnswer(Answer answer);
    // The findings the last dialog (or queued answer) was about.
    static const QList<check::Finding>& lastFindings();

private:
    QListWidget* m_list;
    QList<check::Finding> m_findings;
};

} // namespace sorelta::app
