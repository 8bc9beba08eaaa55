/*
 * Builds the byte forms of PDF values (numbers, strings, names, references, deflated data) and
 * assembles a whole PDF file from numbered objects. File hands out 1-based object numbers through
 * reserve or add, and takes bodies through set or setStream in any order, noting which numbers are
 * streams. finish then writes stream objects at their own offsets and packs every other object
 * into deflated object streams of up to 200 each. It ends with a compressed cross-reference stream
 * whose entries point either at a byte offset or at a place inside an object stream.
 */
#include "render/pdfdocument.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <zlib.h>

namespace sorelta::render::pdf {

void appendNum(QByteArray& out, double v)
{
    // NaN and infinities have no PDF form, so they are written as 0.
    if (!std::isfinite(v)) {
        out += '0';
        return;
    }
    long long scaled = std::llround(v * 1000.0);
    char buf[32];
    int n = sizeof buf;
    const bool negative = scaled < 0;
    if (negative)
        scaled = -scaled;
    int frac = int(scaled % 1000);
    long long whole = scaled / 1000;
    if (frac != 0) {
        int digits = 3;
        // frac is nonzero here, so this loop stops after at most two divisions.
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            buf[--n] = char('0' + frac % 10);
            frac /= 10;
        }
        buf[--n] = '.';
    }
    // A do-while loop, so a zero whole part still writes "0", as in "0.25".
    do {
        buf[--n] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (negative)
        buf[--n] = '-';
    out.append(buf + n, qsizetype(sizeof buf) - n);
}

QByteArray num(double v)
{
    QByteArray out;
    appendNum(out, v);
    return out;
}

QByteArray textString(const QString& s)
{
    bool ascii = true;
    // Only printable ASCII stays literal; a single control character or anything above 0x7e
    // switches the whole string to hex.
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            ascii = false;
            break;
        }
    if (ascii)
        return literal(s.toLatin1());
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // Room for "<FEFF", ">" and four hex digits per UTF-16 unit; characters outside the BMP
    // already arrive as two surrogate units.
    out.reserve(6 + 4 * s.size());
    out += "<FEFF";
    for (const QChar c : s) {
        const ushort u = c.unicode();
        out += hex[(u >> 12) & 15];
        out += hex[(u >> 8) & 15];
        out += hex[(u >> 4) & 15];
        out += hex[u & 15];
    }
    out += '>';
    return out;
}

QByteArray literal(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + 2);
    out += '(';
    for (const char c : bytes) {
        // The three bytes that would end the literal or start an escape get a backslash; a raw
        // carriage return is written as \r so a reader does not treat it as a line end.
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        if (c == '\r') {
            out += "\\r";
            continue;
        }
        out += c;
    }
    out += ')';
    return out;
}

// Example: "Foo Bar" becomes "/Foo#20Bar".
QByteArray name(const QByteArray& n)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out("/");
    for (const char ch : n) {
        const auto c = static_cast<unsigned char>(ch);
        // Regular bytes are printable ASCII other than the PDF delimiters and '#', which itself
        // introduces an escape.
        const bool regular = c > 0x20 && c < 0x7f && !QByteArray("()<>[]{}/%#").contains(char(c));
        if (regular) {
            out += char(c);
        } else {
            out += '#';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

QByteArray deflate(const QByteArray& data)
{
    // a fast level: content streams and fonts pack almost as small as at
    // zlib's default in half the time, and a big stream (a picture's
    // pixels) takes the fastest
    const int level = data.size() > 256 * 1024 ? Z_BEST_SPEED : 2;
    // compressBound gives zlib's worst-case output size, so one call suffices; compress2 then sets
    // size to the bytes actually written. On a zlib error the result is empty.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), level) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

// Appends an empty body and returns its number, its index plus one; a number that is never set is
// written as null by finish.
int File::reserve()
{
    m_objects.emplace_back();
    m_streams.push_back(false);
    return int(m_objects.size());
}

// object must be a number already handed out by reserve or add.
void File::set(int object, QByteArray body)
{
    m_objects[size_t(object - 1)] = std::move(body);
}

int File::add(QByteArray body)
{
    const int n = reserve();
    set(n, std::move(body));
    return n;
}

void File::setStream(int object, const QByteArray& dict, const QByteArray& data, bool compress)
{
    const QByteArray packed = compress ? deflate(data) : data;
    QByteArray body;
    body.reserve(packed.size() + dict.size() + 64);
    body += "<<";
    body += dict;
    if (compress)
        body += "/Filter/FlateDecode";
    // The dictionary ends with /Filter when compressing and /Length of the packed bytes, so dict
    // must not carry either itself.
    body += "/Length " + QByteArray::number(packed.size()) + ">>\nstream\n";
    body += packed;
    body += "\nendstream";
    set(object, std::move(body));
    // Marks the number as a stream so finish writes it at its own offset; PDF does not allow
    // streams inside object streams.
    m_streams[size_t(object - 1)] = true;
}

int File::addStream(const QByteArray& dict, const QByteArray& data, bool compress)
{
    const int n = reserve();
    setStream(n, dict, data, compress);
    return n;
}

QByteArray File::finish(int catalog, int info, const QByteArray& id) const
{
    constexpr size_t kPerStream = 200;
    const size_t count = m_objects.size();
    struct Entry {
        int type = 0;       // 1: at an offset; 2: in an object stream
        qsizetype field = 0; // offset, or the object stream's number
        int index = 0;      // place in the object stream
    };
    // numbers after the objects' own: the object streams, then the table
    std::vector<size_t> packed;
    // packed holds the indexes of non-stream objects in number order.
    for (size_t i = 0; i < count; ++i)
        if (!m_streams[i])
            packed.push_back(i);
    // Example: 500 objects with 450 non-streams need 3 object streams, numbered 501 to 503; the
    // cross-reference stream is 504, so total is 504 and entries has 505 slots, slot 0 being the
    // free-list head.
    const size_t streams = (packed.size() + kPerStream - 1) / kPerStream;
    const size_t total = count + streams + 1; // + the cross-reference stream
    std::vector<Entry> entries(total + 1);

    qsizetype size = 64;
    for (const QByteArray& o : m_objects)
        size += o.size() + 32;
    QByteArray out;
    out.reserve(size / 2);
    // the second line's high bytes tell tools the file is binary
    out += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    // Records the byte offset where "n 0 obj" starts, which is what a type 1 entry must hold.
    auto begin = [&out, &entries](size_t number) {
        entries[number] = Entry{1, out.size(), 0};
        out += QByteArray::number(qulonglong(number)) + " 0 obj\n";
    };
    for (size_t i = 0; i < count; ++i) {
        if (!m_streams[i])
            continue;
        begin(i + 1);
        out += m_objects[i];
        out += "\nendobj\n";
    }
    for (size_t s = 0; s < streams; ++s) {
        const size_t number = count + 1 + s;
        QByteArray head;
        QByteArray body;
        const size_t first = s * kPerStream;
        const size_t last = qMin(packed.size(), first + kPerStream);
        for (size_t k = first; k < last; ++k) {
            const size_t i = packed[k];
            // The header lists each object's number and its offset within the body; /First is the
            // header's length, so those offsets count from where the body begins.
            head += QByteArray::number(qulonglong(i + 1)) + ' ' + QByteArray::number(body.size()) + ' ';
            entries[i + 1] = Entry{2, qsizetype(number), int(k - first)};
            // A reserved number never set still needs an object, so it becomes null.
            body += m_objects[i].isEmpty() ? QByteArray("null") : m_objects[i];
            body += '\n';
        }
        head += '\n';
        const QByteArray data = deflate(head + body);
        begin(number);
        out += "<</Type/ObjStm/N " + QByteArray::number(qulonglong(last - first)) + "/First " +
               QByteArray::number(head.size()) + "/Filter/FlateDecode/Length " + QByteArray::number(data.size()) +
               ">>\nstream\n" + data + "\nendstream\nendobj\n";
    }

    // the cross-reference stream: type, 4 bytes of offset or stream number,
    // 2 bytes of generation or index
    const size_t xrefNumber = total;
    // startxref at the end points to this offset.
    const qsizetype xrefAt = out.size();
    entries[xrefNumber] = Entry{1, xrefAt, 0};
    QByteArray table;
    table.reserve(qsizetype(total + 1) * 7);
    for (size_t n = 0; n <= total; ++n) {
        const Entry& e = entries[n];
        // Entry 0 heads the free list: type 0, field 0, generation 65535.
        const quint32 field = n == 0 ? 0 : quint32(e.field);
        const quint16 second = n == 0 ? 0xFFFF : quint16(e.index);
        // Each entry is seven big-endian bytes, matching /W[1 4 2].
        table += char(n == 0 ? 0 : e.type);
        table += char(field >> 24);
        table += char((field >> 16) & 0xFF);
        table += char((field >> 8) & 0xFF);
        table += char(field & 0xFF);
        table += char(second >> 8);
        table += char(second & 0xFF);
    }
    const QByteArray data = deflate(table);
    // The same identifier fills both halves of /ID.
    const QByteArray hexId = '<' + id.toHex().toUpper() + '>';
    out += QByteArray::number(qulonglong(xrefNumber)) + " 0 obj\n<</Type/XRef/Size " +
           QByteArray::number(qulonglong(total + 1)) + "/W[1 4 2]/Root " + ref(catalog) + "/Info " + ref(info) + "/ID[" +
           hexId + hexId + "]/Filter/FlateDecode/Length " + QByteArray::number(data.size()) + ">>\nstream\n" + data +
           "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

} // namespace sorelta::render::pdf
