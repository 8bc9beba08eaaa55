/*
 * Tests the INI layer at two levels: IniDocument parses, edits and prints text directly, while
 * SettingsFile wraps a file on disk through load, read and write calls, then save. Each file test
 * writes raw bytes into a fresh TestDir, loads them, then checks the values read or the bytes
 * written back. The cases cover how booleans and texts are parsed, how foreign lines and duplicate
 * sections are kept, which encodings are recognised, and how oversized, garbled, unwritable or
 * space-limited files are handled while the old file stays as it was.
 */
#include "data/inifile.h"
#include "app/settingsfile.h"
#include "filesizelimit.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sorelta::app;
using namespace sorelta::data;

namespace {

// Section names shared by the tests; in EditsInPlaceKeepingForeignLines the text spells the first
// one as [chk], and these still reach it.
QString chk() { return QStringLiteral("Chk"); }
QString btn() { return QStringLiteral("Btn"); }

// Writes the bytes exactly as given, replacing any earlier content; a failed open fails the test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the raw bytes, or an empty array when the file cannot be opened, so a missing file
// differs from any non-empty expected content.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each case goes into its own set.cv and is read back through SettingsFile, so parsing is checked
// as a loaded file sees it.
TEST(IniBoolean, ReadsIntegersAndFallsBackOnAnythingElse)
{
    struct Case {
        const char* value;
        bool def;
        bool expected;
    };
    // Decimal or 0x/0X hex integers, with or without surrounding blanks, read as true when
    // nonzero; anything else gives the default. For example, "yes" gives false with default false
    // and true with default true, and "0x" without digits is not a number.
    const Case cases[] = {
        {"1", false, true},     {"0", true, false},     {"2", false, true},   {"-1", false, true},
        {"0x1", false, true},   {"0x0", true, false},   {"0X10", false, true}, {" 1 ", false, true},
        {"yes", false, false},  {"yes", true, true},    {"", false, false},   {"", true, true},
        {"1a", false, false},   {"true", true, true},   {"0x", false, false}, {"99999999999", true, true},
    };
    for (const Case& c : cases) {
        // The value is placed with arg, so the empty case yields the line "Kssl1=".
        const IniDocument doc = IniDocument::fromText(QStringLiteral("[Chk]\nKssl1=%1\n").arg(QLatin1String(c.value)));
        TestDir dir;
        writeBytes(dir.filePath(QStringLiteral("set.cv")), doc.toUtf8());
        SettingsFile f(dir.filePath(QStringLiteral("set.cv")));
        f.load();
        EXPECT_EQ(f.readBool(chk(), QStringLiteral("Kssl1"), c.def), c.expected) << c.value << " default " << c.def;
    }
}

TEST(IniDocument, EditsInPlaceKeepingForeignLines)
{
    // CRLF endings, a comment, a foreign section and blank lines must all survive the edits
    // unchanged.
    const QString text = QStringLiteral(
        "; kept comment\r\n[Extra]\r\nfoo = bar\r\n\r\n[chk]\r\nkssl1=0\r\nOther=x\r\n\r\n[Btn]\r\n13=ESKİ\r\n");
    IniDocument doc = IniDocument::fromText(text);
    doc.setValue(chk(), QStringLiteral("Kssl1"), QStringLiteral("1"));      // replaced where it stands
    doc.setValue(chk(), QStringLiteral("Ek_B"), QStringLiteral("0"));       // added to the section
    doc.setValue(btn(), QStringLiteral("13"), QStringLiteral("PROJELER"));
    doc.setValue(QStringLiteral("Yeni"), QStringLiteral("a"), QStringLiteral("b")); // new section at the end
    // The existing key keeps its own spelling kssl1. The new key goes after the section's last
    // entry and before its blank line, new lines take the file's CRLF ending, and Yeni follows the
    // final line.
    EXPECT_EQ(doc.toText(), QStringLiteral("; kept comment\r\n[Extra]\r\nfoo = bar\r\n\r\n[chk]\r\nkssl1=1\r\n"
                                           "Other=x\r\nEk_B=0\r\n\r\n[Btn]\r\n13=PROJELER\r\n[Yeni]\r\na=b\r\n"));
    // Lookups ignore case in both section and key, and the blanks around '=' are not part of the
    // value.
    EXPECT_EQ(doc.value(QStringLiteral("EXTRA"), QStringLiteral("FOO")), QStringLiteral("bar"));
}

TEST(IniDocument, ValuesRoundTripIncludingBlanksQuotesAndEmpty)
{
    // Each value is set, serialised to UTF-8, parsed back and must return equal, including leading
    // and trailing blanks, surrounding quotes, and '=' or ';' inside the value.
    const QString values[] = {
        QStringLiteral("İŞ DENEYİMİ"), QString(), QStringLiteral("  ÖZEL  "), QStringLiteral("\"alıntı\""),
        QStringLiteral("a=b;c"), QStringLiteral("ğüşıöç ĞÜŞİÖÇ"),
    };
    for (const QString& v : values) {
        IniDocument doc;
        doc.setValue(btn(), QStringLiteral("1"), v);
        const IniDocument back = IniDocument::fromText(QString::fromUtf8(doc.toUtf8()));
        EXPECT_EQ(back.value(btn(), QStringLiteral("1")), v) << v.toStdString();
    }
    IniDocument doc;
    // A line break cannot stay inside one INI line, so the two words come back joined by a space.
    doc.setValue(btn(), QStringLiteral("1"), QStringLiteral("İKİ\nSATIR"));
    EXPECT_EQ(IniDocument::fromText(doc.toText()).value(btn(), QStringLiteral("1")), QStringLiteral("İKİ SATIR"));
}

TEST(IniDocument, SecondSectionOfTheSameNameIsIgnored)
{
    // Only the first [Chk] counts: Kssl1 reads 1 from it, and Kssl2, present only in the second
    // section, reads as absent.
    IniDocument doc = IniDocument::fromText(QStringLiteral("[Chk]\nKssl1=1\n[Chk]\nKssl1=0\nKssl2=1\n"));
    EXPECT_EQ(doc.value(chk(), QStringLiteral("Kssl1")), QStringLiteral("1"));
    EXPECT_FALSE(doc.value(chk(), QStringLiteral("Kssl2")).has_value());
    doc.setValue(chk(), QStringLiteral("Kssl2"), QStringLiteral("0"));
    // The write lands in the first section after Kssl1, and the second section stays as it was in
    // the text.
    EXPECT_EQ(doc.toText(), QStringLiteral("[Chk]\nKssl1=1\nKssl2=0\n[Chk]\nKssl1=0\nKssl2=1\n"));
}

TEST(SettingsEncoding, ReadsUtf8Utf16AndCodePage1254)
{
    const QString title = QStringLiteral("ŞİRKET ÇALIŞMALARI ĞÜÖ ışğ");
    const QString text = QStringLiteral("[Btn]\r\n13=") + title + QStringLiteral("\r\n");
    // UTF-16 little-endian built by hand after its byte order mark; mid(2) below gives the same
    // bytes without the mark.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : text) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    // the same text in code page 1254
    QByteArray cp1254 = "[Btn]\r\n13=";
    cp1254 += QByteArray("\xDE\xDD" "RKET \xC7" "ALI\xDE" "MALARI \xD0\xDC\xD6 \xFD\xFE\xF0\r\n");
    // The big-endian counterpart, high byte first.
    QByteArray utf16be("\xFE\xFF", 2);
    for (const QChar c : text) {
        utf16be.append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() & 0xFF));
    }
    // Seven encodings of one text: UTF-8 with and without BOM, UTF-16 in both byte orders with and
    // without BOM, and code page 1254. Each must yield the same title.
    const QByteArray variants[] = {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                   utf16, utf16.mid(2), utf16be, utf16be.mid(2), cp1254};
    for (const QByteArray& bytes : variants) {
        TestDir dir;
        writeBytes(dir.filePath(QStringLiteral("set.cv")), bytes);
        SettingsFile f(dir.filePath(QStringLiteral("set.cv")));
        f.load();
        // On failure the message shows the first 20 bytes in hex, which tells the variants apart.
        EXPECT_EQ(f.readText(btn(), QStringLiteral("13"), QString()), title) << bytes.toHex().left(40).toStdString();
    }
}

TEST(SettingsFile, AUtf16FileIsRewrittenNotAppendedTo)
{
    const QString text = QStringLiteral("[Chk]\r\nKssl1=1\r\n[Btn]\r\n13=PROJELER\r\n");
    // UTF-16 big-endian without a BOM, so the encoding has to be recognised from the content
    // alone.
    QByteArray be;
    for (const QChar c : text) {
        be.append(char(c.unicode() >> 8));
        be.append(char(c.unicode() & 0xFF));
    }
    TestDir dir;
    const QString path = dir.filePath(QStringLiteral("set.cv"));
    writeBytes(path, be);
    SettingsFile f(path);
    f.load();
    f.writeText(btn(), QStringLiteral("13"), QStringLiteral("ÖZEL"));
    f.writeBool(chk(), QStringLiteral("Kssl1"), false);
    f.save();
    // The whole file comes back as UTF-8 with both edits; UTF-8 lines appended to the UTF-16 bytes
    // would mix two encodings in one file.
    EXPECT_EQ(QString::fromUtf8(readBytes(path)), QStringLiteral("[Chk]\r\nKssl1=0\r\n[Btn]\r\n13=ÖZEL\r\n"));
}

TEST(SettingsFile, AFileOverTheLimitIsRefusedAndLeftUntouched)
{
    // Eleven bytes of valid content padded with kMaxSize blanks, so the file is eleven bytes over
    // the limit.
    QByteArray big = "[Btn]\n13=X\n";
    big.append(QByteArray(SettingsFile::kMaxSize, ' '));
    TestDir dir;
    const QString path = dir.filePath(QStringLiteral("set.cv"));
    writeBytes(path, big);
    SettingsFile f(path);
    f.load();
    // A refused file is named in refused() and contributes no keys, even though its first lines
    // are valid.
    EXPECT_TRUE(f.refused().contains(QStringLiteral("set.cv"))) << f.refused().toStdString();
    EXPECT_FALSE(f.hasKey(btn(), QStringLiteral("13")));
    f.writeText(btn(), QStringLiteral("13"), QStringLiteral("YENİ"));
    f.save();
    // Saving after a refusal leaves the bytes exactly as they were, so the write to 13 never
    // reaches the disk.
    EXPECT_EQ(readBytes(path), big);

    // Exactly kMaxSize bytes is still within the limit, and reloading the same object clears the
    // earlier refusal.
    writeBytes(path, big.left(SettingsFile::kMaxSize));  // at the limit: read as usual
    f.load();
    EXPECT_TRUE(f.refused().isEmpty());
    EXPECT_EQ(f.readText(btn(), QStringLiteral("13"), QString()), QStringLiteral("X"));
}

TEST(SettingsFile, ATitleLongerThanAnyPlaceShowsIsCut)
{
    // A value longer than kMaxText keeps max - 1 units plus an ellipsis, so the result is again
    // max units long; a value of exactly max is kept whole.
    const qsizetype max = SettingsFile::kMaxText;
    struct Case {
        QString value;
        QString read;
    };
    // In the last case the value is max + 2 UTF-16 units long. A cut at max - 1 would split the
    // first emoji's surrogate pair, so that emoji is dropped whole and only the max - 2 letters
    // precede the ellipsis.
    const Case cases[] = {
        {QString(max, u'Ş'), QString(max, u'Ş')},
        {QString(max + 1, u'Ş'), QString(max - 1, u'Ş') + QChar(0x2026)},
        {QString(800 * 1024, u'x'), QString(max - 1, u'x') + QChar(0x2026)},
        {QString(max - 2, u'a') + QStringLiteral("😀😀"), QString(max - 2, u'a') + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        TestDir dir;
        const QString path = dir.filePath(QStringLiteral("set.cv"));
        writeBytes(path, (QStringLiteral("[Btn]\n13=") + c.value + u'\n').toUtf8());
        SettingsFile f(path);
        f.load();
        EXPECT_EQ(f.readText(btn(), QStringLiteral("13"), QString()), c.read) << c.value.size();
    }
}

TEST(SettingsFile, BadFilesReadAsDefaults)
{
    // 4096 bytes in a fixed, repeatable pattern that is not a readable settings text.
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) % 256));
    QByteArray huge = "[Chk]\nKssl1=1\n[Btn]\n13=X\n";
    huge.append(QByteArray(SettingsFile::kMaxSize, 'a'));
    // Three bad inputs: the garbage, a file over kMaxSize whose keys would otherwise be valid, and
    // values carrying control characters. The literal is split after \x1f so that B is not read as
    // part of the escape.
    for (const QByteArray& bytes : {garbage, huge, QByteArray("[Chk]\nKssl1=\x01\x02\n[Btn]\n13=A\x01\x1f" "B\n")}) {
        TestDir dir;
        writeBytes(dir.filePath(QStringLiteral("set.cv")), bytes);
        SettingsFile f(dir.filePath(QStringLiteral("set.cv")));
        f.load();
        // Asking with both defaults shows that Kssl1 yields the default either way, so no bad
        // value is taken as a boolean.
        EXPECT_TRUE(f.readBool(chk(), QStringLiteral("Kssl1"), true));
        EXPECT_FALSE(f.readBool(chk(), QStringLiteral("Kssl1"), false));
        const QString title = f.readText(btn(), QStringLiteral("13"), QStringLiteral("ÖZEL..."));
        // Besides the default, the only accepted title is "AB", the value with its control
        // characters removed.
        EXPECT_TRUE(title == QStringLiteral("ÖZEL...") || title == QStringLiteral("AB")) << title.toStdString();
    }
}

TEST(SettingsFile, SaveReplacesTheFileWholeOrNotAtAll)
{
    TestDir dir;
    const QString path = dir.filePath(QStringLiteral("set.cv"));
    // The foreign section must stay ahead of the newly appended one.
    writeBytes(path, "[Other]\nkeep=1\n");
    SettingsFile f(path);
    f.load();
    f.writeText(btn(), QStringLiteral("1"), QStringLiteral("KİŞİSEL"));
    f.save();
    EXPECT_EQ(readBytes(path), QStringLiteral("[Other]\nkeep=1\n[Btn]\n1=KİŞİSEL\n").toUtf8());
    // Only set.cv remains in the folder after saving, so no temporary or backup file is left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("set.cv")}); // no leftovers

    // The parent folders do not exist, so save cannot write the file and must throw rather than
    // fail silently.
    SettingsFile nowhere(dir.filePath(QStringLiteral("missing/folder/set.cv")));
    nowhere.writeBool(chk(), QStringLiteral("Ek_B"), true);
    EXPECT_THROW(nowhere.save(), std::runtime_error);
}

TEST(SettingsFile, AFullDiskKeepsTheOldFileAndReportsTheError)
{
    TestDir dir;
    const QString path = dir.filePath(QStringLiteral("set.cv"));
    const QByteArray old = "[Btn]\n13=PROJELER\n";
    writeBytes(path, old);
    SettingsFile f(path);
    f.load();
    // Thirteen titles make the new content far longer than 64 bytes, so the write must run out of
    // room.
    for (int key = 1; key <= 13; ++key)
        f.writeText(btn(), QString::number(key), QStringLiteral("BAŞLIK %1").arg(key));
    {
        // The inner block bounds the limit's life, so the checks after it run without the limit.
        const FileSizeLimit full(64); // room for the first 64 bytes only
        EXPECT_THROW(f.save(), std::runtime_error);
    }
    // After the failed save the old bytes are intact.
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("set.cv")});
}
