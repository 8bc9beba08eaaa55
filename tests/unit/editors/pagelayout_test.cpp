// The section pages as a user and a screen reader meet them: laid out in
// the page container the main window hands them at any size, and every
// control named.
#include "editors/datedpage.h"
#include "editors/documentpage.h"
#include "editors/listpage.h"
#include "editors/personalpage.h"
#include "editors/ratedpage.h"
#include "editors/sectiongrid.h"
#include "pagefixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTextEdit>
#include <functional>

using namespace sorelta;

namespace {

constexpr const char* kPerson = "INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'ALİ');";

struct PageMaker {
    const char* title;
    std::function<QObject*(QWidget*, data::DataModule*)> make;
};

template <class P>
PageMaker page(const char* title)
{
    return {title, [](QWidget* w, data::DataModule* dm) -> QObject* { return new P(w, dm); }};
}

const PageMaker kPages[] = {
    page<editors::PersonalPage>("personal"),        page<editors::ProfilePage>("profile"),
    page<editors::EducationPage>("education"),      page<editors::ExperiencePage>("experience"),
    page<editors::SkillsPage>("skills"),            page<editors::LanguagesPage>("languages"),
    page<editors::CoursesPage>("courses"),          page<editors::ReferencesPage>("references"),
    page<editors::PublicationsPage>("publications"), page<editors::InterestsPage>("interests"),
    page<editors::CertificatesPage>("certificates"), page<editors::SocialPage>("social accounts"),
    page<editors::SpecialPage>("special"),
};

// The page area of the smallest main window, a large one, and room for a
// one and a half times larger font.
const QSize kSmall(684, 544);
const QSize kLarge(1500, 1000);

// Shows the optional personal fields too, so they are laid out and walked.
void showEverything(QObject* made)
{
    if (auto* personal = qobject_cast<editors::PersonalPage*>(made))
        personal->ruleControls().extraPanel->show();
}

QString describe(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text().isEmpty() ? b->accessibleName() : b->text();
    else
        text = w->accessibleName();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QLatin1String(w->metaObject()->className()), text)
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

// Every pair of visible sibling widgets that overlap, and every visible
// widget that sticks out of its parent or is smaller than it needs to be
// whole, below `root`.
QStringList layoutFaults(const QWidget* root)
{
    QStringList faults;
    QList<const QWidget*> children;
    for (QObject* o : root->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisible())
            children << w;
    }
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QWidget* a = children[i];
        if (!root->rect().contains(a->geometry()))
            faults << QStringLiteral("outside its parent: ") + describe(a);
        const QSize need = a->minimumSizeHint();
        if (need.isValid() && (a->width() < need.width() || a->height() < need.height()))
            faults << QStringLiteral("cut (needs %1x%2): ").arg(need.width()).arg(need.height()) + describe(a);
        for (qsizetype j = i + 1; j < children.size(); ++j) {
            if (a->geometry().intersects(children[j]->geometry()))
                faults << QStringLiteral("overlap: ") + describe(a) + QStringLiteral(" / ") + describe(children[j]);
        }
        // the parts of Qt's own compound controls are theirs to place
        if (!qobject_cast<const QComboBox*>(a) && !qobject_cast<const QAbstractScrollArea*>(a))
            faults << layoutFaults(a);
    }
    return faults;
}

bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// The showing controls a screen reader finds without a name.
void unnamedControls(QAccessibleInterface* node, QStringList& out, QList<const QObject*>& seen, int depth = 0)
{
    if (!node || !node->isValid() || depth > 30 || node->state().invisible)
        return;
    const QAccessible::Role role = node->role();
    if (isInteractive(role))
        seen << node->object();
    if (isInteractive(role) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject* o = node->object();
        out << QStringLiteral("%1 (role %2)")
                   .arg(o ? QLatin1String(o->metaObject()->className()) : QStringLiteral("?"))
                   .arg(int(role));
    }
    if (role == QAccessible::Table || role == QAccessible::List)
        return; // cells are named by what they hold
    for (int i = 0; i < node->childCount(); ++i)
        unnamedControls(node->child(i), out, seen, depth + 1);
}

} // namespace

TEST(PageLayout, NothingOverlapsOrIsCutAtAnySize)
{
    for (const PageMaker& p : kPages) {
        SCOPED_TRACE(p.title);
        PageFixture f(kPerson);
        showEverything(p.make(f.tab, f.dm.get()));
        // the smallest main window has room for every page
        const QSize need = f.tab->minimumSizeHint();
        EXPECT_LE(need.width(), kSmall.width());
        EXPECT_LE(need.height(), kSmall.height());
        f.show();
        for (const QSize size : {kSmall, kLarge}) {
            SCOPED_TRACE(size.width());
            f.window.resize(size);
            f.tab->resize(size);
            QApplication::processEvents(); // the layouts settle
            {
                const QStringList faults = layoutFaults(f.tab);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            }
        }
    }
}

// A one and a half times larger font (as a 150 % screen gives) fits once the
// page has the room its layout asks for.
TEST(PageLayout, ALargerFontGrowsThePageInsteadOfCuttingIt)
{
    const QFont normal = QApplication::font();
    QFont large = normal;
    large.setPointSizeF(normal.pointSizeF() * 1.5);
    QApplication::setFont(large);
    for (const PageMaker& p : kPages) {
        SCOPED_TRACE(p.title);
        PageFixture f(kPerson);
        showEverything(p.make(f.tab, f.dm.get()));
        f.show();
        const QSize size = f.tab->minimumSizeHint().expandedTo(kSmall);
        f.window.resize(size);
        f.tab->resize(size);
        QApplication::processEvents();
        {
                const QStringList faults = layoutFaults(f.tab);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            }
    }
    QApplication::setFont(normal);
}

// Extra room goes to what the user types in, not to gaps.
TEST(PageLayout, ExtraRoomGoesToTheInputs)
{
    struct Case {
        const char* title;
        std::function<QWidget*(PageFixture&)> grows; // made at the small size
        bool taller;                                 // grows in height too
    };
    const Case cases[] = {
        {"education description",
         [](PageFixture& f) { return (new editors::EducationPage(f.tab, f.dm.get()))->richText()->edit(); }, true},
        {"education list", [](PageFixture& f) { return (new editors::EducationPage(f.tab, f.dm.get()))->grid(); },
         true},
        {"publications list",
         [](PageFixture& f) { return (new editors::PublicationsPage(f.tab, f.dm.get()))->grid(); }, true},
        {"profile text",
         [](PageFixture& f) { return (new editors::ProfilePage(f.tab, f.dm.get()))->richText()->edit(); }, true},
        {"skill name", [](PageFixture& f) { return (new editors::SkillsPage(f.tab, f.dm.get()))->nameEdit(); }, false},
        {"person's name",
         [](PageFixture& f) { return (new editors::PersonalPage(f.tab, f.dm.get()))->fields().name; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        PageFixture f(kPerson);
        QWidget* w = c.grows(f);
        f.show();
        f.tab->resize(kSmall);
        QApplication::processEvents();
        const QSize small = w->size();
        f.window.resize(kLarge);
        f.tab->resize(kLarge);
        QApplication::processEvents();
        EXPECT_GT(w->width(), small.width() + 200);
        if (c.taller) {
            EXPECT_GT(w->height(), small.height() + 150);
        }
    }
}

TEST(PageAccessibility, EveryShowingControlHasAName)
{
    for (const PageMaker& p : kPages) {
        SCOPED_TRACE(p.title);
        PageFixture f(kPerson);
        QObject* made = p.make(f.tab, f.dm.get());
        showEverything(made);
        f.tab->resize(kSmall);
        f.show();
        QStringList unnamed;
        QList<const QObject*> seen;
        unnamedControls(QAccessible::queryAccessibleInterface(f.tab), unnamed, seen);
        // the walk reached the page's controls
        auto* personal = qobject_cast<editors::PersonalPage*>(made);
        auto* section = qobject_cast<editors::SectionPage*>(made);
        EXPECT_TRUE(seen.contains(personal ? personal->saveButton() : section->saveButton()));
        if (personal) {
            EXPECT_TRUE(seen.contains(personal->switches()[7])); // on the optional panel
        }
        if (section && section->richText()) {
            EXPECT_TRUE(seen.contains(section->richText()->edit()));
        }
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
    }
}

// The icon-only buttons say in Turkish what they do, to the eye and to a
// screen reader.
TEST(PageAccessibility, IconOnlyButtonsHaveATurkishTooltipAndName)
{
    PageFixture f(kPerson);
    auto* personal = new editors::PersonalPage(f.tab, f.dm.get());
    auto* profile = new editors::ProfilePage(new QWidget(&f.window), f.dm.get());
    auto* education = new editors::EducationPage(new QWidget(&f.window), f.dm.get());
    const editors::PersonalPage::RuleControls& r = personal->ruleControls();
    const std::pair<QWidget*, const char*> buttons[] = {
        {r.photoAdd, "Resim ekle"},
        {r.photoRemove, "Resim sil"},
        {profile->richText()->boldButton(), "Kalın"},
        {profile->richText()->italicButton(), "İtalik"},
        {profile->richText()->underlineButton(), "Altı çizili"},
        {profile->richText()->bulletsButton(), "Madde işaretleri"},
        {profile->richText()->alignButtons()[1], "Ortala"},
        {education->helpButton(), "Sıralama bilgisi"},
    };
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(name));
        EXPECT_FALSE(button->toolTip().isEmpty());
    }
    // the rich-text editors are named after what they hold
    EXPECT_EQ(QAccessible::queryAccessibleInterface(profile->richText()->edit())->text(QAccessible::Name),
              QStringLiteral("Profil metni"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(education->richText()->edit())->text(QAccessible::Name),
              QStringLiteral("Eğitim açıklaması"));
    // a labelled box takes its label's text
    EXPECT_EQ(QAccessible::queryAccessibleInterface(education->firstEdit())->text(QAccessible::Name),
              QStringLiteral("Eğitim Dalı"));
}
