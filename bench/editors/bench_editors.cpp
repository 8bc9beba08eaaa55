// Switching the current row of the education page when every row has a
// 5 KB RTF description (goal: under 5 ms): the page's boxes, list and
// description editor all show the new row.
#include "data/datamodule.h"
#include "data/schema.h"
#include "editors/datedpage.h"
#include "editors/documentpage.h"
#include "rtf/richtext.h"

#include "editors/designpage.h"
#include "editors/messages.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace sorelta;

namespace {

// A description of about `bytes` bytes of RTF: Turkish paragraphs with
// bold, italic and underlined words and a bulleted list after each.
QString description(int variant, qsizetype bytes)
{
    // Appends rounds of a paragraph with bold and italic runs plus a two-item bulleted list. It
    // stops once the document's RTF reaches `bytes`, so the result can overshoot by up to one
    // round.
    QTextDocument doc;
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(15);
    doc.setDefaultFont(font);
    QTextCursor c(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    for (int n = 0; rtf::richTextValue(doc).size() < bytes; ++n) {
        // A fresh block format starts the new paragraph outside the previous round's list.
        if (n > 0)
            c.insertBlock(QTextBlockFormat());
        // The variant/round prefix makes each row's text distinct; main checks that row 1 begins
        // with "1/0. dönem".
        c.insertText(QStringLiteral("%1/%2. dönem: yazılım ekibinde ").arg(variant).arg(n), plain);
        c.insertText(QStringLiteral("kıdemli mühendis"), bold);
        c.insertText(QStringLiteral(" olarak çalıştım; müşteri ilişkileri ve "), plain);
        c.insertText(QStringLiteral("proje yönetimi"), italic);
        c.insertText(QStringLiteral(" görevlerini üstlendim."), plain);
        c.insertBlock(QTextBlockFormat());
        c.createList(bullets);
        c.insertText(QStringLiteral("Şirket içi eğitimler düzenledim"), plain);
        // insertBlock() with no format keeps the current list, so the second line stays a bullet.
        c.insertBlock();
        c.insertText(QStringLiteral("Ürün teslimleri: İzmir, Ankara, İstanbul"), plain);
    }
    return rtf::richTextValue(doc);
}

// One person with two education rows, each holding about 5 KB of RTF, shown by an EducationPage in
// a 664 x 490 window. The current folder changes before the relative "datacv.db" is created.
// Members are destroyed in reverse order, so the window and its page go before dm, and the folder
// goes last.
struct Page {
    QTemporaryDir dir;
    std::unique_ptr<data::DataModule> dm;
    QWidget window;
    data::Dataset* rows = nullptr;
    editors::EducationPage* education = nullptr;

    Page()
    {
        QDir::setCurrent(dir.path());
        data::createDatabaseFile(QStringLiteral("datacv.db"));
        {
            data::Database db(QStringLiteral("datacv.db"));
            db.exec(QStringLiteral("INSERT INTO PERSONEL (SIRA, ad) VALUES ('Cv 1', 'ALİ');"));
            for (int i = 0; i < 2; ++i) {
                auto st = db.prepare(QStringLiteral(
                    "INSERT INTO egitim (ID, egitim, egitim_kurum, sehir, basla_ay, basla_yil, bitis_ay, "
                    "bitis_yil, t_devam, aciklama) VALUES (1, ?, 'Orta Doğu Teknik Üniversitesi', 'Ankara', "
                    "'Eylül', '2010', 'Haziran', '2014', 0, ?)"));
                st.bind(1, QStringLiteral("Bölüm %1").arg(i));
                st.bind(2, description(i, 5 * 1024));
                st.step();
            }
        }
        dm = std::make_unique<data::DataModule>();
        dm->open();
        auto* tab = new QWidget(&window);
        tab->resize(664, 490);
        window.resize(664, 490);
        // The page is parented to tab and so owned by window; the raw pointer lives as long as the
        // Page does.
        education = new editors::EducationPage(tab, dm.get());
        window.show();
        QApplication::processEvents();
        rows = dm->dataset(data::Section::Egitim);
    }
};

// Set by main once the page is built and checked; the row benchmarks dereference it without a
// check.
Page* thePage = nullptr;

void BM_SwitchRow(benchmark::State& state)
{
    int row = 0;
    for (auto _ : state) {
        // Alternating between 0 and 1 makes every move a real change of row and of description.
        row = 1 - row;
        thePage->rows->moveTo(row);
    }
}
BENCHMARK(BM_SwitchRow)->Unit(benchmark::kMillisecond);

// The same, with the page painted afterwards as the user sees it.
void BM_SwitchRowAndPaint(benchmark::State& state)
{
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;
        thePage->rows->moveTo(row);
        // repaint paints at once, so the painting falls inside the timed iteration.
        thePage->window.repaint();
    }
}
BENCHMARK(BM_SwitchRowAndPaint)->Unit(benchmark::kMillisecond);

// The design page: a confirmed colour recolours the swatch, and the page
// is painted again.
void BM_SwatchChangeAndRepaint(benchmark::State& state)
{
    QWidget window;
    window.resize(664, 490);
    auto* tab = new QWidget(&window);
    tab->resize(664, 490);
    // Five templates captioned "1" to "5".
    QVector<editors::TemplateChoice> templates(5);
    for (int i = 0; i < templates.size(); ++i)
        templates[i].caption = QString::number(i + 1);
    auto* design = new editors::DesignPage(tab, templates);
    window.show();
    QApplication::processEvents();
    // Messages stays silent for the loop and is restored afterwards.
    editors::Messages::setSilent(true);
    int n = 0;
    for (auto _ : state) {
        // The hue advances by 37 degrees modulo 360: 0, 37, 74 … 333, then 10. Consecutive colours
        // always differ.
        editors::Messages::setNextColor(QColor::fromHsv((n++ * 37) % 360, 200, 160));
        design->pickSideColor();
        window.repaint();
    }
    editors::Messages::setSilent(false);
}
BENCHMARK(BM_SwatchChangeAndRepaint)->Unit(benchmark::kMillisecond);

// The profile page opened on a person whose description is about 10 MB:
// plain words, one unbroken word, or RTF. Time from building the page to
// its first paint, the database already open.
void BM_OpenProfilePage_HugeDescription(benchmark::State& state)
{
    // Each shape builds a field of about ten million characters; field_MB reports the QString
    // length, not bytes.
    constexpr qsizetype kSize = 10 * 1024 * 1024;
    const int shape = int(state.range(0));
    QString value;
    if (shape == 0)
        value = QStringLiteral("kelime ").repeated(kSize / 7);
    else if (shape == 1)
        value = QString(kSize, u'x');
    else
        value = QStringLiteral("{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ")
            + QStringLiteral("\\b kal\\'fdn\\b0  metin ").repeated(kSize / 24) + u'}';
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    data::createDatabaseFile(QStringLiteral("datacv.db"));
    {
        data::Database db(QStringLiteral("datacv.db"));
        // SabitID is set to 1 so it matches the profile row's ID 1 below.
        db.exec(QStringLiteral("INSERT INTO PERSONEL (SabitID, SIRA, ad) VALUES (1, 'Cv 1', 'ALİ');"));
        auto st = db.prepare(QStringLiteral("INSERT INTO profil (ID, meslek, aciklama) VALUES (1, 'Mühendis', ?)"));
        st.bind(1, value);
        st.step();
    }
    data::DataModule dm;
    dm.open();
    // Each iteration builds a new window and page and paints it. The window, and the page with it,
    // is destroyed at the end of the iteration, so every run starts from nothing.
    for (auto _ : state) {
        QWidget window;
        window.resize(664, 490);
        auto* tab = new QWidget(&window);
        tab->resize(664, 490);
        new editors::ProfilePage(tab, &dm);
        window.show();
        window.repaint();
        QApplication::processEvents();
    }
    state.counters["field_MB"] = double(value.size()) / (1024.0 * 1024.0);
}
// Iterations(1) gives one timed run for each of the three shapes.
BENCHMARK(BM_OpenProfilePage_HugeDescription)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Before any timing, moves to row 1 and checks that the description editor shows that row's text.
// It exits with 1 if not, so no figures come from an editor that does not follow the rows.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Page page;
    thePage = &page;
    // the editor must really show each row's description
    page.rows->moveTo(1);
    const QTextEdit* edit = page.education->richText()->edit();
    if (!edit || !edit->toPlainText().startsWith(QStringLiteral("1/0. dönem"))) {
        fprintf(stderr, "the description editor does not show the row\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before page is destroyed when main returns.
    thePage = nullptr;
    return 0;
}
