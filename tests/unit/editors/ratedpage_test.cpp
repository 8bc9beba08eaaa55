/*
 * Checks the skills and languages pages, two RatedPage subclasses. Picking a level in the level
 * combo writes the level's name to seviye and a fixed set of picture paths to the section's
 * picture columns. The Level tables hold each item's expected paths. picturePaths reads those
 * columns from any dataset in a given order, and expected turns a table row into the same
 * QStringList shape so the two compare directly. A second DataModule opened on the same file
 * checks what was posted, not just the edit buffer.
 */
#include "editors/ratedpage.h"
#include "editors/sectiongrid.h"
#include "pagefixture.h"

#include <QComboBox>
#include <QLineEdit>

using namespace sorelta;
using data::Section;

namespace {

// Seeds the one person that the section rows below belong to.
constexpr const char* kPerson = "INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'ALİ');";

// One row of the level tables: the item and the stored picture paths, in
// the column order yildiz, yildiz2, yildiz3 (skills only), yildiz_svg,
// yildiz_svg2.
struct Level {
    const char* item;
    std::vector<const char*> paths;
};

// Six skill items, the first one empty; each row has five paths because skills also fill yildiz3.
const Level kSkillLevels[] = {
    {"", {"img\\0.png", "img\\0x.png", "img\\0xx.png", "img\\0.svg", "img\\0x.svg"}},
    {"Acemi", {"img\\1.png", "img\\1x.png", "img\\1xx.png", "img\\1.svg", "img\\1x.svg"}},
    {"Başlangıç", {"img\\2.png", "img\\2x.png", "img\\2xx.png", "img\\2.svg", "img\\2x.svg"}},
    {"Yetenekli", {"img\\3.png", "img\\3x.png", "img\\3xx.png", "img\\3.svg", "img\\3x.svg"}},
    {"Deneyimli", {"img\\4.png", "img\\4x.png", "img\\4xx.png", "img\\4.svg", "img\\4x.svg"}},
    {"Uzman", {"img\\5.png", "img\\5x.png", "img\\5xx.png", "img\\5.svg", "img\\5x.svg"}},
};

// Seven language items. A1 and A2 share the same pictures, so seven items map to six picture sets,
// and each row has four paths.
const Level kLanguageLevels[] = {
    {"", {"img\\0.png", "img\\0x.png", "img\\0.svg", "img\\0x.svg"}},
    {"A1", {"img\\1.png", "img\\1x.png", "img\\1.svg", "img\\1x.svg"}},
    {"A2", {"img\\1.png", "img\\1x.png", "img\\1.svg", "img\\1x.svg"}},
    {"B1", {"img\\2.png", "img\\2x.png", "img\\2.svg", "img\\2x.svg"}},
    {"B2", {"img\\3.png", "img\\3x.png", "img\\3.svg", "img\\3x.svg"}},
    {"C1", {"img\\4.png", "img\\4x.png", "img\\4.svg", "img\\4x.svg"}},
    {"C2", {"img\\5.png", "img\\5x.png", "img\\5.svg", "img\\5x.svg"}},
};

// The order must match the order of the paths in Level, since whole lists are compared.
const QStringList kSkillColumns{"yildiz", "yildiz2", "yildiz3", "yildiz_svg", "yildiz_svg2"};
const QStringList kLanguageColumns{"yildiz", "yildiz2", "yildiz_svg", "yildiz_svg2"};

// Reads the current row only; the caller positions the dataset first.
QStringList picturePaths(const data::Dataset* ds, const QStringList& columns)
{
    QStringList paths;
    for (const QString& c : columns)
        paths << ds->asString(c);
    return paths;
}

QStringList expected(const Level& level)
{
    QStringList paths;
    for (const char* p : level.paths)
        paths << QString::fromUtf8(p);
    return paths;
}

} // namespace

TEST(RatedPage, ChoosingALevelWritesItsPicturePaths)
{
    struct Page {
        const char* title;
        Section section;
        const Level* levels;
        int count;
        const QStringList* columns;
    };
    // count must equal the number of entries in the levels table, because the loop indexes the
    // table by combo position.
    const Page pages[] = {
        {"skills", Section::Yetenek, kSkillLevels, 6, &kSkillColumns},
        {"languages", Section::Dil, kLanguageLevels, 7, &kLanguageColumns},
    };
    for (const Page& p : pages) {
        // A fresh fixture per page, so the second page's row count is not mixed with the first
        // page's rows.
        PageFixture f(kPerson);
        editors::RatedPage* page = nullptr;
        if (p.section == Section::Yetenek)
            page = new editors::SkillsPage(f.tab, f.dm.get());
        else
            page = new editors::LanguagesPage(f.tab, f.dm.get());
        QComboBox* box = page->levelBox();
        ASSERT_EQ(box->count(), p.count);
        data::Dataset* ds = f.ds(p.section);
        // from the last level down, so every choice changes the paths
        for (int i = p.count - 1; i >= 0; --i) {
            SCOPED_TRACE(std::string(p.title) + " level " + std::to_string(i));
            EXPECT_EQ(box->itemText(i), QString::fromUtf8(p.levels[i].item));
            // A new row for each level, so every choice is stored in its own row rather than
            // overwriting the last.
            QTest::mouseClick(page->newButton(), Qt::LeftButton);
            choose(box, i);
            EXPECT_EQ(ds->asString(QStringLiteral("seviye")), QString::fromUtf8(p.levels[i].item));
            EXPECT_EQ(picturePaths(ds, *p.columns), expected(p.levels[i]));
            // Posts the row before the next new row starts; the stored check below relies on all
            // of them reaching the file.
            ds->post();
        }
        // no error box: only the section's own picture columns were written
        EXPECT_TRUE(editors::Messages::log().isEmpty());
        // every choice was stored with its row
        data::DataModule stored;
        stored.open();
        data::Dataset* rows = stored.dataset(p.section);
        // Rows come back in the order they were added, so stored row r holds level count-1-r; for
        // skills, row 0 is Uzman.
        ASSERT_EQ(rows->recordCount(), p.count);
        for (int r = 0; r < p.count; ++r) {
            rows->moveTo(r);
            EXPECT_EQ(picturePaths(rows, *p.columns), expected(p.levels[p.count - 1 - r]));
        }
    }
}

TEST(RatedPage, TypedLevelTextLeavesThePathsAlone)
{
    PageFixture f(kPerson);
    auto* page = new editors::LanguagesPage(f.tab, f.dm.get());
    data::Dataset* ds = f.ds(Section::Dil);
    QTest::mouseClick(page->newButton(), Qt::LeftButton);
    QComboBox* box = page->levelBox();
    // Index 4 of the language list, after "", A1, A2 and B1.
    choose(box, 4); // B2
    const QStringList b2 = picturePaths(ds, kLanguageColumns);
    ASSERT_EQ(b2.first(), QStringLiteral("img\\3.png"));

    box->lineEdit()->clear();
    // Free text is capitalised into seviye, but since it is no list item the B2 paths stay as they
    // were.
    typeInto(box->lineEdit(), QStringLiteral("ana dil"));
    EXPECT_EQ(ds->asString(QStringLiteral("seviye")), QStringLiteral("Ana Dil"));
    EXPECT_EQ(picturePaths(ds, kLanguageColumns), b2);

    // no completion: what is shown is what is stored
    box->lineEdit()->clear();
    // A single "b" could complete to B1; the test requires the combo to show and store just "B".
    typeInto(box->lineEdit(), QStringLiteral("b"));
    EXPECT_EQ(box->currentText(), QStringLiteral("B"));
    EXPECT_EQ(ds->asString(QStringLiteral("seviye")), QStringLiteral("B"));
    EXPECT_EQ(picturePaths(ds, kLanguageColumns), b2);

    // a typed text that is an item counts as choosing it
    box->lineEdit()->clear();
    // "c1" is capitalised to "C1", which matches item 5, so the paths switch to C1's.
    typeInto(box->lineEdit(), QStringLiteral("c1"));
    EXPECT_EQ(ds->asString(QStringLiteral("seviye")), QStringLiteral("C1"));
    EXPECT_EQ(picturePaths(ds, kLanguageColumns), expected(kLanguageLevels[5]));
}

TEST(RatedPage, LevelOfAStoredRowIsKeptWhenLeavingItByTheList)
{
    // Both skill rows start with an empty level.
    PageFixture f("INSERT INTO PERSONEL (SIRA) VALUES ('Cv 1');"
                  "INSERT INTO yetenek (ID, beceri, seviye) VALUES (1, 'C++', ''), (1, 'Qt', '');");
    auto* page = new editors::SkillsPage(f.tab, f.dm.get());
    data::Dataset* ds = f.ds(Section::Yetenek);
    // Uzman on row 0 leaves the dataset in Edit until the row is left.
    choose(page->levelBox(), 5);
    EXPECT_EQ(ds->state(), data::DatasetState::Edit);
    // Moving to row 1 through the grid must post row 0 with its level and paths, not cancel the
    // edit.
    clickRow(page->grid(), 1);
    EXPECT_EQ(ds->currentIndex(), 1);
    EXPECT_EQ(page->nameEdit()->text(), QStringLiteral("Qt"));

    data::DataModule stored;
    stored.open();
    data::Dataset* rows = stored.dataset(Section::Yetenek);
    // The freshly opened module sits on its first row, which is the row edited above.
    EXPECT_EQ(rows->asString(QStringLiteral("seviye")), QStringLiteral("Uzman"));
    EXPECT_EQ(picturePaths(rows, kSkillColumns), expected(kSkillLevels[5]));
}
