// Spelling while typing (goals: one changed paragraph of 100 words checked
// in under 2 ms; a keystroke in a 5,000-word description on screen within
// a frame, 16 ms), with Debian's Turkish dictionary.
#include "check/dictionary.h"
#include "check/speller.h"
#include "check/spellservice.h"
#include "editors/spellcheck.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace sorelta;

namespace {

// 100 words of a job description, with a few misspelt ones, an address
// and an acronym among them.
QString paragraph(int variant)
{
    const QString sentence = QStringLiteral(
        "Proje yönetimi, müşteri ilişkilreri ve raporlama süreçlerinde ekibe liderlik ettim; SQL ile "
        "raporları hazırladım ve ayse@example.com adresinden müşterilerle yazıştım. Yazılım geliştirme "
        "ekibinin planlamasını yaptım, haftalık toplantıları yönettim ve bütçeyi izledim. ");
    QString text;
    while (text.split(u' ', Qt::SkipEmptyParts).size() < 100)
        text += sentence;
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts).mid(0, 100);
    return QString::number(variant) + u' ' + words.join(u' ');
}

check::SpellService& service()
{
    static check::SpellService s;
    static bool loaded = [] {
        if (!s.loadNow()) {
            std::fprintf(stderr, "no Turkish dictionary in %s\n", qPrintable(check::Dictionary::systemFolder()));
            std::exit(1);
        }
        return true;
    }();
    (void)loaded;
    return s;
}

// A paragraph whose words the checker has not seen before (the first check
// of a paragraph).
void BM_CheckParagraphFirstTime(benchmark::State& state)
{
    const check::Speller* speller = service().speller();
    const QString text = paragraph(0);
    for (auto _ : state) {
        speller->dictionary()->forgetAnswers();
        benchmark::DoNotOptimize(speller->misspelt(text));
    }
}
BENCHMARK(BM_CheckParagraphFirstTime)->Unit(benchmark::kMicrosecond);

// The paragraph being typed: one word new each time, the others checked
// before.
void BM_CheckChangedParagraph(benchmark::State& state)
{
    const check::Speller* speller = service().speller();
    QString text = paragraph(0);
    speller->misspelt(text);
    const QStringList endings = {QStringLiteral("lar"), QStringLiteral("ler"), QStringLiteral("ı"), QStringLiteral("i"),
                                 QStringLiteral("ını"), QStringLiteral("ini")};
    int n = 0;
    for (auto _ : state) {
        // a word typed into the middle: a new one for the checker
        state.PauseTiming();
        QString changed = text;
        changed.insert(text.size() / 2, QStringLiteral(" rapor") + endings[n % endings.size()] + QString(QChar(u'a' + (n / 6) % 26)) + u' ');
        ++n;
        state.ResumeTiming();
        benchmark::DoNotOptimize(speller->misspelt(changed));
    }
}
BENCHMARK(BM_CheckChangedParagraph)->Unit(benchmark::kMicrosecond);

// A key typed into a 5,000-word description (50 paragraphs) until the edit
// has painted it; with and without spelling.
void BM_KeystrokeIn5000WordDescription(benchmark::State& state)
{
    const bool spelling = state.range(0) != 0;
    editors::SpellCheck::setService(spelling ? &service() : nullptr);
    QTextEdit edit;
    edit.resize(800, 600);
    if (spelling)
        editors::SpellCheck::attach(&edit);
    QString text;
    for (int i = 0; i < 50; ++i)
        text += (i ? QStringLiteral("\n") : QString()) + paragraph(i);
    edit.setPlainText(text);
    edit.show();
    QTest::qWaitForWindowExposed(&edit);
    QTextCursor c(edit.document()->findBlockByNumber(25));
    c.movePosition(QTextCursor::EndOfBlock);
    edit.setTextCursor(c);
    edit.ensureCursorVisible();
    QApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(&edit, Qt::Key_A);
        edit.viewport()->repaint();
    }
    edit.hide();
    editors::SpellCheck::setService(nullptr);
}
BENCHMARK(BM_KeystrokeIn5000WordDescription)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
