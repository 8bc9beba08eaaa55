// Documents written by real word processors (tests/fixtures/rtf):
//   wordpad.rtf              RichEdit/WordPad style: \ansicpg1254, \'xx, \pntext and \pn bullets
//   word.rtf                 Word style: \listtable/\ls bullets and numbers, \uN with \'xx
//                            fallbacks, \* destinations, fields, per-font charsets
//   libreoffice.rtf          LibreOffice Writer, converted from HTML
//   libreoffice_resaved.rtf  our writer's output opened and saved again by LibreOffice
//   libreoffice_lists.rtf    the same for nested bullets, numbers, alignment, highlight,
//                            superscript and subscript
#include "rtf/rtfreader.h"
#include "rtf_test_util.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace sorelta::rtf;

namespace {

// One run of text to find in the read document, with the font family, point size and foreground
// colour it must carry; a set colour is compared in the lower-case "#rrggbb" form that
// QColor::name() gives, e.g. "#c00000".
struct RunCheck {
    const char* text;
    const char* family;
    double points;
    const char* colour;  // "" for the automatic colour
};

// A fixture file, the markup expected from the whole document and the runs whose fonts and colours
// are then checked one by one.
struct FixtureCase {
    const char* file;
    const char* expected;  // markup
    std::vector<RunCheck> runs;
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ReadsExpectedTextAndFormatting)
{
    const FixtureCase& c = GetParam();
    const QByteArray rtf = rtftest::readFixture(QString::fromLatin1(c.file));
    // ASSERT ends this case at once, since an empty input would only make every later check fail
    // for the same reason.
    ASSERT_FALSE(rtf.isEmpty()) << c.file;
    QTextDocument doc;
    readRtf(doc, QByteArrayView(rtf));
    EXPECT_EQ(rtftest::markup(doc), QString::fromUtf8(c.expected));
    for (const RunCheck& run : c.runs) {
        const QString text = QString::fromUtf8(run.text);
        EXPECT_EQ(rtftest::familyOf(doc, text), QString::fromUtf8(run.family)) << run.text;
        EXPECT_DOUBLE_EQ(rtftest::pointSizeOf(doc, text), run.points) << run.text;
        const QTextCharFormat f = rtftest::formatOf(doc, text);
        // Only an explicit foreground brush counts as a colour; a run without one yields an empty
        // string, which matches the "" that RunCheck uses for the automatic colour.
        const QString colour = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString();
        EXPECT_EQ(colour, QString::fromUtf8(run.colour)) << run.text;
    }

    // The stored value is text: reading it as text gives the same document.
    QTextDocument fromText;
    // Latin-1 turns each byte into the character with the same code, so the text form sees exactly
    // the file's bytes, and its escapes and code pages must still decode to the same document as
    // the byte form read above.
    readRtf(fromText, QStringView(QString::fromLatin1(rtf)));
    EXPECT_EQ(rtftest::details(fromText), rtftest::details(doc));
}

// The markup of rtftest::markup puts formatting in tags such as [b:..] or [bi:..], alignment as a
// leading [center], list items as "• " or "1. ", and a line break inside a paragraph as ↵.
const FixtureCase kFixtures[] = {
    {"wordpad.rtf",
     "Yazılım geliştirme alanında [b:beş yıllık] deneyim; [i:İstanbul] ve [u:Ankara] ofislerinde çalıştım.\n"
     "• Müşteri ilişkileri\n"
     "• [b:Proje yönetimi]\n"
     "[s:Eski] ğüşıöç ĞÜŞİÖÇ\n"
     "[center] Ortalı başlık↵ikinci satır",
     {{"Yazılım", "Segoe UI", 11, ""}, {"Eski", "Segoe UI", 11, "#c00000"}, {"Ortalı", "Segoe UI", 14, ""}}},
    {"word.rtf",
     "Yazılım geliştirme alanında [b:beş yıllık] deneyim; [i:İstanbul] ve [u:Ankara] ofislerinde çalıştım.\n"
     "• Müşteri ilişkileri\n"
     "• [b:Proje yönetimi]\n"
     "1. Birinci adım\n"
     "[s:Eski] Café [u:ayse@ornek.com]\n"
     "[center] Ortalı başlık",
     {{"Yazılım", "Calibri", 11, ""},
      {"Eski", "Calibri", 11, "#c00000"},
      {"Café", "Arial", 11, ""},
      {"ayse@", "Calibri", 11, "#0000ff"},
      {"Ortalı", "Calibri", 14, ""}}},
    {"libreoffice.rtf",
     "Yazılım geliştirme alanında [b:beş yıllık] deneyim; [i:İstanbul] ve [u:Ankara] ofislerinde çalıştım.\n"
     "• Müşteri ilişkileri ve [b:proje yönetimi] \n"
     "• Ekip liderliği: [i:ğüşıöç ĞÜŞİÖÇ] \n"
     "[center] [s:eski] kırmızı başlık\n"
     "Son satır↵ikinci satır",
     {{"Yazılım", "Liberation Sans", 11, ""},
      {"Müşteri", "Liberation Serif", 12, ""},
      {"kırmızı", "Liberation Serif", 12, "#c00000"}}},
    {"libreoffice_resaved.rtf",
     "Yazılım geliştirme alanında [b:beş yıllık] deneyim; [i:İstanbul] ve [u:Ankara] {ofis} \\ [biu:ĞÜŞİÖÇ ğüşıöç]\n"
     "[center] Kırmızı başlık[s: eski]\n"
     "• Müşteri ilişkileri\n"
     "• [b:Proje yönetimi]\n"
     "Son satır↵ikinci\tsatır",
     {{"Yazılım", "Segoe UI", 11.5, ""},
      {"Kırmızı", "Liberation Serif", 14, "#c00000"},
      {"eski", "Segoe UI", 11.5, ""}}},
    {"libreoffice_lists.rtf",
     "Giriş vurgulu E=mc2 H2O\n"
     "[right] Sağa yaslı\n"
     "[justify] İki yana yaslı uzun bir paragraf metni.\n"
     "• Madde bir\n"
     "  • Alt madde\n"
     "1. Birinci\n"
     "2. İkinci\n"
     "Son\n",
     {{"Giriş", "Liberation Sans", 11, ""}, {"Alt madde", "Liberation Sans", 11, ""}}},
};

// Names each instance after its file up to the first dot, e.g. "libreoffice_resaved.rtf" becomes
// "libreoffice_resaved", since GoogleTest names take only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rtf, FixtureTest, ::testing::ValuesIn(kFixtures), [](const auto& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

} // namespace
