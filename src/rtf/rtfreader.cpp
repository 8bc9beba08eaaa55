/*
 * Reads RTF into a QTextDocument. A Reader pulls tokens from the Lexer and keeps a stack of Group
 * states: each '{' copies the top entry and each '}' drops it, so formatting and the current
 * destination revert at the end of a group. Font, colour and list tables fill maps while their
 * destinations are open. Text characters gather in m_text under one CharState and are inserted as
 * one run when the state changes, while alignment and list membership are applied to each block at
 * its paragraph end. run() clears the document and builds it inside one edit block with undo off;
 * an optional character limit ends the text in '…' and stops reading.
 */
#include "rtf/rtfreader.h"

#include "rtf/chars.h"
#include "rtf/codepage.h"
#include "rtf/rtflexer.h"

#include <QColor>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextListFormat>

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sorelta::rtf {

namespace {

// Groups nested deeper than this are skipped whole: no real document comes
// near it, and the state stack stays small whatever the input.
constexpr std::size_t kMaxDepth = 512;
// The code page for 8-bit text until \ansicpg, \mac, \pc or \pca names another.
constexpr int kDefaultCodePage = 1254;
// 12 points: the size until \fs sets one, and again after \plain or an \fs without a usable
// number.
constexpr int kDefaultHalfPoints = 24;
// Levels 0 to 8: \ilvl is clamped into this range, and each list definition holds one kind per
// level.
constexpr int kListLevels = 9;
// Adding an item to a QTextList costs time in proportion to the items it
// already has; longer runs of list paragraphs are split into lists of this
// many items (no description comes near it) to keep reading linear.
constexpr int kMaxListItems = 200;

// Where the characters of the current group go; a new group starts with its parent's destination.
enum class Dest : quint8 {
    Text,              // document text
    Skip,              // ignored destination
    FontTable,
    ColorTable,
    ListTable,
    ListOverrideTable,
    Pn,                // old-style paragraph numbering (\pn)
    ListText,          // the bullet text written for older readers
};

enum class ListKind : quint8 { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

enum class Align : quint8 { Left, Center, Right, Justify };

// Character formatting of a group. Equal states share one cached QTextCharFormat, and a change of
// state ends the current text run.
struct CharState {
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    int fg = -1;  // colour table index, -1 = automatic
    int bg = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    qint8 vertical = 0;  // 1 superscript, -1 subscript
    bool operator==(const CharState&) const = default;
};

// Bold, italic, underline and strike are packed into one number. hidden is not hashed, which still
// gives equal states equal hashes.
size_t qHash(const CharState& s, size_t seed = 0)
{
    return qHashMulti(seed, s.font, s.halfPoints, s.fg, s.bg,
                      (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0) | (s.strike ? 8 : 0),
                      s.vertical);
}

// Paragraph formatting, reset by \pard and applied to a block only when its paragraph ends.
struct ParaState {
    Align align = Align::Left;
    int ls = 0;     // \lsN: list override, 0 = none
    int level = 0;  // \ilvlN
    ListKind pn = ListKind::None;
};

// One entry of the group stack. openGroup copies the parent's entry, so whatever a group sets is
// undone by its '}'.
struct Group {
    CharState chr;
    ParaState para;
    Dest dest = Dest::Text;
    bool destStart = false;  // this group opened its destination
    int uc = 1;              // fallback characters after \uN
};

// The keywords the reader acts on. Several RTF words map to one keyword; for example \sect and
// \page end a paragraph just as \par does.
enum class Kw {
    // destinations
    FontTbl, ColorTbl, ListTable, ListOverrideTable, Pn, PnText, ListText, SkipDest,
    // document
    AnsiCpg, Mac, Pc, Pca, Deff,
    // special characters and breaks
    Par, Line, Tab, Cell, Row, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, EnDash, EmDash,
    EnSpace, EmSpace, QmSpace, Zwj, Zwnj, LtrMark, RtlMark,
    // character formatting
    Plain, B, I, Ul, UlNone, Strike, V, F, Fs, Cf, Cb, Super, Sub, NoSuperSub,
    // paragraph formatting
    Pard, Ql, Qc, Qr, Qj, Ls, Ilvl,
    // Unicode and binary data
    U, Uc,
    // font table
    FCharset, Cpg,
    // colour table
    Red, Green, Blue,
    // list table
    List, ListLevel, LevelNfc, ListId, ListOverride,
    // old-style numbering
    PnLvlBlt, PnLvlBody, PnLvlCont, PnLvl, PnDec, PnUcLtr, PnLcLtr, PnUcRm, PnLcRm,
};

// Built once on first use; a name absent from the table is an unknown word. The keys view string
// literals, which live as long as the program.
const std::unordered_map<std::string_view, Kw>& keywords()
{
    static const std::unordered_map<std::string_view, Kw> table = [] {
        std::unordered_map<std::string_view, Kw> t{
            {"fonttbl", Kw::FontTbl}, {"colortbl", Kw::ColorTbl}, {"listtable", Kw::ListTable},
            {"listoverridetable", Kw::ListOverrideTable}, {"pn", Kw::Pn}, {"pntext", Kw::PnText},
            {"listtext", Kw::ListText},
            {"ansicpg", Kw::AnsiCpg}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"deff", Kw::Deff},
            {"par", Kw::Par}, {"sect", Kw::Par}, {"page", Kw::Par}, {"line", Kw::Line}, {"tab", Kw::Tab},
            {"cell", Kw::Cell}, {"nestcell", Kw::Cell}, {"row", Kw::Row}, {"nestrow", Kw::Row},
            {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote},
            {"ldblquote", Kw::LDblQuote}, {"rdblquote", Kw::RDblQuote}, {"endash", Kw::EnDash},
            {"emdash", Kw::EmDash}, {"enspace", Kw::EnSpace}, {"emspace", Kw::EmSpace},
            {"qmspace", Kw::QmSpace}, {"zwj", Kw::Zwj}, {"zwnj", Kw::Zwnj}, {"ltrmark", Kw::LtrMark},
            {"rtlmark", Kw::RtlMark},
            {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ulnone", Kw::UlNone},
            {"strike", Kw::Strike}, {"striked", Kw::Strike}, {"v", Kw::V}, {"f", Kw::F}, {"fs", Kw::Fs},
            {"cf", Kw::Cf}, {"cb", Kw::Cb}, {"highlight", Kw::Cb}, {"chcbpat", Kw::Cb},
            {"super", Kw::Super}, {"sub", Kw::Sub}, {"nosupersub", Kw::NoSuperSub},
            {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qc", Kw::Qc}, {"qr", Kw::Qr}, {"qj", Kw::Qj},
            {"qd", Kw::Qj}, {"ls", Kw::Ls}, {"ilvl", Kw::Ilvl},
            {"u", Kw::U}, {"uc", Kw::Uc},
            {"fcharset", Kw::FCharset}, {"cpg", Kw::Cpg},
            {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
            {"list", Kw::List}, {"listlevel", Kw::ListLevel}, {"levelnfc", Kw::LevelNfc},
            {"levelnfcn", Kw::LevelNfc}, {"listid", Kw::ListId}, {"listoverride", Kw::ListOverride},
            {"pnlvlblt", Kw::PnLvlBlt}, {"pnlvlbody", Kw::PnLvlBody}, {"pnlvlcont", Kw::PnLvlCont},
            {"pnlvl", Kw::PnLvl}, {"pndec", Kw::PnDec}, {"pnucltr", Kw::PnUcLtr},
            {"pnlcltr", Kw::PnLcLtr}, {"pnucrm", Kw::PnUcRm}, {"pnlcrm", Kw::PnLcRm},
        };
        // Every underline style is shown as a plain underline.
        for (const char* w : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
                              "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash",
                              "ululdbwave", "ulw", "ulwave"})
            t.emplace(w, Kw::Ul);
        // Destinations whose content is not document text. (\upr holds an
        // ANSI and a Unicode (\ud) form of the same thing: the ANSI form is
        // read, the Unicode form skipped.)
        for (const char* w : {"stylesheet", "info", "pict", "object", "objdata", "header", "headerl",
                              "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
                              "annotation", "atnid", "atnauthor", "fldinst", "xmlnstbl", "themedata",
                              "colorschememapping", "latentstyles", "datastore", "rsidtbl", "generator",
                              "revtbl", "filetbl", "pgdsctbl", "listpicture", "shp", "shpinst",
                              "nonshppict", "bkmkstart", "bkmkend", "txe", "xe", "tc", "tcn", "private",
                              "userprops", "docvar", "template", "ftnsep", "ftnsepc", "ftncn", "aftnsep",
                              "aftnsepc", "aftncn", "pnseclvl", "mmathPr", "wgrffmtfilter", "fchars",
                              "lchars", "ud"})
            t.emplace(w, Kw::SkipDest);
        return t;
    }();
    return table;
}

// Maps \levelnfc numbers to list kinds: 255 means no numbering, and any number not listed is read
// as decimal.
ListKind kindForNfc(int nfc)
{
    switch (nfc) {
    case 0: return ListKind::Decimal;
    case 1: return ListKind::UpperRoman;
    case 2: return ListKind::LowerRoman;
    case 3: return ListKind::UpperAlpha;
    case 4: return ListKind::LowerAlpha;
    case 23: return ListKind::Bullet;
    case 255: return ListKind::None;
    default: return ListKind::Decimal;
    }
}

// Kinds without numbering get a bullet shape by depth: level 0 a disc, 1 a circle, 2 a square, 3 a
// disc again.
QTextListFormat::Style listStyle(ListKind kind, int level)
{
    switch (kind) {
    case ListKind::Decimal: return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    default: break;
    }
    // Bullets of nested levels take the usual disc, circle, square turn.
    static constexpr QTextListFormat::Style bullets[] = {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                                                         QTextListFormat::ListSquare};
    return bullets[level % 3];
}

// Reads one document: the constructor sets up the lexer and the bottom stack entry, and run()
// builds the document from it.
class Reader {
public:
    // With bytes set, the source is 8-bit text widened to UTF-16, so characters from 0x80 up are
    // code-page bytes. A negative maxChars means no limit.
    Reader(QTextDocument& doc, const char16_t* begin, const char16_t* end, bool bytes, qsizetype maxChars = -1)
        : m_doc(doc), m_lexer(begin, end), m_bytes(bytes), m_cursor(&doc), m_left(maxChars)
    {
        // When this code page has no table, nullptr makes bytes decode as Latin-1.
        m_docTable = codePageTable(kDefaultCodePage);
        m_stack.reserve(64);
        // The bottom entry stands outside every group; the document's own '{' pushes the second,
        // and closeGroup never pops the bottom one.
        m_stack.emplace_back();
    }

    void run()
    {
        // Undo is turned off so that reading leaves no undo history; the previous setting is
        // restored at the end.
        const bool undo = m_doc.isUndoRedoEnabled();
        m_doc.setUndoRedoEnabled(false);
        m_doc.clear();
        // The cursor is made again on the cleared document.
        m_cursor = QTextCursor(&m_doc);
        m_cursor.beginEditBlock();
        parse();
        finish();
        m_cursor.endEditBlock();
        m_doc.setUndoRedoEnabled(undo);
    }

    bool wasCut() const { return m_cut; }

private:
    Group& top() { return m_stack.back(); }
    // True inside groups beyond kMaxDepth or in an ignored destination; nested groups inherit Skip
    // through the copied entry.
    bool skipping() const { return m_overflow > 0 || m_stack.back().dest == Dest::Skip; }

    void parse()
    {
        // Once the character limit is reached, the rest of the source is left unread.
        while (!m_cut) {
            const Token t = m_lexer.next();
            switch (t.kind) {
            case Token::End:
                return;
            case Token::GroupOpen:
                openGroup();
                break;
            case Token::GroupClose:
                if (!closeGroup())
                    return;  // the document's outermost group has ended
                break;
            case Token::Word:
                controlWord(t);
                break;
            case Token::Symbol:
                symbol(t.ch);
                break;
            case Token::Hex:
                // Any token other than '*' and a control word clears a pending \*; controlWord
                // clears it itself.
                m_star = false;
                if (m_skipCount > 0)
                    --m_skipCount;
                else if (t.param >= 0)
                    byteChar(static_cast<unsigned char>(t.param));
                break;
            case Token::Binary:
                m_star = false;
                fallbackConsumed();
                break;
            case Token::Char:
                m_star = false;
                if (m_skipCount > 0)
                    --m_skipCount;
                else if (t.ch >= 0x80 && m_bytes)
                    byteChar(static_cast<unsigned char>(t.ch));
                else
                    character(t.ch);
                break;
            }
        }
    }

    void openGroup()
    {
        m_skipCount = 0;
        m_star = false;
        // Beyond kMaxDepth only a count is kept, so the stack stops growing and the matching '}'
        // just lowers the count.
        if (m_overflow > 0 || m_stack.size() > kMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_stack.back());
        // The new group keeps its parent's destination but did not open it, so closing it does not
        // end that destination.
        m_stack.back().destStart = false;
    }

    // Returns false when the outermost group has closed.
    bool closeGroup()
    {
        m_skipCount = 0;
        m_star = false;
        if (m_overflow > 0) {
            --m_overflow;
            return true;
        }
        if (m_stack.size() <= 1)
            return true;  // a stray '}' before any group: ignore it
        // A copy, because pop_back destroys the entry that endDestination still needs.
        const Group closing = m_stack.back();
        // A font entry without its closing ';' is committed when its group ends.
        if (closing.dest == Dest::FontTable)
            commitFont();
        // m_listGroupDepth is the stack size at \list, so this commits the definition when the
        // group holding \list closes.
        if (m_stack.size() == m_listGroupDepth)
            commitList();
        m_stack.pop_back();
        if (closing.destStart)
            endDestination(closing);
        // Size 1 means the document group has just closed: parsing stops, and anything after it is
        // never read.
        return m_stack.size() > 1;
    }

    void endDestination(const Group& closing)
    {
        switch (closing.dest) {
        case Dest::ColorTable:
            // The last colour of a table is kept even without a trailing ';'.
            if (m_colorHasValue)
                commitColor();
            break;
        case Dest::ListTable:
            commitList();
            break;
        case Dest::Pn:
            // The \pn group has already been popped, so top() is the enclosing group, whose
            // paragraph takes the kind.
            if (top().dest == Dest::Text)
                top().para.pn = pnKind();
            break;
        default:
            break;
        }
    }

    void controlWord(const Token& t)
    {
        const bool star = m_star;
        m_star = false;
        const auto& table = keywords();
        // Overlong names never match, so asciiName only copies names that fit m_name.
        const auto it = t.overlong ? table.end() : table.find(asciiName(t.name));
        if (it == table.end()) {
            // With \*, an unknown word starts a destination that is skipped whole; without it, the
            // word is ignored but still counts as one fallback unit.
            if (star)
                startDestination(Dest::Skip);  // an ignorable destination we do not know
            else
                fallbackConsumed();
            return;
        }
        // While fallback is owed, a known word that is not a destination counts as one fallback
        // unit and is dropped; destination words still take effect.
        if (m_skipCount > 0 && !isDestination(it->second)) {
            --m_skipCount;
            return;
        }
        // Inside skipped groups known words do nothing, destination words included.
        if (skipping())
            return;
        word(it->second, t.hasParam, t.param);
    }

    // A word's name is letters only, so each UTF-16 unit is one ASCII byte.
    std::string_view asciiName(std::u16string_view name)
    {
        for (std::size_t i = 0; i < name.size(); ++i)
            m_name[i] = static_cast<char>(name[i]);
        return std::string_view(m_name.data(), name.size());
    }

    void fallbackConsumed()
    {
        if (m_skipCount > 0)
            --m_skipCount;
    }

    static bool isDestination(Kw kw)
    {
        switch (kw) {
        case Kw::FontTbl: case Kw::ColorTbl: case Kw::ListTable: case Kw::ListOverrideTable:
        case Kw::Pn: case Kw::PnText: case Kw::ListText: case Kw::SkipDest:
            return true;
        default:
            return false;
        }
    }

    void symbol(char16_t c)
    {
        // \* applies to the next control word only.
        if (c == '*') {
            m_star = true;
            return;
        }
        m_star = false;
        // Every control symbol other than \* counts as one fallback character, even those that
        // insert nothing.
        if (m_skipCount > 0) {
            --m_skipCount;
            return;
        }
        switch (c) {
        case '\\': case '{': case '}':
            character(c);
            break;
        case '~':
            character(0x00A0);
            break;
        case '_':
            character(0x2011);
            break;
        case '\t':
            character('\t');
            break;
        // A backslash before a line end is a paragraph break, the same as \par.
        case '\r': case '\n':
            if (!skipping() && top().dest == Dest::Text)
                endParagraph();
            break;
        default:
            break;  // \- optional hyphen, \: index subentry, \| and the rest
        }
    }

    void startDestination(Dest dest)
    {
        if (m_overflow > 0)
            return;
        Group& g = top();
        // Inside a skipped group no destination can make text visible again.
        if (g.dest == Dest::Skip)
            return;
        // The outermost group is the document itself: a destination word
        // there would hide the whole text, so it is ignored.
        if (m_stack.size() <= 2)
            return;
        g.dest = dest;
        g.destStart = true;
    }

    void word(Kw kw, bool hasParam, int param)
    {
        Group& g = top();
        // \b and \b1 turn a setting on, \b0 turns it off.
        const bool on = !hasParam || param != 0;

        // Destination words are honoured wherever they stand.
        switch (kw) {
        case Kw::FontTbl:
            startDestination(Dest::FontTable);
            // No font entry is open until \fN starts one.
            m_fontNum = -1;
            return;
        case Kw::ColorTbl:
            startDestination(Dest::ColorTable);
            resetColor();
            return;
        case Kw::ListTable:
            startDestination(Dest::ListTable);
            return;
        case Kw::ListOverrideTable:
            startDestination(Dest::ListOverrideTable);
            return;
        case Kw::Pn:
            startDestination(Dest::Pn);
            // Each \pn group starts with no settings.
            m_pnBullet = m_pnBody = m_pnCont = false;
            m_pnFormat = ListKind::None;
            return;
        case Kw::PnText:
        case Kw::ListText:
            // List text in the document text marks the paragraph as a list item; the list text
            // itself goes to Dest::ListText, where character() drops it.
            if (g.dest == Dest::Text)
                m_paraListText = true;
            startDestination(Dest::ListText);
            return;
        case Kw::SkipDest:
            startDestination(Dest::Skip);
            return;
        case Kw::U:
            if (hasParam)
                unicodeChar(param);
            return;
        case Kw::Uc:
            g.uc = std::clamp(param, 0, 0xFFFF);
            return;
        default:
            break;
        }

        switch (g.dest) {
        case Dest::Text:
            textWord(kw, hasParam, param, on);
            break;
        case Dest::FontTable:
            // \fN ends the previous entry (one that lacked its ';') and starts a new one;
            // \fcharset and \cpg set its code page, and the later of the two wins.
            if (kw == Kw::F) {
                commitFont();
                m_fontNum = param;
                m_fontName.clear();
                m_fontCodePage = 0;
            } else if (kw == Kw::FCharset) {
                m_fontCodePage = codePageForCharset(param);
            } else if (kw == Kw::Cpg) {
                m_fontCodePage = param;
            }
            break;
        case Dest::ColorTable:
            if (kw == Kw::Red || kw == Kw::Green || kw == Kw::Blue) {
                // Values outside 0 to 255 are clamped into that range.
                const int v = std::clamp(param, 0, 255);
                (kw == Kw::Red ? m_red : kw == Kw::Green ? m_green : m_blue) = v;
                m_colorHasValue = true;
            }
            break;
        case Dest::ListTable:
            listTableWord(kw, param);
            break;
        case Dest::ListOverrideTable:
            // \listoverride starts an entry, which is stored as soon as both \listid and \ls have
            // been seen, in either order.
            if (kw == Kw::ListOverride) {
                m_overrideList = m_overrideLs = -1;
            } else if (kw == Kw::ListId) {
                m_overrideList = param;
                commitOverride();
            } else if (kw == Kw::Ls) {
                m_overrideLs = param;
                commitOverride();
            }
            break;
        case Dest::Pn:
            pnWord(kw);
            break;
        default:
            break;
        }
    }

    void textWord(Kw kw, bool hasParam, int param, bool on)
    {
        Group& g = top();
        switch (kw) {
        case Kw::AnsiCpg:
            // An unsupported code page leaves the current table in place.
            if (const char16_t* t = codePageTable(param))
                m_docTable = t;
            break;
        // Unlike \ansicpg, these set the table even when it is null, which decodes as Latin-1.
        case Kw::Mac: m_docTable = codePageTable(10000); break;
        case Kw::Pc: m_docTable = codePageTable(437); break;
        case Kw::Pca: m_docTable = codePageTable(850); break;
        case Kw::Deff:
            // \deff also sets the font of text that names none, and \plain returns to it.
            m_deff = param;
            if (g.chr.font < 0)
                g.chr.font = param;
            break;
        case Kw::Par: endParagraph(); break;
        case Kw::Line: character(QChar::LineSeparator); break;
        // Tables are flattened: cells are separated by tabs, and each row ends a paragraph.
        case Kw::Tab: case Kw::Cell: character('\t'); break;
        case Kw::Row: endParagraph(); break;
        case Kw::Bullet: character(0x2022); break;
        case Kw::LQuote: character(0x2018); break;
        case Kw::RQuote: character(0x2019); break;
        case Kw::LDblQuote: character(0x201C); break;
        case Kw::RDblQuote: character(0x201D); break;
        case Kw::EnDash: character(0x2013); break;
        case Kw::EmDash: character(0x2014); break;
        case Kw::EnSpace: character(0x2002); break;
        case Kw::EmSpace: character(0x2003); break;
        case Kw::QmSpace: character(0x2005); break;
        case Kw::Zwj: character(0x200D); break;
        case Kw::Zwnj: character(0x200C); break;
        case Kw::LtrMark: character(0x200E); break;
        case Kw::RtlMark: character(0x200F); break;
        case Kw::Plain:
            // \plain resets all character formatting except the font, which becomes the default
            // font.
            g.chr = CharState();
            g.chr.font = m_deff;
            break;
        case Kw::B: g.chr.bold = on; break;
        case Kw::I: g.chr.italic = on; break;
        case Kw::Ul: g.chr.underline = on; break;
        case Kw::UlNone: g.chr.underline = false; break;
        case Kw::Strike: g.chr.strike = on; break;
        case Kw::V: g.chr.hidden = on; break;
        case Kw::F: if (hasParam) g.chr.font = param; break;
        // 1 to 1638 points, the sizes the writer can write back
        case Kw::Fs: g.chr.halfPoints = (hasParam && param > 0) ? std::clamp(param, 2, 3276) : kDefaultHalfPoints; break;
        case Kw::Cf: g.chr.fg = hasParam ? param : -1; break;
        case Kw::Cb: g.chr.bg = hasParam ? param : -1; break;
        case Kw::Super: g.chr.vertical = on ? 1 : 0; break;
        case Kw::Sub: g.chr.vertical = on ? -1 : 0; break;
        case Kw::NoSuperSub: g.chr.vertical = 0; break;
        case Kw::Pard: g.para = ParaState(); break;
        case Kw::Ql: g.para.align = Align::Left; break;
        case Kw::Qc: g.para.align = Align::Center; break;
        case Kw::Qr: g.para.align = Align::Right; break;
        case Kw::Qj: g.para.align = Align::Justify; break;
        // A negative \ls means no list.
        case Kw::Ls: g.para.ls = std::max(param, 0); break;
        case Kw::Ilvl: g.para.level = std::clamp(param, 0, kListLevels - 1); break;
        default:
            break;
        }
    }

    // ---- list table ------------------------------------------------------

    struct ListDef {
        // Stays -1 without \listid, and such a definition is never stored.
        int id = -1;
        std::array<ListKind, kListLevels> levels{};
        int level = -1;  // the level being read
    };

    void listTableWord(Kw kw, int param)
    {
        switch (kw) {
        case Kw::List:
            commitList();
            m_list = ListDef();
            // Levels that get no \levelnfc stay bullets.
            m_list.levels.fill(ListKind::Bullet);
            m_listOpen = true;
            // Lets closeGroup commit this definition when the \list group ends.
            m_listGroupDepth = m_stack.size();
            break;
        case Kw::ListLevel:
            // Each \listlevel moves on to the next level; formats of levels past kListLevels are
            // read but dropped.
            if (m_listOpen)
                ++m_list.level;
            break;
        case Kw::LevelNfc:
            if (m_listOpen && m_list.level >= 0 && m_list.level < kListLevels)
                m_list.levels[m_list.level] = kindForNfc(param);
            break;
        case Kw::ListId:
            if (m_listOpen)
                m_list.id = param;
            break;
        default:
            break;
        }
    }

    void commitList()
    {
        // A later definition with the same id replaces the earlier one.
        if (m_listOpen && m_list.id >= 0)
            m_lists.insert(m_list.id, m_list.levels);
        m_listOpen = false;
        m_listGroupDepth = 0;
    }

    void commitOverride()
    {
        // \ls0 means no list, so only positive numbers are stored.
        if (m_overrideList >= 0 && m_overrideLs > 0)
            m_overrides.insert(m_overrideLs, m_overrideList);
    }

    // ---- old-style numbering ---------------------------------------------

    void pnWord(Kw kw)
    {
        switch (kw) {
        case Kw::PnLvlBlt: m_pnBullet = true; break;
        case Kw::PnLvlBody: case Kw::PnLvl: m_pnBody = true; break;
        case Kw::PnLvlCont: m_pnCont = true; break;
        case Kw::PnDec: m_pnFormat = ListKind::Decimal; break;
        case Kw::PnUcLtr: m_pnFormat = ListKind::UpperAlpha; break;
        case Kw::PnLcLtr: m_pnFormat = ListKind::LowerAlpha; break;
        case Kw::PnUcRm: m_pnFormat = ListKind::UpperRoman; break;
        case Kw::PnLcRm: m_pnFormat = ListKind::LowerRoman; break;
        default: break;
        }
    }

    // Order of precedence: a bullet level, then an explicit number format, then a body level
    // (decimal), then a continuation paragraph, which is no item. A \pn group with none of these
    // means a bullet.
    ListKind pnKind() const
    {
        if (m_pnBullet)
            return ListKind::Bullet;
        if (m_pnFormat != ListKind::None)
            return m_pnFormat;
        if (m_pnBody)
            return ListKind::Decimal;
        if (m_pnCont)
            return ListKind::None;
        return ListKind::Bullet;
    }

    // ---- font and colour tables ------------------------------------------

    void commitFont()
    {
        // Nothing open: a ';' or group end after the entry was already committed.
        if (m_fontNum < 0)
            return;
        FontDef def;
        def.name = m_fontName.trimmed();
        // Code page 0 (unset, or a default charset) leaves the table null, and currentTable then
        // uses the document's table.
        def.table = m_fontCodePage ? codePageTable(m_fontCodePage) : nullptr;
        // A repeated font number replaces the earlier entry.
        m_fonts.insert(m_fontNum, def);
        m_fontNum = -1;
        m_fontName.clear();
    }

    void resetColor()
    {
        m_red = m_green = m_blue = 0;
        m_colorHasValue = false;
    }

    void commitColor()
    {
        m_colors.push_back(m_colorHasValue ? QColor(m_red, m_green, m_blue) : QColor());
        resetColor();
    }

    // ---- characters ------------------------------------------------------

    const char16_t* currentTable()
    {
        const Group& g = top();
        // While a font name is read, its bytes decode in that font's own code page when a table
        // exists for it.
        if (g.dest == Dest::FontTable) {
            if (m_fontCodePage)
                if (const char16_t* t = codePageTable(m_fontCodePage))
                    return t;
            return m_docTable;
        }
        // Text bytes decode in the table of the current font's code page, or else in the
        // document's table.
        const auto it = m_fonts.constFind(g.chr.font);
        if (it != m_fonts.constEnd() && it->table)
            return it->table;
        return m_docTable;
    }

    void byteChar(unsigned char byte)
    {
        if (skipping())
            return;
        const char16_t c = decodeByte(currentTable(), byte);
        // A byte the code page leaves undefined decodes to 0 and is dropped.
        if (c)
            character(c);
    }

    void unicodeChar(int value)
    {
        if (value < 0)
            value += 65536;  // values above 32767 are written as negative numbers
        character(value >= 0 && value <= 0xFFFF ? char16_t(value) : char16_t(0xFFFD));
        m_skipCount = top().uc;
    }

    void character(char16_t c)
    {
        if (skipping())
            return;
        Group& g = top();
        switch (g.dest) {
        case Dest::Text:
            break;
        case Dest::FontTable:
            // Font names collect up to 256 text characters (tabs excluded) and end at ';'.
            if (c == ';')
                commitFont();
            else if (m_fontNum >= 0 && m_fontName.size() < 256 && isTextChar(c) && c != '\t')
                m_fontName.append(QChar(c));
            return;
        case Dest::ColorTable:
            if (c == ';')
                commitColor();
            return;
        default:
            // Every other destination drops its characters.
            return;
        }
        if (g.chr.hidden)
            return;
        // Characters QTextDocument would turn into structure, or that stand
        // for no text, are left out.
        if (!isTextChar(c) || !spend())
            return;
        append(c);
    }

    // Counts one character of text against the limit. At the limit the
    // text ends with the cut mark and reading stops.
    bool spend()
    {
        // Example with a limit of 3 and the text "abcd": a, b and c bring m_left from 3 to 0, then
        // d is replaced by '…', which is not counted, and reading stops with "abc…". Exactly 3
        // characters are not cut.
        if (m_cut)
            return false;
        if (m_left < 0)
            return true;
        if (m_left > 0) {
            --m_left;
            return true;
        }
        append(0x2026);
        m_cut = true;
        return false;
    }

    void append(char16_t c)
    {
        const Group& g = top();
        // A change of formatting ends the current run, so each run holds a single CharState.
        if (!m_text.isEmpty() && !(g.chr == m_textState))
            flushText();
        // A block is made for an ended paragraph only when text follows it, so a final \par leaves
        // no empty block at the end.
        if (m_blockPending)
            startBlock();
        if (m_text.isEmpty())
            m_textState = g.chr;
        m_text.append(QChar(c));
        // Kept for finish(): a last paragraph without \par takes the settings that stood at its
        // last character, not those left after its groups closed.
        m_lastPara = g.para;
        m_haveLastPara = true;
    }

    // ---- document building -----------------------------------------------

    struct FontDef {
        QString name;
        const char16_t* table = nullptr;
    };

    QTextCharFormat charFormat(const CharState& s)
    {
        // States seen before reuse their format.
        const auto cached = m_formats.constFind(s);
        if (cached != m_formats.constEnd())
            return *cached;
        QTextCharFormat f;
        const auto font = m_fonts.constFind(s.font);
        // A font with no entry or no name leaves the family unset, so the document's default font
        // applies.
        if (font != m_fonts.constEnd() && !font->name.isEmpty())
            f.setFontFamilies(QStringList{font->name});
        // Half points to points: \fs21 gives 10.5.
        f.setFontPointSize(s.halfPoints / 2.0);
        if (s.bold)
            f.setFontWeight(QFont::Bold);
        if (s.italic)
            f.setFontItalic(true);
        if (s.underline)
            f.setFontUnderline(true);
        if (s.strike)
            f.setFontStrikeOut(true);
        if (const QColor c = color(s.fg); c.isValid())
            f.setForeground(c);
        if (const QColor c = color(s.bg); c.isValid())
            f.setBackground(c);
        if (s.vertical > 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (s.vertical < 0)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // The cache is emptied once it holds more than 256 formats, so input with many states
        // cannot grow it without bound.
        if (m_formats.size() > 256)
            m_formats.clear();
        m_formats.insert(s, f);
        return f;
    }

    QColor color(int index) const
    {
        // -1 (automatic) or an index past the table sets no colour.
        if (index < 0 || index >= static_cast<int>(m_colors.size()))
            return QColor();
        return m_colors[index];
    }

    void flushText()
    {
        if (m_text.isEmpty())
            return;
        m_cursor.insertText(m_text, charFormat(m_textState));
        m_text.resize(0);
    }

    void startBlock()
    {
        // The block's own character format follows the current group, which sizes an empty line
        // and its bullet.
        m_cursor.insertBlock(QTextBlockFormat(), charFormat(top().chr));
        m_blockPending = false;
    }

    void endParagraph()
    {
        // A paragraph end counts as one character against the limit; at the limit it gives the cut
        // mark instead.
        if (!spend())
            return;
        flushText();
        // A paragraph end right after another: the pending block is made now, and it stays empty.
        if (m_blockPending)
            startBlock();  // an empty paragraph
        else if (m_cursor.block().length() <= 1)
            m_cursor.setBlockCharFormat(charFormat(top().chr));
        applyParagraph(top().para);
        m_blockPending = true;
        // The next paragraph's settings are taken afresh from its own characters.
        m_haveLastPara = false;
    }

    void finish()
    {
        flushText();
        // Text after the last paragraph end forms the last block; when the input ends right after
        // a paragraph end, no further block is made.
        if (!m_blockPending)
            applyParagraph(m_haveLastPara ? m_lastPara : top().para);
    }

    void applyParagraph(const ParaState& para)
    {
        QTextBlockFormat bf;
        switch (para.align) {
        case Align::Left: break;
        case Align::Center: bf.setAlignment(Qt::AlignHCenter); break;
        case Align::Right: bf.setAlignment(Qt::AlignRight); break;
        case Align::Justify: bf.setAlignment(Qt::AlignJustify); break;
        }
        // The whole block format is replaced, so alignment from the previous paragraph does not
        // carry over.
        m_cursor.setBlockFormat(bf);

        // Whether \listtext or \pntext stood in this paragraph; it is reset for the next one.
        const bool listText = m_paraListText;
        m_paraListText = false;
        ListKind kind = ListKind::None;
        int key = 0;
        // Lists made through \ls are keyed by the override number; \pn lists and lists known only
        // from their bullet text share the key -1.
        if (para.ls > 0) {
            key = para.ls;
            kind = ListKind::Bullet;  // a list we have no definition for
            const auto ov = m_overrides.constFind(para.ls);
            if (ov != m_overrides.constEnd()) {
                const auto def = m_lists.constFind(*ov);
                if (def != m_lists.constEnd())
                    kind = (*def)[para.level];
            }
        } else if (para.pn != ListKind::None) {
            kind = para.pn;
            key = -1;
        } else if (listText) {
            kind = ListKind::Bullet;  // only the bullet text survived
            key = -1;
        }
        if (kind == ListKind::None) {
            m_openLists.remove(-1);  // old-style lists end at a plain paragraph
            return;
        }
        auto& levels = m_openLists[key];
        // Old-style lists have a single level.
        const int level = para.ls > 0 ? para.level : 0;
        const QTextListFormat::Style style = listStyle(kind, level);
        QTextList* list = levels[level];
        // An item joins the open list at its level only if the style matches and the list has
        // fewer than kMaxListItems items; otherwise a new list starts, indented one step per level
        // (level 0 gets indent 1).
        if (list && list->format().style() == style && list->count() < kMaxListItems) {
            list->add(m_cursor.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(style);
            lf.setIndent(level + 1);
            levels[level] = m_cursor.createList(lf);
        }
        // A new item ends the sublists of deeper levels.
        for (int l = level + 1; l < kListLevels; ++l)
            levels[l] = nullptr;
    }

    QTextDocument& m_doc;
    Lexer m_lexer;
    // The ASCII copy of a word's name for lookup; its size matches the lexer's cap on name length.
    std::array<char, Lexer::kMaxWordLength> m_name{};
    const bool m_bytes;
    QTextCursor m_cursor;

    std::vector<Group> m_stack;
    std::size_t m_overflow = 0;  // groups opened beyond kMaxDepth
    bool m_star = false;
    int m_skipCount = 0;  // fallback characters still to skip after \uN

    const char16_t* m_docTable = nullptr;
    int m_deff = -1;

    QHash<int, FontDef> m_fonts;
    int m_fontNum = -1;
    QString m_fontName;
    int m_fontCodePage = 0;

    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorHasValue = false;

    QHash<int, std::array<ListKind, kListLevels>> m_lists;  // list id -> kind per level
    QHash<int, int> m_overrides;                           // \ls -> list id
    ListDef m_list;
    bool m_listOpen = false;
    // Stack size at the open \list, 0 when none is open.
    std::size_t m_listGroupDepth = 0;
    // The \listoverride entry being read; -1 marks a value not yet seen.
    int m_overrideList = -1, m_overrideLs = -1;

    bool m_pnBullet = false, m_pnBody = false, m_pnCont = false;
    ListKind m_pnFormat = ListKind::None;

    // Characters of the current run not yet inserted, all in m_textState.
    QString m_text;
    CharState m_textState;
    QHash<CharState, QTextCharFormat> m_formats;
    // A paragraph has ended and its block has not been made yet.
    bool m_blockPending = false;
    bool m_paraListText = false;
    ParaState m_lastPara;
    bool m_haveLastPara = false;
    // Open lists per level, kept across paragraphs so that successive items join the same
    // QTextList.
    QHash<int, std::array<QTextList*, kListLevels>> m_openLists;
    qsizetype m_left;  // characters of text still to read; negative: no limit
    bool m_cut = false;
};

} // namespace

bool isRtf(QStringView value)
{
    // Only these three openings count as RTF; the last one is the opening that the lexer reads as
    // '{'.
    return value.startsWith(u"{\\rtf") || value.startsWith(u"{\\urtf") || value.startsWith(u"{urtf");
}

void readRtf(QTextDocument& doc, QStringView rtf)
{
    // QChar and char16_t are both UTF-16 units, so the view's data is read in place; the view
    // outlives the reader.
    const auto* begin = reinterpret_cast<const char16_t*>(rtf.data());
    Reader reader(doc, begin, begin + rtf.size(), false);
    reader.run();
}

bool readRtf(QTextDocument& doc, QStringView rtf, qsizetype maxChars)
{
    const auto* begin = reinterpret_cast<const char16_t*>(rtf.data());
    // A negative limit becomes 0, so this overload always has a limit: with 0, text of any length
    // reads as "…" alone.
    Reader reader(doc, begin, begin + rtf.size(), false, qMax<qsizetype>(maxChars, 0));
    reader.run();
    return reader.wasCut();
}

void readRtf(QTextDocument& doc, QByteArrayView rtf)
{
    // Latin-1 widening maps each byte to the unit of the same value, so with bytes set the reader
    // recovers bytes from 0x80 up and decodes them by code page.
    const QString wide = QString::fromLatin1(rtf.data(), rtf.size());
    const auto* begin = reinterpret_cast<const char16_t*>(wide.constData());
    Reader reader(doc, begin, begin + wide.size(), true);
    reader.run();
}

} // namespace sorelta::rtf
