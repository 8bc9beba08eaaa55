/*
 * Keeps the design page's choices per person in the database. When the person dataset's current
 * row changes, the choices stored for that person are put on the page; a person with none stored
 * gets the page's present choices saved. Each choicesChanged from the page saves the page's state
 * for the current person. m_applying stops the change signals that the page raises while stored
 * choices are applied from writing half-applied choices back. Database errors only produce a
 * warning.
 */
#include "app/designchoiceskeeper.h"

#include "data/database.h"
#include "data/datamodule.h"
#include "editors/designpage.h"

#include <QComboBox>
#include <QScopedValueRollback>

namespace sorelta::app {

// Parented to the page, so the keeper is destroyed with it.
DesignChoicesKeeper::DesignChoicesKeeper(data::DataModule* dm, editors::DesignPage* page,
                                         const QVector<render::TemplateEntry>& templates)
    : QObject(page)
    , m_dm(dm)
    , m_page(page)
    , m_templates(templates)
{
    connect(dm->xPersonel(), &data::Dataset::currentRowChanged, this, &DesignChoicesKeeper::personChanged);
    connect(page, &editors::DesignPage::choicesChanged, this, &DesignChoicesKeeper::store);
    // Called once here so that the person already current at construction gets their choices.
    personChanged();
}

qint64 DesignChoicesKeeper::currentPerson() const
{
    const data::Dataset* persons = m_dm->xPersonel();
    // A row still being inserted has no stored SabitID, so it counts as no person (0).
    // personChanged then loads nothing, and store saves nothing.
    if (!persons->isOpen() || persons->isEmpty() || persons->state() == data::DatasetState::Insert)
        return 0;
    return persons->asInteger(QStringLiteral("SabitID"));
}

data::DesignChoices DesignChoicesKeeper::pageChoices() const
{
    const editors::DesignOptions o = m_page->options();
    data::DesignChoices c;
    // An index outside the template list leaves templateSource as DesignChoices starts it.
    if (o.templateIndex >= 0 && o.templateIndex < m_templates.size())
        c.templateSource = m_templates[o.templateIndex].source;
    c.sideColor = o.sideColor.name();
    c.sideTextColor = o.sideTextColor.name();
    c.topColor = o.topColor.name();
    c.topTextColor = o.topTextColor.name();
    c.graphStyle = m_page->graphStyleBox()->currentText();
    c.imageFormat = m_page->imageFormatBox()->currentText();
    // The output format is kept as a number: 1 for DOCX, 0 for anything else. applyToPage reads
    // any value other than 1 as PDF.
    c.outputFormat = o.outputFormat == data::OutputFormat::Docx ? 1 : 0;
    c.language = o.language;
    return c;
}

void DesignChoicesKeeper::applyToPage(const data::DesignChoices& c)
{
    // QScopedValueRollback sets m_applying for the whole function and restores the earlier value
    // on every exit, including one by exception.
    const QScopedValueRollback<bool> applying(m_applying, true);
    // A stored source that matches no template leaves the page's template as it is.
    for (int i = 0; i < m_templates.size(); ++i) {
        if (m_templates[i].source == c.templateSource) {
            m_page->setTemplateIndex(i);
            break;
        }
    }
    // a colour that does not read as one keeps the page's
    m_page->setColors(QColor(c.sideColor), QColor(c.sideTextColor), QColor(c.topColor), QColor(c.topTextColor));
    // An empty stored text skips setCurrentText, so the box keeps its present entry.
    if (!c.graphStyle.isEmpty())
        m_page->graphStyleBox()->setCurrentText(c.graphStyle);
    if (!c.imageFormat.isEmpty())
        m_page->imageFormatBox()->setCurrentText(c.imageFormat);
    m_page->setOutputFormat(c.outputFormat == 1 ? data::OutputFormat::Docx : data::OutputFormat::Pdf);
    m_page->setLanguage(c.language);
}

void DesignChoicesKeeper::personChanged()
{
    data::Database* db = m_dm->database();
    m_person = currentPerson();
    if (!db || m_person <= 0)
        return;
    try {
        // a file made before the table existed gets it now (also after a
        // backup of such a file was restored)
        data::ensureDesignChoicesTable(*db);
        if (const std::optional<data::DesignChoices> stored = data::loadDesignChoices(*db, m_person))
            applyToPage(*stored);
        else
            data::saveDesignChoices(*db, m_person, pageChoices()); // a new person keeps the last choices
    } catch (const data::DatabaseError& e) {
        // a read-only or busy file: the choices stay on the page for this run
        qWarning("design choices: %s", e.what());
    }
}

void DesignChoicesKeeper::store()
{
    // Comparing against currentPerson() skips a save when the current row has moved away from
    // m_person, for example to a row being inserted. Otherwise the page's choices would be written
    // to the previous person.
    if (m_applying || m_person <= 0 || m_person != currentPerson())
        return;
    data::Database* db = m_dm->database();
    if (!db)
        return;
    try {
        data::ensureDesignChoicesTable(*db);
        data::saveDesignChoices(*db, m_person, pageChoices());
    } catch (const data::DatabaseError& e) {
        qWarning("design choices: %s", e.what());
    }
}

} // namespace sorelta::app
