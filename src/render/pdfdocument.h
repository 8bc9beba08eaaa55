#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace sorelta::render::pdf {

// Numbers as PDF writes them: at most three decimals, no trailing zeros.
QByteArray num(double v);
void appendNum(QByteArray& out, double v);

// A text string: plain ASCII as a literal string, anything else as UTF-16BE
// with its byte-order mark, in hex.
QByteArray textString(const QString& s);

// A literal string of bytes, with the characters PDF reserves escaped.
QByteArray literal(const QByteArray& bytes);

// A name object ("/Foo#20Bar"): bytes outside the regular characters are
// written as #XX.
QByteArray name(const QByteArray& n);

// zlib's deflate of `data` with its zlib header, as /FlateDecode wants.
QByteArray deflate(const QByteArray& data);

// "n 0 R"
QByteArray ref(int object);

// The objects of one file, numbered from 1, written out in number order
// with the cross-reference table at the end. Numbers can be reserved before
// their object is known, so objects may refer to each other in any order.
class File {
public:
    int reserve();
    // `body` is what goes between "n 0 obj" and "endobj".
    void set(int object, QByteArray body);
    int add(QByteArray body);
    // A stream object: `dict` holds the dictionary's entries without
    // /Length (and without /Filter: given `compress`, the data is deflated
    // and /FlateDecode added).
    void setStream(int object, const QByteArray& dict, const QByteArray& data, bool compress = true);
    int addStream(const QByteArray& dict, const QByteArray& data, bool compress = true);

    // The whole file: header, objects and cross-reference data. `id` is the
    // file identifier (16 bytes), written twice. Objects that are not
    // streams go into compressed object streams, found through a
    // cross-reference stream: most of a tagged file is small dictionaries
    // (structure elements) that compress well together.
    QByteArray finish(int catalog, int info, const QByteArray& id) const;

    // The bytes written so far (for an identifier derived from the content).
    const std::vector<QByteArray>& objects() const { return m_objects; }

private:
    std::vector<QByteArray> m_objects; // index = number - 1; empty: reserved only
    std::vector<bool> m_streams;       // by index: a stream object
};

} // namespace sorelta::render::pdf
