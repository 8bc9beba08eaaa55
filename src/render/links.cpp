#include "render/links.h"

#include "render/textlayout.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <optional>

namespace sorelta::render {

namespace {

// Endings a web address written without a scheme must have to be taken for
// one: the common generic ones and the country codes a Turkish CV meets.
bool knownTopLevel(QStringView label)
{
    static const char* const kKnown[] = {
        "com", "net", "org", "edu", "gov", "mil", "int", "info", "biz", "name", "pro", "io", "co", "me", "dev",
        "app", "ai", "tech", "site", "online", "blog", "xyz", "cloud", "page", "art", "design", "studio", "tv",
        "ly", "gl", "gg", "to", "tr", "uk", "de", "fr", "nl", "eu", "us", "ca", "at", "ch", "it", "es", "az",
        "ru", "ua", "pl", "se", "no", "fi", "dk", "be", "gr", "cy", "ie", "pt", "jp", "cn", "in", "au", "nz",
    };
    for (const char* k : kKnown)
        if (label == QLatin1String(k))
            return true;
    return false;
}

bool isAsciiHostChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
        || c == u'.';
}

// A host name may have letters of any alphabet ("örnek.com.tr"): the file
// writers give it to readers in its ASCII form, as QUrl encodes it.
bool isHostChar(QChar c)
{
    return isAsciiHostChar(c) || (c.unicode() >= 0x80 && c.isLetterOrNumber());
}

bool isLocalChar(QChar c)
{
    return isAsciiHostChar(c) || c == u'_' || c == u'+' || c == u'%';
}

// Characters that end a sentence or close a bracket: not part of an address
// that stands at the end of a token.
bool isTrailingPunctuation(QChar c)
{
    return QStringView(u".,;:!?)]}>\"'’”»").contains(c);
}

// Length of the host name that starts `s`: labels of letters, digits and
// hyphens joined by single dots, at least two labels; 0 when there is none.
// The last label is letters only.
qsizetype hostLength(QStringView s, bool needKnownEnding)
{
    qsizetype n = 0;
    while (n < s.size() && isHostChar(s[n]))
        ++n;
    while (n > 0 && (s[n - 1] == u'.' || s[n - 1] == u'-'))
        --n;
    const QStringView host = s.left(n);
    if (host.isEmpty() || host.startsWith(u'.') || host.startsWith(u'-') || host.contains(QLatin1String("..")))
        return 0;
    const qsizetype dot = host.lastIndexOf(u'.');
    if (dot <= 0)
        return 0;
    const QStringView last = host.mid(dot + 1);
    if (last.size() < 2)
        return 0;
    for (QChar c : last)
        if (!c.isLetter())
            return 0;
    if (needKnownEnding && !knownTopLevel(last.toString().toLower()))
        return 0;
    return n;
}

// After a host: a path, query or fragment up to the first blank, without
// the punctuation that ends the sentence or an apostrophe's suffix.
qsizetype pathLength(QStringView s)
{
    if (s.isEmpty() || !(s[0] == u'/' || s[0] == u'?' || s[0] == u'#' || s[0] == u':'))
        return 0;
    qsizetype n = 0;
    while (n < s.size() && !s[n].isSpace() && s[n] != u'\'' && s[n] != u'’' && s[n] != u'"' && s[n] != u'<')
        ++n;
    while (n > 0 && isTrailingPunctuation(s[n - 1]))
        --n;
    return n;
}

bool startsWithCi(QStringView s, const char* prefix)
{
    return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The address that starts exactly at the beginning of `token`, if any.
std::optional<LinkSpan> addressAt(QStringView token)
{
    // a scheme the reader's program can open
    for (const char* scheme : {"https://", "http://"}) {
        if (startsWithCi(token, scheme)) {
            const qsizetype s = qsizetype(qstrlen(scheme));
            const qsizetype host = hostLength(token.mid(s), false);
            if (host == 0)
                return std::nullopt;
            const qsizetype len = s + host + pathLength(token.mid(s + host));
            return LinkSpan{0, len, token.left(len).toString()};
        }
    }
    if (startsWithCi(token, "mailto:")) {
        const auto mail = addressAt(token.mid(7));
        if (!mail || !mail->href.startsWith(QLatin1String("mailto:")))
            return std::nullopt;
        return LinkSpan{0, mail->length + 7, mail->href};
    }

    // an e-mail address: a local part, '@', a host
    qsizetype local = 0;
    while (local < token.size() && isLocalChar(token[local]))
        ++local;
    if (local > 0 && local < token.size() && token[local] == u'@' && token[0] != u'.'
        && token[local - 1] != u'.') {
        const qsizetype host = hostLength(token.mid(local + 1), false);
        if (host > 0) {
            const qsizetype len = local + 1 + host;
            return LinkSpan{0, len, QStringLiteral("mailto:") + token.left(len).toString()};
        }
        return std::nullopt;
    }

    // a web address without its scheme: "www." and a host, or a host with a
    // known ending; that ending in capitals ("ASP.NET") only with a path
    const bool www = startsWithCi(token, "www.");
    if (www && hostLength(token.mid(4), false) == 0)
        return std::nullopt;
    const qsizetype host = hostLength(token, !www);
    if (host == 0)
        return std::nullopt;
    if (!www) {
        const QStringView ending = token.left(host).mid(token.left(host).lastIndexOf(u'.') + 1);
        const bool lower = std::all_of(ending.begin(), ending.end(), [](QChar c) { return c.isLower(); });
        if (!lower && pathLength(token.mid(host)) == 0)
            return std::nullopt;
    }
    // "ayse.kaya@…" was handled above; a host followed by '@' is not an address
    if (host < token.size() && token[host] == u'@')
        return std::nullopt;
    const qsizetype len = host + pathLength(token.mid(host));
    return LinkSpan{0, len, QStringLiteral("https://") + token.left(len).toString()};
}

} // namespace

QVector<LinkSpan> findLinks(QStringView text)
{
    QVector<LinkSpan> out;
    // quick way out for the many texts that cannot hold an address
    if (!text.contains(u'.'))
        return out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        qsizetype end = i;
        while (end < n && !text[end].isSpace())
            ++end;
        // an address may follow an opening bracket, a quote or a bullet
        qsizetype start = i;
        while (start < end && !text[start].isLetterOrNumber())
            ++start;
        if (start < end) {
            auto span = addressAt(text.mid(start, end - start));
            // a label written against its address: "E-Posta:ayse@ornek.com"
            const qsizetype colon = text.mid(start, end - start).indexOf(u':');
            if (!span && colon > 0 && start + colon + 1 < end) {
                start += colon + 1;
                span = addressAt(text.mid(start, end - start));
            }
            if (span) {
                span->start = start;
                out.append(*span);
            }
        }
        i = end;
    }
    return out;
}

void linkRuns(QVector<TextRun>& runs, const QString& plain, const QString& family, double pointSize)
{
    const QVector<LinkSpan> links = findLinks(plain);
    if (links.isEmpty() || runs.isEmpty())
        return;

    // where each run stands in `plain`: runs follow the text in order, with
    // only line breaks and blanks left out between them
    QVector<qsizetype> at(runs.size());
    qsizetype pos = 0;
    for (int r = 0; r < runs.size(); ++r) {
        const qsizetype found = plain.indexOf(runs[r].text, pos);
        if (found < 0)
            return;
        for (qsizetype k = pos; k < found; ++k)
            if (!plain[k].isSpace())
                return; // the runs are not this text's: leave them unlinked
        at[r] = found;
        pos = found + runs[r].text.size();
    }

    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);

    QVector<TextRun> out;
    out.reserve(runs.size() + 2 * links.size());
    for (int r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        const qsizetype rs = at[r];
        const qsizetype re = rs + run.text.size();
        // the pieces of this run: cut at every link boundary inside it
        QVector<qsizetype> cuts{rs};
        QVector<QString> hrefs;
        for (const LinkSpan& l : links) {
            const qsizetype ls = std::max(rs, l.start);
            const qsizetype le = std::min(re, l.start + l.length);
            if (ls >= le)
                continue;
            if (ls > cuts.last()) {
                hrefs.append(QString());
                cuts.append(ls);
            }
            hrefs.append(l.href);
            cuts.append(le);
        }
        if (hrefs.isEmpty()) {
            out.append(run);
            continue;
        }
        if (cuts.last() < re) {
            hrefs.append(QString());
            cuts.append(re);
        }
        if (hrefs.size() == 1) {
            out.append(run);
            out.last().href = hrefs.first();
            continue;
        }
        // x of each cut, as the run's own text lays it out
        QTextLayout layout(run.text, makeFont(family, pointSize, run.bold), measureDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        for (int p = 0; p < hrefs.size(); ++p) {
            const int from = int(cuts[p] - rs);
            const int to = int(cuts[p + 1] - rs);
            TextRun piece = run;
            piece.text = run.text.mid(from, to - from);
            piece.baseline.rx() += line.isValid() ? line.cursorToX(from) : 0.0;
            piece.href = hrefs[p];
            out.append(piece);
        }
    }
    runs = std::move(out);
}

void linkDocument(QTextDocument& doc)
{
    QTextCursor c(&doc);
    bool editing = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        const QVector<LinkSpan> links = findLinks(text);
        for (const LinkSpan& l : links) {
            if (!editing) {
                c.beginEditBlock(); // the document is laid out again once, at the end
                editing = true;
            }
            c.setPosition(b.position() + int(l.start));
            c.setPosition(b.position() + int(l.start + l.length), QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setAnchor(true);
            f.setAnchorHref(l.href);
            c.mergeCharFormat(f);
        }
    }
    if (editing)
        c.endEditBlock();
}

} // namespace sorelta::render
