#pragma once

#include <QDialog>

class QLabel;

namespace sorelta::app {

// FrmHakkinda, "Hakkında": a short description, the version and a link to
// the maker's web site.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // `host`: the maker's web host, for the link.
    explicit AboutDialog(const QString& host, QWidget* parent);

    // The version beside "Versiyon:".
    void setVersion(const QString& version);
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* versionLabel() const { return m_version; }
    QLabel* linkLabel() const { return m_link; }

public slots:
    void fillTexts();
    void openHomePage(const QString& link);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_host;
    QLabel* m_description = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_link = nullptr;
};

} // namespace sorelta::app
