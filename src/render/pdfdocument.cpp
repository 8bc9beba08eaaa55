#include "render/pdfdocument.h"

#include <cmath>
#include <cstdio>
#include <zlib.h>

namespace sorelta::render::pdf {

QByteArray num(double v)
{
    if (!std::isfinite(v))
        return "0";
    const long long scaled = std::llround(v * 1000.0);
    if (scaled % 1000 == 0)
        return QByteArray::number(scaled / 1000);
    char buf[40];
    const long long whole = std::llabs(scaled) / 1000;
    int frac = int(std::llabs(scaled) % 1000);
    int digits = 3;
    while (frac % 10 == 0) {
        frac /= 10;
        --digits;
    }
    std::snprintf(buf, sizeof buf, "%s%lld.%0*d", scaled < 0 ? "-" : "", whole, digits, frac);
    return QByteArray(buf);
}

QByteArray textString(const QString& s)
{
    bool ascii = true;
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            ascii = false;
            break;
        }
    if (ascii)
        return literal(s.toLatin1());
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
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

QByteArray name(const QByteArray& n)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out("/");
    for (const char ch : n) {
        const auto c = static_cast<unsigned char>(ch);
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
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), 6) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

QByteArray ref(int object)
{
    return QByteArray::number(object) + " 0 R";
}

int File::reserve()
{
    m_objects.emplace_back();
    return int(m_objects.size());
}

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
    body += "/Length " + QByteArray::number(packed.size()) + ">>\nstream\n";
    body += packed;
    body += "\nendstream";
    set(object, std::move(body));
}

int File::addStream(const QByteArray& dict, const QByteArray& data, bool compress)
{
    const int n = reserve();
    setStream(n, dict, data, compress);
    return n;
}

QByteArray File::finish(int catalog, int info, const QByteArray& id) const
{
    qsizetype total = 64;
    for (const QByteArray& o : m_objects)
        total += o.size() + 40;
    QByteArray out;
    out.reserve(total + 20 * qsizetype(m_objects.size()) + 256);
    // the second line's high bytes tell tools the file is binary
    out += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets(m_objects.size());
    for (size_t i = 0; i < m_objects.size(); ++i) {
        offsets[i] = out.size();
        out += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n";
        out += m_objects[i].isEmpty() ? QByteArray("null") : m_objects[i];
        out += "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qulonglong(m_objects.size() + 1)) + "\n0000000000 65535 f \n";
    char entry[24];
    for (const qsizetype off : offsets) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(off));
        out += entry;
    }
    const QByteArray hexId = '<' + id.toHex().toUpper() + '>';
    out += "trailer\n<</Size " + QByteArray::number(qulonglong(m_objects.size() + 1)) + "/Root " + ref(catalog) +
           "/Info " + ref(info) + "/ID[" + hexId + hexId + "]>>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return out;
}

} // namespace sorelta::render::pdf
