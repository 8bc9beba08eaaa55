#pragma once

#include "data/designchoices.h"
#include "render/templatecatalog.h"

#include <QObject>
#include <QVector>

namespace sorelta::data {
class DataModule;
}
namespace sorelta::editors {
class DesignPage;
}

namespace sorelta::app {

// Keeps the design page's choices with each person: the choices stored
// for a person come back when that person becomes current, and every
// change is stored for the current person. A person without stored
// choices (a new one) starts from the choices on the page and keeps them.
class DesignChoicesKeeper : public QObject {
    Q_OBJECT
public:
    DesignChoicesKeeper(data::DataModule* dm, editors::DesignPage* page,
                        const QVector<render::TemplateEntry>& templates);

    // What the page shows now, as stored.
    data::DesignChoices pageChoices() const;
    void applyToPage(const data::DesignChoices& choices);

public slots:
    // Another person (or the same one re-read): their choices to the page.
    void personChanged();
    // The page changed: stored for the current person.
    void store();

private:
    qint64 currentPerson() const;

    data::DataModule* m_dm;
    editors::DesignPage* m_page;
    QVector<render::TemplateEntry> m_templates;
    qint64 m_person = 0;
    bool m_applying = false;
    bool m_tableReady = false;
};

} // namespace sorelta::app
