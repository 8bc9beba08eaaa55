// The writer: documents built in code survive writing and reading back, and
// the written RTF has the form other word processors need.
#include "rtf/richtext.h"
#include "rtf/rtfreader.h"
#include "rtf/rtfwriter.h"
#include "rtf_test_util.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <functional>
#include <gtest/gtest.h>

using namespace sorelta::rtf;
using rtftest::details;
using rtftest::markup;

namespace {

// Builds a character format from the letters b, i, u and s in any order; any other letter is
// ignored, and "" gives a format with nothing set, which reads back as plain text.
QTextCharFormat styled(const char* letters)
{
    QTextCharFormat f;
    const std::string_view s(letters);
    if (s.find('b') != s.npos)
        f.setFontWeight(QFont::Bold);
    if (s.find('i') != s.npos)
        f.setFontItalic(true);
    if (s.find('u') != s.npos)
        f.setFontUnderline(true);
    if (s.find('s') != s.npos)
        f.setFontStrikeOut(true);
    return f;
}

// Indent 1 is the top level; indent 2 appears in the markup two spaces deeper, as in "  • alt".
QTextListFormat listFormat(QTextListFormat::Style style, int indent = 1)
{
    QTextListFormat f;
    f.setStyle(style);
    f.setIndent(indent);
    return f;
}

// build fills an empty document whose default font is Segoe UI 11; expected checks only what build
// made, before anything is written.
struct RoundTripCase {
    const char* name;
    std::function<void(QTextCursor&)> build;
    const char* expected;  // markup, to show the case's content
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, WriterThenReaderKeepsEverything)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont("Segoe UI", 11));
    QTextCursor cursor(&doc);
    GetParam().build(cursor);
    // ASSERT stops the case if the build itself went wrong, so the later checks are left to the
    // writer and the reader.
    ASSERT_EQ(markup(doc), QString::fromUtf8(GetParam().expected));

    const QByteArray rtf = writeRtf(doc);
    QTextDocument back;
    // The document read back gets the same default font as the source, so runs that use the
    // default compare on equal terms.
    back.setDefaultFont(doc.defaultFont());
    readRtf(back, QByteArrayView(rtf));
    EXPECT_EQ(details(back), details(doc)) << rtf.constData();
    // the value stored in the database reads back the same way
    QTextDocument loaded;
    loaded.setDefaultFont(doc.defaultFont());
    // Second route: the stored value made by richTextValue and read by loadRichText must give the
    // same details as the source.
    loadRichText(loaded, richTextValue(doc));
    EXPECT_EQ(details(loaded), details(doc));
}

const RoundTripCase kRoundTrips[] = {
    {"turkish_letters",
     [](QTextCursor& c) {
         c.insertText(u"ÇĞİÖŞÜ çğıöşü "_qs, styled(""));
         c.insertText(u"Işıl"_qs, styled("b"));
         c.insertText(u" ağaç"_qs, styled("i"));
     },
     "ÇĞİÖŞÜ çğıöşü [b:Işıl][i: ağaç]"},
    {"nested_formatting",
     [](QTextCursor& c) {
         c.insertText("a", styled(""));
         c.insertText("b", styled("b"));
         c.insertText("c", styled("bi"));
         c.insertText("d", styled("biu"));
         c.insertText("e", styled("bius"));
         c.insertText("f", styled("us"));
         c.insertText("g", styled("s"));
     },
     "a[b:b][bi:c][biu:d][bius:e][us:f][s:g]"},
    {"fonts_sizes_colours",
     [](QTextCursor& c) {
         QTextCharFormat f;
         f.setFontFamilies({"Liberation Serif"});
         f.setFontPointSize(15.5);
         c.insertText("serif ", f);
         f = QTextCharFormat();
         f.setForeground(QColor(192, 0, 0));
         f.setFontPointSize(8);
         c.insertText("red ", f);
         f.setBackground(QColor(255, 255, 0));
         c.insertText("marked", f);
         f = QTextCharFormat();
         f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
         c.insertText("2", f);
         f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
         c.insertText("x", f);
     },
     "serif red marked2x"},
    {"bullets_levels_and_numbers",
     [](QTextCursor& c) {
         c.insertText("intro", styled(""));
         c.insertBlock();
         c.createList(listFormat(QTextListFormat::ListDisc));
         c.insertText(u"birinci madde"_qs, styled(""));
         c.insertBlock();
         c.insertText(u"ikinci"_qs, styled("b"));
         c.insertBlock();
         c.createList(listFormat(QTextListFormat::ListCircle, 2));
         c.insertText("alt", styled(""));
         // An empty block format takes the new block out of the list, so "plain" becomes an
         // ordinary paragraph.
         c.insertBlock(QTextBlockFormat());
         c.insertText("plain", styled(""));
         c.insertBlock();
         c.createList(listFormat(QTextListFormat::ListDecimal));
         c.insertText("one", styled(""));
         c.insertBlock();
         c.insertText("two", styled(""));
         c.insertBlock(QTextBlockFormat());
         // A new list after a plain block, so its numbering starts again at 1, which the markup
         // shows as "1. again" even with the lower-alpha style.
         c.createList(listFormat(QTextListFormat::ListLowerAlpha));
         c.insertText("again", styled(""));
     },
     "intro\n• birinci madde\n• [b:ikinci]\n  • alt\nplain\n1. one\n2. two\n1. again"},
    {"alignment_breaks_and_special_characters",
     [](QTextCursor& c) {
         QTextBlockFormat b;
         b.setAlignment(Qt::AlignHCenter);
         c.setBlockFormat(b);
         c.insertText(u"{braces} \\ back\u2028second\tcolumn"_qs, styled(""));
         b.setAlignment(Qt::AlignRight);
         c.insertBlock(b);
         // A space and digits right after a control word: unless the word is ended by its
         // delimiter space, the digits would be read as its parameter and the space would be lost.
         c.insertText(u" 12 leading space, digits"_qs, styled("b"));
         b.setAlignment(Qt::AlignJustify);
         c.insertBlock(b);
         // 😀 lies outside the 16-bit range and needs two UTF-16 units, while the no-break space
         // must not turn into an ordinary space.
         c.insertText(u"€ \u00A0 😀 ∑"_qs, styled(""));
     },
     "[center] {braces} \\ back↵second\tcolumn\n[right] [b: 12 leading space, digits]\n[justify] € \u00A0 😀 ∑"},
    {"empty_paragraphs",
     [](QTextCursor& c) {
         c.insertBlock();
         c.insertText("middle", styled(""));
         c.insertBlock();
         c.insertBlock();
     },
     "\nmiddle\n\n"},
    {"empty_document", [](QTextCursor&) {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Rtf, RoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Writer, WritesSevenBitRtfWithUnicodeEscapes)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(u"ışİ"_qs, styled("b"));
    const QByteArray rtf = writeRtf(doc);

    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1254")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0"));
    EXPECT_TRUE(rtf.contains("\\uc1"));
    EXPECT_TRUE(rtf.contains("\\b \\u305?\\u351?\\u304?}")) << rtf.constData();
    // Every byte below 0x80: the written RTF is pure 7-bit, with all other characters as escapes.
    for (const char ch : rtf)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80);
    // Equal brace counts are needed for balanced groups, though they do not prove the order is
    // right.
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
}

TEST(Writer, WritesBulletsForListAwareAndOlderReaders)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.createList(listFormat(QTextListFormat::ListDisc));
    c.insertText("madde");
    const QByteArray rtf = writeRtf(doc);

    // Word and LibreOffice: a list definition and its override, \ls on the paragraph
    EXPECT_TRUE(rtf.contains("{\\*\\listtable{\\list")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\levelnfc23"));
    // The override gives \ls1 to list 1, and \listoverridecount0 says it overrides no levels of
    // that list.
    EXPECT_TRUE(rtf.contains("{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"));
    EXPECT_TRUE(rtf.contains("\\pard\\ls1\\ilvl0"));
    // RichEdit and older readers: the bullet as text and as \pn numbering
    EXPECT_TRUE(rtf.contains("\\u8226\\'95\\tab}{\\*\\pn\\pnlvlblt")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\pntext\\f0"));
}

TEST(Writer, PixelSizedDefaultFontIsWrittenInNearestHalfPoint)
{
    // The editors use Segoe UI at 15 px: 11.25 pt at 96 dpi.
    QTextDocument doc;
    QFont font("Segoe UI");
    font.setPixelSize(15);
    doc.setDefaultFont(font);
    doc.setPlainText("metin");
    QTextDocument back;
    readRtf(back, QByteArrayView(writeRtf(doc)));
    EXPECT_EQ(rtftest::familyOf(back, "metin"), "Segoe UI");
    // 15 × 72 / 96 = 11.25 pt lies halfway between 11 and 11.5; the size that comes back is 11.5,
    // i.e. 23 half points.
    EXPECT_DOUBLE_EQ(rtftest::pointSizeOf(back, "metin"), 11.5);
}

struct LoadCase {
    const char* name;
    const char* value;
    const char* expected;  // markup
};

class LoadRichTextTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadRichTextTest, RtfOnlyWhenTheValueStartsAsRtf)
{
    QTextDocument doc;
    doc.setPlainText("previous");
    // The document holds "previous" first, so each case also shows that loading replaces it, down
    // to an empty document for the empty value.
    loadRichText(doc, QString::fromUtf8(GetParam().value));
    EXPECT_EQ(markup(doc), QString::fromUtf8(GetParam().expected));
}

const LoadCase kLoadCases[] = {
    {"rtf", R"({\rtf1\ansi \b kal\'fdn\b0  metin})", "[b:kalın] metin"},
    {"urtf", R"({\urtf1 \i x})", "[i:x]"},
    {"richedit_urtf", R"({urtf1 \i x})", "[i:x]"},
    {"plain_text", "Düz metin\nikinci satır", "Düz metin\nikinci satır"},
    {"plain_text_with_rtf_inside", R"(not rtf {\rtf1 \b x})", R"(not rtf {\rtf1 \b x})"},
    {"leading_space_is_plain_text", R"( {\rtf1 x})", R"( {\rtf1 x})"},
    {"empty_value", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Rtf, LoadRichTextTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Inputs on which writing what was read once changed the document (found by
// fuzzing): what the reader makes of them must survive the writer.
struct StableCase {
    const char* name;
    // A QByteArray, so a case can hold bytes such as \x7f and \x01 exactly as written.
    QByteArray rtf;
};

class StableTest : public ::testing::TestWithParam<StableCase> {};

// The second read must match the first in details, and writing it again must give the same bytes,
// so one pass through the writer is enough to settle the document.
TEST_P(StableTest, ReadWriteReadKeepsTheDocument)
{
    QTextDocument first;
    readRtf(first, QByteArrayView(GetParam().rtf));
    const QByteArray written = writeRtf(first);
    QTextDocument second;
    readRtf(second, QByteArrayView(written));
    EXPECT_EQ(details(second), details(first)) << written.constData();
    EXPECT_EQ(writeRtf(second), written);
}

// In delete_character the literal is split after \x7f because a C++ \x escape takes every hex
// digit that follows, and "b" would have joined it.
const StableCase kStableCases[] = {
    {"empty_paragraph_font", R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier;}}\f1\fs40\par\f0\fs20 x\par\f1\fs30\par})"},
    {"empty_bulleted_paragraph", R"({\rtf1\pard{\pntext\'95\tab}{\*\pn\pnlvlblt}\fs36\par\pard\fs20 x\par})"},
    {"delete_character", "{\\rtf1 a\x7f" "b\\u127?c}"},
    {"control_characters_in_font_name", "{\\rtf1{\\fonttbl{\\f0 Seg\x01oe\\u2? UI;}{\\f1 Segoe UI;}}\\f0 a\\f1 b}"},
    {"tiny_font_size", R"({\rtf1\fs1 a\fs2 b\fs0 c})"},
};

INSTANTIATE_TEST_SUITE_P(Rtf, StableTest, ::testing::ValuesIn(kStableCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
