// Build tool: makes the delivered datacv.db from the schema, and only when
// no file is there yet, so a run folder's data is never overwritten.
#include "data/schema.h"
#include "data/database.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: sorelta-mkdb DATABASE\n");
        return 2;
    }
    const QString path = args[1];
    if (QFileInfo::exists(path))
        return 0;
    try {
        sorelta::data::createDatabaseFile(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sorelta-mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
