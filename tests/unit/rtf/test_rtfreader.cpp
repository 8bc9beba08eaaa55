// The reader on small documents, one feature per case.
#include "rtf/rtfreader.h"
#include "rtf_test_util.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace sorelta::rtf;
using rtftest::markup;

namespace {

// One small document and the markup it must read as; name becomes the GoogleTest instance name, so
// it must be unique and made of letters, digits and underscores.
struct ReadCase {
    const char* name;
    const char* rtf;
    const char* expected;  // markup of the document read
};

class ReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReaderTest, ReadsTextAndFormatting)
{
    const ReadCase& c = GetParam();
    QTextDocument doc;
    readRtf(doc, QByteArrayView(c.rtf));
    EXPECT_EQ(markup(doc), QString::fromUtf8(c.expected)) << c.rtf;
}

const ReadCase kReadCases[] = {
    {"paragraphs_lines_tabs", R"({\rtf1 one\par two\line three\tab four\par})", "one\ntwo↵three\tfour"},
    {"source_line_ends_ignored", "{\\rtf1 a\r\nb\nc}", "abc"},
    {"empty_paragraphs_kept_last_par_closes", R"({\rtf1 a\par\par b\par\par})", "a\n\nb\n"},
    {"toggles", R"({\rtf1 \b B\b0 n\i I\i0 n\ul U\ulnone n\ul V\ul0 n\strike S\strike0 n\uldb W\ulnone})",
     "[b:B]n[i:I]n[u:U]n[u:V]n[s:S]n[u:W]"},
    {"groups_restore_character_state", R"({\rtf1 a{\b b{\i c}d}e})", "a[b:b][bi:c][b:d]e"},
    {"plain_resets_character_state", R"({\rtf1\b\i\ul a\plain b})", "[biu:a]b"},
    {"escapes", R"({\rtf1 \{x\} \\ a\~b})", "{x} \\ a\u00A0b"},
    {"named_characters", R"({\rtf1 \bullet\lquote\rquote\ldblquote\rdblquote\endash\emdash})", "•‘’“”–—"},
    {"hex_decoded_by_default_code_page_1254", R"({\rtf1\ansi \'fd\'fe\'f0\'dd\'de\'d0})", "ışğİŞĞ"},
    {"hex_decoded_by_declared_code_page", R"({\rtf1\ansi\ansicpg1252 \'fd\'e9})", "ýé"},
    {"hex_decoded_by_font_charset",
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset162 B;}{\f2\fcharset204 C;}{\f3\fcharset2 Symbol;}}\f0\'fd\f1\'fd\f2\'e0\f3\'b7})",
     "ýıа•"},
    {"unicode_with_fallbacks", R"({\rtf1 \u305?\u351\'fe\uc2\u287\'f0\'f0\uc0\u304 x})", "ışğİx"},
    {"unicode_negative_values", R"({\rtf1 \u-3913?\u-10179?\u-8704?})", "\uF0B7\U0001F600"},
    {"unicode_fallback_ends_at_group", R"({\rtf1\uc3\u305{\b x}})", "ı[b:x]"},
    {"unicode_fallback_counts_hex_and_words", R"({\rtf1\uc2\u305\'fd\tab x})", "ıx"},
    {"star_destinations_skipped", R"({\rtf1 a{\*\generator Riched20;}{\*\unknownthing {x}y}b})", "ab"},
    {"known_destinations_skipped",
     R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}}{\info{\title T}}a{\pict\bin4 {{}}}b{\header h}c})",
     "abc"},
    {"upr_ansi_form_read_unicode_form_skipped", R"({\rtf1 {\upr{a\'fd}{\*\ud{a\u305?}}}b})", "aıb"},
    {"field_result_shown", R"({\rtf1{\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}} {\field{\fldinst PAGE}{\fldrslt 1}}})",
     "link 1"},
    {"hidden_text_skipped", R"({\rtf1 a{\v hidden}b})", "ab"},
    {"alignment_and_pard",
     R"({\rtf1\pard\qc c\par r\qr\par\pard\qj j\par\pard l\par})", "[center] c\n[right] r\n[justify] j\nl"},
    {"richedit_pn_bullets_last_until_pard",
     R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}\pard{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1{\pntxtb\'b7}}a\par{\pntext\f1\'b7\tab}b\par\pard c\par})",
     "• a\n• b\nc"},
    {"richedit_pn_numbering", R"({\rtf1\pard{\pntext 1.\tab}{\*\pn\pnlvlbody\pndec{\pntxta .}}a\par{\pntext 2.\tab}b\par})",
     "1. a\n2. b"},
    {"bullet_text_alone_makes_a_bullet", R"({\rtf1\pard{\pntext\'95\tab}a\par\pard b\par})", "• a\nb"},
    {"list_table_bullets_numbers_and_levels",
     R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}}{\listlevel\levelnfc23}\listid7}{\list{\listlevel\levelnfc0}\listid8}}{\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}{\listoverride\listid8\ls2}})"
     R"(\pard\ls1{\listtext\'95\tab}a\par\pard\ls1\ilvl1 b\par\pard\ls1 c\par\pard\ls2 d\par\pard\ls2 e\par\pard f\par\pard\ls2 g\par})",
     "• a\n  • b\n• c\n1. d\n2. e\nf\n3. g"},
    {"unknown_list_override_is_a_bullet", R"({\rtf1\pard\ls5 a\par})", "• a"},
    {"final_paragraph_keeps_its_properties", R"({\rtf1 \pard\qc centred})", "[center] centred"},
};

INSTANTIATE_TEST_SUITE_P(Rtf, ReaderTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, FontsSizesAndColours)
{
    QTextDocument doc;
    // \fs counts half points, so \fs20 is 10 pt and \fs31 is 15.5 pt; colour table entry 0 is the
    // empty automatic entry, so \cf1 is (255,0,0), \cf2 is (0,128,0), and \highlight1 takes its
    // background from the same table.
    readRtf(doc, QByteArrayView(R"({\rtf1\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman\fcharset162{\*\panose 0}Times New Roman;}})"
                                R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
                                R"(\f0\fs20 small {\f1\fs31\cf1 big}{\cf2\highlight1 green}\plain plain})"));
    EXPECT_EQ(rtftest::familyOf(doc, "small"), "Arial");
    EXPECT_DOUBLE_EQ(rtftest::pointSizeOf(doc, "small"), 10);
    EXPECT_EQ(rtftest::familyOf(doc, "big"), "Times New Roman");
    EXPECT_DOUBLE_EQ(rtftest::pointSizeOf(doc, "big"), 15.5);
    EXPECT_EQ(rtftest::formatOf(doc, "big").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(rtftest::formatOf(doc, "green").foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(rtftest::formatOf(doc, "green").background().color(), QColor(255, 0, 0));
    // Text with no \cf carries no foreground property at all, rather than an explicit black.
    EXPECT_FALSE(rtftest::formatOf(doc, "small").hasProperty(QTextFormat::ForegroundBrush));
    // \plain goes back to the default font (\deff0) at 12 pt
    EXPECT_EQ(rtftest::familyOf(doc, "plain"), "Arial");
    EXPECT_DOUBLE_EQ(rtftest::pointSizeOf(doc, "plain"), 12);
}

TEST(Reader, ReplacesContentAndKeepsDocumentSettings)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont("Segoe UI", 9));
    doc.setPlainText("old text\nsecond");
    // Reading replaces the earlier two paragraphs completely while the checks below show that the
    // document's default font and undo setting are left alone.
    readRtf(doc, QByteArrayView(R"({\rtf1 new})"));
    EXPECT_EQ(doc.toPlainText(), "new");
    EXPECT_EQ(doc.defaultFont().family(), "Segoe UI");
    EXPECT_TRUE(doc.isUndoRedoEnabled());
    // Loading must leave no undo step, so undo cannot bring back the text that was there before
    // the read.
    EXPECT_FALSE(doc.isUndoAvailable());
}

TEST(Reader, TextValueTakesCharactersAsTheyAre)
{
    // A value held as text: a non-ASCII character is itself, not a byte of
    // a code page; escapes are still decoded by the code page.
    QTextDocument doc;
    // In the text form "Işık" is taken as the characters themselves, while the \'fd escape still
    // goes through code page 1254 and gives ı.
    readRtf(doc, QStringView(u"{\\rtf1\\ansi\\ansicpg1254 Işık \\'fd}"));
    EXPECT_EQ(doc.toPlainText(), u"Işık ı");
    // The byte form gets the same word as raw code page bytes and must decode them through the
    // declared code page into the same text.
    readRtf(doc, QByteArrayView("{\\rtf1\\ansi\\ansicpg1254 I\xfe\xfdk}"));
    EXPECT_EQ(doc.toPlainText(), u"Işık");
}

} // namespace

// With a character limit the text stops there, marked "…"; a paragraph
// break counts as a character, hidden text and tables do not, and the
// formatting of the kept text stays.
TEST(Reader, StopsAtTheCharacterLimitWithAMark)
{
    // cut is the return value readRtf must give: true when the limit dropped some of the text.
    struct Case {
        const char* rtf;
        qsizetype limit;
        const char* expected;
        bool cut;
    };
    // Traces: "abc", the break and "d" make five, so the rest becomes "…"; with limit 8 all eight
    // characters fit and nothing is cut; the hidden group and the \* group count nothing, so "ab"
    // and "c" reach 3; four \par give only two breaks at limit 2; limit 0 leaves the mark alone.
    const Case cases[] = {
        {R"({\rtf1 abc\par defg})", 5, "abc\nd…", true},
        {R"({\rtf1 abc\par defg})", 8, "abc\ndefg", false},
        {R"({\rtf1 abc\par defg})", 3, "abc…", true},
        {R"({\rtf1 \b ab\b0 {\v hidden}{\*\generator x}cd})", 3, "[b:ab]c…", true},
        {R"({\rtf1 \par\par\par\par})", 2, "\n\n…", true},
        {R"({\rtf1 abc})", 0, "…", true},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        // The three-argument form returns whether the text was cut, and the check on the next line
        // shows the kept runs keep their formatting.
        EXPECT_EQ(readRtf(doc, QStringView(QString::fromUtf8(c.rtf)), c.limit), c.cut) << c.rtf;
        EXPECT_EQ(markup(doc), QString::fromUtf8(c.expected)) << c.rtf << " limit " << c.limit;
    }
}
