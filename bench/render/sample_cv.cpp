// Makes a run folder holding the typical fixture person (datacv.db, img/
// with the level pictures and a photo), for sample CVs and for looking at
// the templates: sample_cv FOLDER [long]. With "long", the person whose
// texts are as long as real ones get.
#include "cvdatabase.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool longTexts = argc == 3 && qstrcmp(argv[2], "long") == 0;
    if (argc != 2 && !longTexts) {
        std::fprintf(stderr, "usage: sample_cv FOLDER [long]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.filePath(QStringLiteral("img")))) {
        std::fprintf(stderr, "sample_cv: cannot make %s\n", argv[1]);
        return 1;
    }
    copyLevelPictures(folder.path());
    writeFixturePhoto(folder.filePath(QStringLiteral("img/photo.png")));
    const QString db = folder.filePath(QStringLiteral("datacv.db"));
    QFile::remove(db);
    try {
        writeFixtureDatabase(longTexts ? longPerson() : typicalPerson(4), db);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sample_cv: %s\n", e.what());
        return 1;
    }
    return 0;
}
