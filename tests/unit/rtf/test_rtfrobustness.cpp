// The reader reads whatever a database holds: broken, hostile or random
// input never crashes it, never makes it hang and never makes the document
// grow beyond the input.
#include "rtf/rtfreader.h"
#include "rtf_test_util.h"

#include <QRandomGenerator>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace sorelta::rtf;

namespace {

QByteArray repeat(const char* s, int n)
{
    return QByteArray(s).repeated(n);
}

// Reads input and checks the document stays within the input's size.
QTextDocument* readBounded(QTextDocument& doc, const QByteArray& input)
{
    readRtf(doc, QByteArrayView(input));
    // characterCount and blockCount are both at least 1 even for an empty document, because of the
    // final paragraph separator, hence the + 1 on the input size.
    EXPECT_LE(doc.characterCount(), input.size() + 1);
    EXPECT_LE(doc.blockCount(), input.size() + 1);
    return &doc;
}

// The input is made by a function, so each large input is built only when its case runs, and the
// table itself stays small.
struct BadInput {
    const char* name;
    std::function<QByteArray()> input;
    const char* expected;  // markup, or nullptr when only survival matters
};

class RobustnessTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(RobustnessTest, ReadsWithoutFailing)
{
    const BadInput& c = GetParam();
    const QByteArray input = c.input();
    QTextDocument doc;
    readBounded(doc, input);
    if (c.expected) {
        EXPECT_EQ(rtftest::markup(doc), QString::fromUtf8(c.expected));
    }
    // the text form of the reader takes the same input
    QTextDocument asText;
    // Only survival is checked here: Latin-1 keeps every byte, NULs and high bytes included, as
    // one character of the text form.
    readRtf(asText, QStringView(QString::fromLatin1(input)));
}

// Worth noting: 100000 levels of nesting drop the deep "x" while 200 keep it; in
// huge_sizes_indices_and_levels the huge \ilvl still ends at a bounded depth, shown as sixteen
// spaces before the bullet; \'zz is not an escape, so "zz" stays as text; \bin-5 reads no binary
// data, so "b" is kept.
const BadInput kBadInputs[] = {
    {"extra_closing_braces", [] { return QByteArray(R"({\rtf1 a}}}} b})"); }, "a"},
    {"extra_closing_brace_inside", [] { return QByteArray(R"({\rtf1 {\b a}}} b})"); }, "[b:a]"},
    {"missing_closing_braces", [] { return QByteArray(R"({\rtf1 {\b a{\i b)"); }, "[b:a][bi:b]"},
    {"deep_nesting_100000", [] { return "{\\rtf1 a" + repeat("{\\b ", 100000) + "x" + repeat("}", 100000) + "b}"; },
     "ab"},
    {"deep_nesting_never_closed", [] { return "{\\rtf1 a" + repeat("{", 100000) + "x"; }, "a"},
    {"nesting_below_limit_keeps_text", [] { return "{\\rtf1 " + repeat("{\\i ", 200) + "x" + repeat("}", 200) + "}"; },
     "[i:x]"},
    {"huge_unicode_values",
     [] { return QByteArray(R"({\rtf1 a\u99999999999999999999?b\u-99999999?c\u65535?d\u0?e})"); }, "a\uFFFDb\uFFFDcde"},
    {"huge_uc", [] { return QByteArray(R"({\rtf1 a\uc999999999999\u305 xyz\par}{b}c)"); }, "aı"},
    {"huge_bin", [] { return QByteArray(R"({\rtf1 a\bin99999999999999 xyz})"); }, "a"},
    {"bin_beyond_end_in_skipped_group", [] { return QByteArray(R"({\rtf1 a{\pict\bin2147483647 xyz)"); }, "a"},
    {"negative_bin", [] { return QByteArray(R"({\rtf1 a\bin-5 b})"); }, "ab"},
    {"huge_sizes_indices_and_levels",
     [] { return QByteArray(R"({\rtf1\fs999999999\f999999999\cf999999999\cb-5\ls999999999\ilvl999999999 x\fs-4 y\par})"); },
     "                • xy"},
    {"unknown_and_overlong_control_words",
     [] { return "{\\rtf1\\foobar123 x\\" + QByteArray(1000, 'z') + " y\\*\\qqq z}"; }, "xyz"},
    {"embedded_nuls", [] { return QByteArray("{\\rtf1 a\0b\\'00c\\u0?d}\0", 22); }, "abcd"},
    {"truncated_escapes", [] { return QByteArray(R"({\rtf1 a\'f)"); }, "af"},
    {"truncated_control_word", [] { return QByteArray(R"({\rtf1 a\b)"); }, "a"},
    {"lone_backslash_at_end", [] { return QByteArray(R"({\rtf1 a\)"); }, "a"},
    {"bad_hex_escape", [] { return QByteArray(R"({\rtf1 a\'zzb})"); }, "azzb"},
    {"destination_at_top_level_does_not_hide_the_text", [] { return QByteArray(R"({\rtf1\pict a})"); }, "a"},
    {"broken_tables", [] { return QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset999 ;}{\f}}{\colortbl\red999;;;}\f0\cf2 a})"); },
     "a"},
    {"broken_list_table",
     [] {
         // Despite the stray \listid2, the bare \ls1 and the override that has only \ls0, the \ls1
         // paragraph still reads as the numbered item "1. x", not as the bullet that an unknown
         // override gives.
         return "{\\rtf1{\\*\\listtable{\\list" + repeat("{\\listlevel\\levelnfc0}", 50) +
                "\\listid1}\\listid2}{\\listoverridetable\\ls1\\listid1{\\listoverride\\ls0}}\\ls1 x}";
     },
     "1. x"},
    {"many_paragraphs_and_lists", [] { return "{\\rtf1" + repeat("\\pard\\ls1\\ilvl3 a\\par\\pard\\ls2 b\\par", 5000) + "}"; },
     nullptr},
    {"text_after_the_document", [] { return QByteArray(R"({\rtf1 a} garbage {\b x})"); }, "a"},
    {"no_group_at_all", [] { return QByteArray(R"(plain \b words)"); }, "plain [b:words]"},
    {"binary_junk",
     [] {
         QByteArray junk("{\\rtf1 ");
         QRandomGenerator random(1234);
         // A fixed seed makes the junk the same on every run, so a failing input can be repeated.
         for (int i = 0; i < 200000; ++i)
             junk += char(random.bounded(256));
         return junk;
     },
     nullptr},
    {"rtf_shaped_junk",
     [] {
         static const char* const pieces[] = {"{", "}", "\\b", "\\u-5", "\\'", "\\*", "\\pn", "\\par", "x", " ",
                                             "\\fonttbl", "\\bin3", "\\ls1", "\\uc9", "\\pntext", "\\'fd", ";"};
         QByteArray junk("{\\rtf1 ");
         QRandomGenerator random(99);
         for (int i = 0; i < 50000; ++i)
             junk += pieces[random.bounded(int(std::size(pieces)))];
         return junk;
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Rtf, RobustnessTest, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Robustness, EveryTruncationOfTheFixtures)
{
    for (const char* name : {"wordpad.rtf", "word.rtf", "libreoffice.rtf"}) {
        const QByteArray rtf = rtftest::readFixture(QString::fromLatin1(name));
        ASSERT_FALSE(rtf.isEmpty()) << name;
        // The step keeps the cuts near 400 per fixture: a 20000-byte file is cut every 50 bytes,
        // while a file under 400 bytes gets step 1 and so every prefix.
        const int step = std::max<qsizetype>(1, rtf.size() / 400);
        for (int n = 0; n < rtf.size(); n += step) {
            QTextDocument doc;
            // n starts at 0, so the empty input is read as well.
            readBounded(doc, rtf.left(n));
        }
    }
}

} // namespace
