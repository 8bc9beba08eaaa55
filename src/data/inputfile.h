#pragma once

#include <QByteArray>
#include <QString>

namespace sorelta::data {

// The kinds of file the program reads as input, each with its own size
// limit: a file larger than any real one of its kind is not read at all.
enum class InputKind {
    Template, // a template or the base it extends: 1 MB
    Settings, // set.cv or the exporter's --settings file: 1 MB
    Picture,  // a photo or a level picture: 30 MB (as the importers allow)
    Backup,   // a database backup to restore: 512 MB
    RichText, // an RTF file the program shows or fills (cv.rtf, the help): 8 MB
};

qint64 inputLimit(InputKind kind);

// What reading an input file gave: its bytes, or one Turkish sentence
// naming the file and what is wrong with it.
struct InputFile {
    enum class Status { Read, Missing, NotRegular, TooLarge, Unreadable };
    QByteArray bytes;
    QString problem;
    Status status = Status::Read;
    qint64 size = 0; // the file's size, also when it is too large to read
    bool ok() const { return status == Status::Read; }
};

// Reads a whole input file. Only a regular file is read (a symbolic link
// to one is followed); a FIFO, a device, a socket or a folder is refused
// without blocking (the file is opened non-blocking and checked on the
// open descriptor), and so is a file over the kind's limit, whose bytes
// are never read. Resource paths (":/...") are read as they are.
InputFile readInputFile(const QString& path, InputKind kind);

// The same checks without reading, for files another library opens itself
// (SQLite, image readers): an empty string when the file may be opened.
QString checkInputFile(const QString& path, InputKind kind);

} // namespace sorelta::data
