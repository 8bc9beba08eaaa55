// Reading and writing RTF descriptions: a 100 KB description (goal: under
// 10 ms median each way) and the 5 KB one an editor loads when the current
// row changes.
#include "rtf/richtext.h"
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <benchmark/benchmark.h>

using namespace sorelta::rtf;

namespace {

// A description as the editors make it: paragraphs of Turkish text with
// bold, italic and underlined words, and bulleted lists between them.
void buildDescription(QTextDocument& doc, qsizetype rtfBytes)
{
    // The default font of Segoe UI at 15 pixels is set before the document is cleared.
    QFont font("Segoe UI");
    font.setPixelSize(15);
    doc.setDefaultFont(font);
    // Clearing first means a document passed in with text still starts empty.
    doc.clear();
    QTextCursor c(&doc);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // The first flag stops an empty block from being inserted before the first paragraph.
    bool first = true;
    // The whole document is rewritten as RTF on every round until the output reaches rtfBytes. For
    // Arg(100) the target is 102400 bytes, and the loop ends on the first round whose output is at
    // least that long, so the result can be slightly over. This cost falls outside the timing.
    for (int n = 0; writeRtf(doc).size() < rtfBytes; ++n) {
        if (!first)
            c.insertBlock(QTextBlockFormat());
        first = false;
        c.insertText(QStringLiteral("%1. dönem: Yazılım geliştirme ekibinde ").arg(n), plain);
        c.insertText(QStringLiteral("kıdemli mühendis"), bold);
        c.insertText(QStringLiteral(" olarak çalıştım; müşteri ilişkileri, "), plain);
        c.insertText(QStringLiteral("proje yönetimi"), italic);
        c.insertText(QStringLiteral(" ve ekip liderliği görevlerini üstlendim. Günlük işlerde "), plain);
        c.insertText(QStringLiteral("çözüm odaklı"), underline);
        c.insertText(QStringLiteral(" yaklaşımımla öne çıktım."), plain);
        // A new block turned into a disc list holds the first bullet, and the insertBlock after it
        // adds the second item of the same list.
        c.insertBlock(QTextBlockFormat());
        c.createList(bullets);
        c.insertText(QStringLiteral("Şirket içi eğitimler düzenledim"), plain);
        c.insertBlock();
        c.insertText(QStringLiteral("Başarılı"), bold);
        c.insertText(QStringLiteral(" ürün teslimleri: İzmir, Ankara, İstanbul"), plain);
    }
}

// The document is returned in the stored richTextValue form, the value the readers and
// loadRichText take in.
QString description(qsizetype bytes)
{
    QTextDocument doc;
    buildDescription(doc, bytes);
    return richTextValue(doc);
}

void BM_ReadRtf(benchmark::State& state)
{
    // state.range(0) is in kilobytes, so Arg(100) builds a description of about 100 KB.
    const QString value = description(state.range(0) * 1024);
    QTextDocument doc;
    for (auto _ : state) {
        // Every iteration reads into the same QTextDocument.
        readRtf(doc, QStringView(value));
        benchmark::DoNotOptimize(doc.characterCount());
    }
    // value.size() counts QString UTF-16 units, and these units are what the bytes-processed
    // figure reports.
    state.SetBytesProcessed(state.iterations() * value.size());
    state.counters["rtf_bytes"] = double(value.size());
}

void BM_WriteRtf(benchmark::State& state)
{
    QTextDocument doc;
    buildDescription(doc, state.range(0) * 1024);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray rtf = writeRtf(doc);
        size = rtf.size();
        // Passing constData to DoNotOptimize keeps the written RTF from being discarded unused.
        benchmark::DoNotOptimize(rtf.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["rtf_bytes"] = double(size);
}

// What a rich-text editor does with the stored value when the row changes.
void BM_LoadRichText(benchmark::State& state)
{
    const QString value = description(state.range(0) * 1024);
    QTextDocument doc;
    for (auto _ : state) {
        loadRichText(doc, value);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.counters["rtf_bytes"] = double(value.size());
}

// A RichEdit/WordPad-style document of the same size: code page escapes,
// toggles instead of groups, \pntext bullets.
void BM_ReadRichEditStyle(benchmark::State& state)
{
    // The header declares code page 1254, a font with \fcharset162 and a Symbol font, which the
    // \pntext bullets use through \f1.
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1254\\deff0\\nouicompat\\deflang1055{\\fonttbl{\\f0\\fnil\\fcharset162 Segoe UI;}"
                     "{\\f1\\fnil\\fcharset2 Symbol;}}\n\\viewkind4\\uc1\n";
    const QByteArray paragraph =
        "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang31 Yaz\\'fdl\\'fdm geli\\'fetirme ekibinde \\b k\\'fddeml\\'fd "
        "m\\'fchendis\\b0  olarak \\'e7al\\'fd\\'fet\\'fdm; \\i proje y\\'f6netimi\\i0  ve \\ul ekip liderli\\'f0i\\ulnone "
        "g\\'f6revlerini \\'fcstlendim.\\par\n"
        "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720 \\'deirket i\\'e7i "
        "e\\'f0itimler d\\'fczenledim\\par\n{\\pntext\\f1\\'b7\\tab}\\b Ba\\'fear\\'fdl\\'fd\\b0  \\'fcr\\'fcn teslimleri\\par\n";
    // Whole paragraphs are appended until the size reaches state.range(0) KB, so the document can
    // end slightly over; the closing brace comes after.
    while (rtf.size() < state.range(0) * 1024)
        rtf += paragraph;
    rtf += "}\n";
    // Every byte of the RTF is ASCII, so fromLatin1 keeps it unchanged.
    const QString value = QString::fromLatin1(rtf);
    QTextDocument doc;
    for (auto _ : state) {
        readRtf(doc, QStringView(value));
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * value.size());
    state.counters["rtf_bytes"] = double(value.size());
}

// Each benchmark runs ten repetitions, and only the aggregates are reported; the editor case uses
// the 5 KB size.
BENCHMARK(BM_ReadRtf)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_WriteRtf)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadRichEditStyle)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadRichText)->Arg(5)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // benchmark::Initialize removes its own flags from argc and argv before QCoreApplication sees
    // the arguments.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
