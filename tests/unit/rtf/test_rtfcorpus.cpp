// The fuzz targets' checks over the seed corpus: the documents of real word
// processors (tests/fixtures/rtf) and the small seeds that reach the
// reader's corners (tests/fixtures/rtf/seeds). New seeds, and inputs the
// fuzzers once failed on, go into the seeds folder.
#include "fuzzchecks.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(RtfCorpus, EverySeedPassesTheFuzzChecks)
{
    const QDir top(QStringLiteral(SORELTA_FIXTURES_DIR "/rtf"));
    QStringList files;
    for (const QString& f : top.entryList(QDir::Files))
        files << top.filePath(f);
    const QDir seeds(top.filePath(QStringLiteral("seeds")));
    for (const QString& f : seeds.entryList(QDir::Files))
        files << seeds.filePath(f);
    ASSERT_GE(files.size(), 10);
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(rtffuzz::checkLexer(bytes), std::string()) << path.toStdString();
        EXPECT_EQ(rtffuzz::checkReader(bytes), std::string()) << path.toStdString();
    }
}
