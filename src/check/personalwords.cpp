#include "check/personalwords.h"

#include "check/casing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sorelta::check {

namespace {
// a word list, not a book: a larger file is read up to here
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;
} // namespace

PersonalWords::PersonalWords(const QString& path) : m_path(path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(f.read(kMaxFileSize));
    for (QStringView line : QStringView(text).split(u'\n')) {
        const QString word = line.trimmed().toString();
        if (!word.isEmpty())
            remember(word);
    }
}

void PersonalWords::remember(const QString& word)
{
    m_words.insert(lowerCase(word, QStringLiteral("tr")));
    m_words.insert(lowerCase(word, QStringLiteral("en")));
}

bool PersonalWords::contains(const QString& word) const
{
    if (m_words.isEmpty())
        return false;
    return m_words.contains(lowerCase(word, QStringLiteral("tr"))) ||
           m_words.contains(lowerCase(word, QStringLiteral("en")));
}

bool PersonalWords::add(const QString& word)
{
    if (word.isEmpty() || word.contains(u'\n') || word.contains(u'\r') || word.contains(u' '))
        return false;
    if (contains(word))
        return true;
    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile f(m_path);
    // unbuffered: a failed write is reported here, not lost in a buffer
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // a file whose last line has no line break gets one first
    QByteArray bytes;
    if (f.size() > 0) {
        QFile last(m_path);
        if (last.open(QIODevice::ReadOnly) && last.seek(f.size() - 1) && last.read(1) != "\n")
            bytes += '\n';
    }
    bytes += word.toUtf8() + '\n';
    if (f.write(bytes) != bytes.size())
        return false;
    remember(word);
    return true;
}

} // namespace sorelta::check
