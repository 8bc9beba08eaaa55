// The fourteen pages of the page area and the editors that fill them.
#include "app/mainwindow.h"

#include "app/cvoutput.h"

#include "app/datasetactions.h"
#include "app/imagelist.h"
#include "app/previewcontroller.h"
#include "data/datamodule.h"
#include "editors/datedpage.h"
#include "editors/designpage.h"
#include "editors/documentpage.h"
#include "editors/listpage.h"
#include "editors/personalpage.h"
#include "editors/ratedpage.h"
#include "render/cvlanguage.h"
#include "render/loader.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QTabWidget>

namespace sorelta::app {

namespace {

// What the design page offers for a template: its tab and its colours.
editors::TemplateChoice templateChoice(const render::TemplateEntry& t)
{
    using Side = editors::TemplateChoice::Side;
    editors::TemplateChoice c;
    c.caption = t.caption;
    c.toolTip = t.builtin ? t.name : QStringLiteral("%1\n%2").arg(t.name, QDir::toNativeSeparators(t.source));
    switch (t.side) {
    case render::SideColourUse::LeftColumn: c.side = Side::LeftColumn; break;
    case render::SideColourUse::RightColumn: c.side = Side::RightColumn; break;
    case render::SideColourUse::Accent: c.side = Side::Accent; break;
    case render::SideColourUse::None: c.side = Side::None; break;
    }
    c.sideText = t.sideText;
    c.topColour = t.topColour;
    c.topText = t.topText;
    return c;
}

} // namespace

void MainWindow::buildPages()
{
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget;
        m_pageControl->addTab(page, i == kCvPage ? QStringLiteral("CV TASARIM") : defaultTitle(i));
    }
}

render::CvOptions MainWindow::cvOptions(const editors::DesignOptions& design) const
{
    render::CvOptions o;
    for (const data::SectionFacts& f : data::sectionTable()) {
        o.title(f.section) = sectionTitle(int(f.section));
        if (const editors::SectionPage* p = sectionPage(f.section); p && p->showBox())
            o.isShown(f.section) = p->showBox()->isChecked();
    }
    if (m_referencesPage)
        o.referencesOnRequest = m_referencesPage->requestBox()->isChecked();
    if (m_personalPage) {
        o.personalFields = m_personalPage->switchStates();
        // the switch's own visibility, whether or not its panel is shown
        o.militaryFieldShown = !m_personalPage->militarySwitch()->isHidden();
    }
    o.sideColor = design.sideColor;
    o.sideTextColor = design.sideTextColor;
    o.topColor = design.topColor;
    o.topTextColor = design.topTextColor;
    o.graphStyle = design.graphStyle;
    o.imageFormat = design.imageFormat;
    o.outputFormat = design.outputFormat;
    o.language = design.language;
    o.languageTitles = m_languageTitles;
    return o;
}

QList<QAbstractButton*> MainWindow::cvOptionBoxes() const
{
    QList<QAbstractButton*> boxes;
    for (editors::SectionPage* p : m_sectionPages) {
        if (p && p->showBox())
            boxes << p->showBox();
    }
    if (m_referencesPage)
        boxes << m_referencesPage->requestBox();
    if (m_personalPage) {
        for (QCheckBox* s : m_personalPage->switches())
            boxes << s;
    }
    return boxes;
}

void MainWindow::buildPageEditors()
{
    data::DataModule* dm = m_dataM;
    m_personalPage = new editors::PersonalPage(page(0), dm);
    m_referencesPage = new editors::ReferencesPage(page(7), dm);
    m_sectionPages = {nullptr,
                      new editors::ProfilePage(page(1), dm),
                      new editors::EducationPage(page(2), dm),
                      new editors::ExperiencePage(page(3), dm),
                      new editors::SkillsPage(page(4), dm),
                      new editors::LanguagesPage(page(5), dm),
                      new editors::CoursesPage(page(6), dm),
                      m_referencesPage,
                      new editors::PublicationsPage(page(8), dm),
                      new editors::InterestsPage(page(9), dm),
                      new editors::CertificatesPage(page(10), dm),
                      new editors::SocialPage(page(11), dm),
                      new editors::SpecialPage(page(12), dm)};
    for (int i = 1; i < kSectionCount; ++i)
        Q_ASSERT(m_sectionPages[size_t(i)]->section() == data::Section(i));
    // the built-in templates and the template files beside the program and
    // in the user's folder; files that cannot be used are named on the page
    m_templates = render::findTemplates(render::templateFolders(m_options.programDir));
    QVector<editors::TemplateChoice> choices;
    for (const render::TemplateEntry& t : std::as_const(m_templates.templates))
        choices.append(templateChoice(t));
    m_designPage = new editors::DesignPage(page(kCvPage), choices, m_templates.problems);
    // of a template file only the name is read at start; its colours are
    // known when it is chosen (a fault in it then shows in the preview)
    auto describeChosen = [this](int index) {
        if (index < 0 || index >= m_templates.templates.size() || m_templates.templates[index].described)
            return;
        render::TemplateEntry& entry = m_templates.templates[index];
        try {
            render::describeTemplate(entry);
            m_designPage->setTemplateChoice(index, templateChoice(entry));
        } catch (const render::TemplateError&) {
            entry.described = true; // not tried again; the preview says why
        }
    };
    connect(m_designPage->templateTabs(), &QTabWidget::currentChanged, this, describeChosen);
    describeChosen(m_designPage->templateTabs()->currentIndex());
    m_designPage->setPrinterIcon(ImageList::icon(15));
    m_designPage->setTabIcon(ImageList::icon(17));
    m_designPage->setLanguages(render::cvLanguages());
    m_cvOutput = std::make_unique<CvOutput>(this, dm, m_templates.templates);
    for (int i = 0; i < m_designPage->templateCount(); ++i)
        connect(m_designPage->prepareButton(i), &QAbstractButton::clicked, this, [this, i] { prepareCv(i); });

    // the real CV on the design page, beside the pages and in the
    // "Önizleme" window
    m_preview = new PreviewController(this, dm, m_designPage);
    auto* item = new QAction(ImageList::icon(17), QStringLiteral("Önizleme"), m_fileMenu);
    m_fileMenu->insertAction(m_fileMenu->actions().value(1), item);
    m_menu.previewWindow = item;
    connect(item, &QAction::triggered, m_preview, &PreviewController::showPreviewWindow);

    // the pages' narrow button bars hold an icon and a word: less padding
    // than the style's keeps the word whole
    m_pageControl->setStyleSheet(QStringLiteral("QPushButton { padding: 1px 3px; }"));

    // the pictures of ImageList1 on the pages' buttons
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        const QVariant index = b->property("imageIndex");
        if (index.isValid())
            b->setIcon(ImageList::icon(index.toInt()));
    }
    if (m_personalPage) {
        m_personalPage->photoAddButton()->setIcon(ImageList::icon(4));
        m_personalPage->photoRemoveButton()->setIcon(ImageList::icon(6));
    }
}

} // namespace sorelta::app
